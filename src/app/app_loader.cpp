#include "app/app_loader.hpp"

#include "app/command_line.hpp"
#include "app/engine_config_read.hpp"
#include "app/hal_runtime.hpp"
#include "app/stop_signals.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "platform/win32/windows.hpp"
#include "utils/settings/app_folders.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/process/file_limit.hpp"
#include "utils/process/heap_settings.hpp"
#include "utils/settings/log_setup.hpp"

#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>

namespace velmar::vosk {

AppController::StartConfig make_start_config(std::string_view command_line) {
    // A relative start path names a file of the folder the program was started from.
    std::error_code unknown;
    const std::filesystem::path caller = std::filesystem::current_path(unknown);
    std::filesystem::current_path(std::filesystem::path(utils::executable_dir()));
    const auto from_caller = [&caller](const std::string& text) {
        const std::filesystem::path path(text);
        return path.is_relative() && !caller.empty() ? (caller / path).lexically_normal() : path;
    };
    AppController::StartConfig config;
    const auto entries = parse_command_line(command_line);
    if (!entries.empty()) config.workspace = from_caller(entries.front());
    else if (const auto given = strip_quotes_and_spaces(command_line); !given.empty()) config.refused = from_caller(given);
    return config;
}

Application::HalRuntime::HalRuntime() { init_hal_runtime(); }
Application::HalRuntime::~HalRuntime() { shutdown_hal_runtime(); }
Application::BackendRelease::~BackendRelease() {
    if (backend) engine::release_render_backend();
}

void build_application(Application& app, const AppController::StartConfig& config) {
    const utils::EngineConfig engine_config = read_engine_config();
    // Translating the programs and decoding the icon need no device: they run while the video layer
    // and the context are made.
    backend::translate_programs_ahead();
    auto icon = decode_window_icon_ahead();
    // A device made before the video layer gets a context that cannot present.
    if (!win32::init_video()) throw std::runtime_error("Video Init Failed");
    auto backend = backend::create_render_backend(
        {engine_config.fb_style, engine_config.async_scheduling, engine_config.max_threads});
    app.backend.backend = backend.get();
    engine::install_render_backend(backend);
    app.primary_surface = create_primary_window(*app.backend.backend, std::move(icon));
    auto window_service = std::make_shared<internal::WindowService>(app.primary_surface);
    app.controller = std::make_unique<AppController>(std::move(window_service), config);
}

AppLoader::AppLoader(const AppController::StartConfig& config, LogSetup setup_logs)
    : workspace(config.workspace), refused(config.refused) {
    setup_logs();
    utils::app_logger()->info("Application Loader Start");
    if (workspace) utils::app_logger()->info("Workspace Path {}", workspace->string());
}

void AppLoader::run() {
    Application app;
    build_application(app, {workspace, refused});
    app.controller->run();
}

void prepare_process() {
    // Large frames are freed and made again every tick; returning them to the system each time costs more than the frame.
    utils::keep_freed_memory();
    // The phone remote's server and the workspace's files share one descriptor table.
    utils::raise_file_limit();
    std::atexit(hal_runtime_atexit);
    install_stop_signals();
}

int run_application(const AppController::StartConfig& config, AppLoader::LogSetup setup_logs) {
    try {
        AppLoader loader(config, setup_logs);
        loader.run();
    } catch (const std::exception& e) {
        utils::app_logger()->info("Exception e {}", e.what());
        spdlog::default_logger()->flush();
        return 1;
    } catch (...) {
        utils::app_logger()->info("Unknown exception Occurred");
        spdlog::default_logger()->flush();
        return 1;
    }
    return 0;
}

int run_gui_program(int argc, const char* const* argv) {
    prepare_process();
    AppController::StartConfig config;
    try {
        config = make_start_config(join_arguments(argc, argv));
    } catch (const std::exception& e) {
        // Logging does not exist yet.
        std::fprintf(stderr, "Cannot change to the program folder: %s\n", e.what());
        return 2;
    }
    return run_application(config, utils::setup_logs);
}

}  // namespace velmar::vosk
