#include "app/app_controller.hpp"

#include "app/stop_signals.hpp"
#include "app/window_service.hpp"
#include "utils/logging/app_logger.hpp"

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
    window_service->set_window_callbacks({{}, {}, [this] { backend.close_button_triggered(); }});
    backend.set_ui_service([this]() -> ui::IService& { return ui_context->ui_service(); });
    auto& systems = engine_controller.scene().scene().controller().systems();
    systems.add(typeid(StopSignalSystem),
                std::make_unique<StopSignalSystem>(systems.object_query(), [this] { backend.close_application(); }));
}

AppController::~AppController() {
    start_workspace.reset();
    // The start-up update check may still show its answer through the UI service.
    backend.finish_background_tasks();
    ui_context.reset();
    // The remaining members go in reverse order; the window service's close callback must not
    // reach the back end once it is gone.
    window_service->set_window_callbacks({});
}

void AppController::run() {
    if (start_workspace) {
        // A status that cannot be read (a symlink loop, no permission) throws "exists".
        if (std::filesystem::exists(*start_workspace)) {
            utils::app_logger()->info("Starting with Workspace {}", start_workspace->string());
            backend.load_workspace_(start_workspace->string());
        } else {
            utils::app_logger()->info("Workspace {} Not Found", start_workspace->string());
        }
    }
    engine_controller.run();
}

}  // namespace velmar::vosk
