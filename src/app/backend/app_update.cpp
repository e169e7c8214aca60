/*
 * Turns the update service's exceptions into plain results and holds one process-wide engine
 * controller pointer. make_app_update passes stop_global_engine_controller to the service as its
 * stop callback, so the controller is looked up when the callback runs, not when the updater is
 * built.
 */
#include "app/backend/app_update.hpp"

#include "engine/render_sync/engine_wrapper.hpp"
#include "utils/logging/app_logger.hpp"

#include <atomic>
#include <exception>
#include <stdexcept>

namespace velmar::vosk {

namespace {
// Not owned here. It is null until a controller is named and again once its scope ends.
std::atomic<engine_system::EngineController*> global_controller{nullptr};
}

void set_global_engine_controller(engine_system::EngineController* controller) { global_controller = controller; }

engine_system::EngineController* global_engine_controller() { return global_controller.load(); }

void stop_global_engine_controller() {
    // Loaded once, so the null test and the call use the same pointer; with no controller named
    // this does nothing.
    if (auto* controller = global_controller.load()) controller->stop();
}

UpdateCheckResult AppUpdate::check() {
    UpdateCheckResult result;
    try {
        const auto prompt = service->check();
        result.ok = true;
        // No prompt from the service means the check worked and found nothing: ok is true,
        // update_available false.
        result.update_available = prompt.has_value();
        if (prompt) result.prompt = *prompt;
    } catch (const std::exception& e) {
        utils::app_logger()->error("{}", e.what());
        result.error = e.what();
    } catch (...) {
        result.error = "Unknown Connection Error";
    }
    return result;
}

std::optional<std::string> AppUpdate::download_and_install() {
    try {
        service->download_and_install();
        return std::nullopt;
    } catch (const std::exception& e) {
        utils::app_logger()->error("{}", e.what());
        return e.what();
    } catch (...) {
        utils::app_logger()->error("Unknown Error in checking for Updates");
        return "Unknown Error in checking for Updates";
    }
}

std::unique_ptr<IAppUpdate> make_app_update() {
    // Without a configured server the service still gets an empty UpdateServerInfo, so the object
    // can always be made and used.
    return std::make_unique<AppUpdate>(std::make_unique<UpdateService>(
        configured_update_server().value_or(UpdateServerInfo{}), UpdateProductInfo{}, stop_global_engine_controller));
}

AboutInfo make_about_info() {
    return {"About Orvanta ", "Orvanta (Ambrel Edition) - Windows 8 Version", UpdateProductInfo{}.version, {}};
}

}  // namespace velmar::vosk
