#pragma once
// The update check as the editor uses it: results instead of exceptions, and the hand-off to the
// updater that stops the running engine loop.
#include "app/backend/update_service.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar::engine_system {
class EngineController;
}

namespace velmar::vosk {

// The process-wide engine controller that a started updater stops.
void set_global_engine_controller(engine_system::EngineController* controller);
engine_system::EngineController* global_engine_controller();
void stop_global_engine_controller();

// Names `controller` as the global one while it lives; the owner keeps it beside the controller,
// so the pointer is cleared before the controller goes.
class GlobalEngineControllerScope {
public:
    explicit GlobalEngineControllerScope(engine_system::EngineController* controller) {
        set_global_engine_controller(controller);
    }
    ~GlobalEngineControllerScope() { set_global_engine_controller(nullptr); }
    GlobalEngineControllerScope(const GlobalEngineControllerScope&) = delete;
    GlobalEngineControllerScope& operator=(const GlobalEngineControllerScope&) = delete;
};

struct UpdateCheckResult {
    bool update_available = false;
    std::string prompt;
    bool ok = false;
    std::string error;
};

class IAppUpdate {
public:
    virtual ~IAppUpdate() = default;
    // Neither throws. download_and_install gives the reason when the updater was not started.
    virtual UpdateCheckResult check() = 0;
    virtual std::optional<std::string> download_and_install() = 0;
};

class AppUpdate final : public IAppUpdate {
public:
    explicit AppUpdate(std::unique_ptr<UpdateService> service) : service(std::move(service)) {}
    UpdateCheckResult check() override;
    std::optional<std::string> download_and_install() override;

    std::unique_ptr<UpdateService> service;
};

// Over the configured server (a check fails with "No Update Server" when none is set); a started
// updater stops the global engine controller.
std::unique_ptr<IAppUpdate> make_app_update();

struct AboutInfo {
    std::string title;
    std::string product_line;
    std::string version;
    std::vector<std::string> extra_lines;
};

AboutInfo make_about_info();

}  // namespace velmar::vosk
