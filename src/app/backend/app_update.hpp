#pragma once
// The update check as the editor uses it: results instead of exceptions, and the hand-off to the
// updater that stops the running engine loop.
#include "app/backend/update_service.hpp"

#include <memory>
#include <string>
#include <vector>

namespace velmar::engine_system {
class EngineController;
}

namespace velmar::vosk {

// The process-wide engine controller that a started updater stops; set once, never cleared.
void set_global_engine_controller(engine_system::EngineController* controller);
void stop_global_engine_controller();

struct UpdateCheckResult {
    bool update_available = false;
    std::string prompt;
    bool ok = false;
    std::string error;
};

class IAppUpdate {
public:
    virtual ~IAppUpdate() = default;
    // Neither throws.
    virtual UpdateCheckResult check() = 0;
    virtual void download_and_install() = 0;
};

class AppUpdate final : public IAppUpdate {
public:
    explicit AppUpdate(std::unique_ptr<UpdateService> service) : service(std::move(service)) {}
    UpdateCheckResult check() override;
    void download_and_install() override;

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
