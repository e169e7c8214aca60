#include "app/app_controller.hpp"

#include "app/stop_signals.hpp"
#include "app/window_service.hpp"
#include "utils/logging/app_logger.hpp"

#include <fmt/format.h>

namespace velmar::vosk {

AppController::AppController(std::shared_ptr<IWindowService> service, const StartConfig& config)
    : window_service(std::move(service)),
      imgui_context(create_imgui_context()),
      plugin_host(imgui_context->context),
      flt_creator(vid::make_flt_creator(&plugin_host)),
      backend(&engine_controller, flt_creator) {
    ui_context = std::make_unique<UIContext>(*imgui_context, flt_creator, window_service->primary_pipe(), backend,
                                             std::make_shared<SurfaceInpHandler>(window_service.get()));
    start_workspace = config.workspace;
    refused_start = config.refused;
    window_service->set_window_callbacks({{}, {}, [this] { backend.close_button_triggered(); }});
    backend.set_ui_service([this]() -> ui::IService& { return ui_context->ui_service(); });
    auto& systems = engine_controller.scene().scene().controller().systems();
    systems.add(typeid(StopSignalSystem),
                std::make_unique<StopSignalSystem>(systems.object_query(), [this] { backend.close_application(); }));
}

AppController::~AppController() {
    start_workspace.reset();
    refused_start.reset();
    // The start-up update check may still show its answer through the UI service.
    backend.finish_background_tasks();
    ui_context.reset();
    // The remaining members go in reverse order; the window service's close callback must not
    // reach the back end once it is gone.
    window_service->set_window_callbacks({});
}

void AppController::run() {
    // Shown on the first frame: a start path that opens nothing must not pass for the default scene.
    const auto tell = [this](std::string message) {
        ui_context->ui_service().show_notification({"Load Failed", std::move(message), "OK", std::nullopt}, [](bool) {});
    };
    if (refused_start) {
        utils::app_logger()->info("Start Path {} Is Not A Workspace", refused_start->string());
        tell(fmt::format("{} is not a workspace (.wbkt)", refused_start->string()));
    }
    if (start_workspace) {
        // A status that cannot be read (a symlink loop, no permission) throws "exists".
        if (std::filesystem::exists(*start_workspace)) {
            utils::app_logger()->info("Starting with Workspace {}", start_workspace->string());
            backend.load_workspace_(start_workspace->string());
        } else {
            utils::app_logger()->info("Workspace {} Not Found", start_workspace->string());
            tell(fmt::format("{} does not exist", start_workspace->string()));
        }
    }
    engine_controller.run();
}

}  // namespace velmar::vosk
