#pragma once
// Owns the running editor: the Dear ImGui context, the filter plug-ins, the engine, the back end
// and the UI context, built in that order and released in reverse.
#include "app/backend/app_backend.hpp"
#include "app/ui_context.hpp"
#include "engine/render_sync/engine_wrapper.hpp"
#include "video_filters/filter_plugin_host.hpp"
#include "video_filters/flt_creator.hpp"

#include <filesystem>
#include <memory>
#include <optional>

namespace velmar::vosk {

class IWindowService;

class AppController {
public:
    struct StartConfig {
        std::optional<std::filesystem::path> workspace;
        // A start path that was given but is no ".wbkt": not opened, and the user is told so.
        std::optional<std::filesystem::path> refused;
    };

    AppController(std::shared_ptr<IWindowService> window_service, const StartConfig& config);
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // Opens the start workspace, then runs the engine loop until it is stopped.
    void run();

private:
    std::shared_ptr<IWindowService> window_service;
    std::unique_ptr<ImGuiContextHolder> imgui_context;
    FilterPluginHost plugin_host;
    std::shared_ptr<vid::IFltCreator> flt_creator;
    engine_system::EngineController engine_controller;
    GlobalEngineControllerScope global_controller_scope{&engine_controller};
    AppBackend backend;
    std::unique_ptr<UIContext> ui_context;
    std::optional<std::filesystem::path> start_workspace;
    std::optional<std::filesystem::path> refused_start;
};

}  // namespace velmar::vosk
