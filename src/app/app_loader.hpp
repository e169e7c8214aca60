#pragma once
// The GUI program's path from its entry point to the running editor and back: the process-wide
// objects are built in a fixed order and torn down in reverse.
#include "app/app_controller.hpp"
#include "app/window_service.hpp"
#include "utils/settings/log_setup.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace velmar::vosk {

// Makes the program's own folder the working folder (throws std::filesystem::filesystem_error
// when it cannot), then reads the start workspace from the command-line text; a relative one is
// taken from the folder the program was started in. A text that names no ".wbkt" is kept as
// the refused start path.
AppController::StartConfig make_start_config(std::string_view command_line);

struct Application {
    struct HalRuntime {
        HalRuntime();
        ~HalRuntime();
    } hal;
    // Owned by the process-wide holder; releasing it frees the window and the editor's filter.
    struct BackendRelease {
        ~BackendRelease();
        backend::RenderBackend* backend = nullptr;
    } backend;
    PrimarySurfaceContext primary_surface;
    std::unique_ptr<AppController> controller;
};

void build_application(Application& app, const AppController::StartConfig& config);

class AppLoader {
public:
    using LogSetup = void (*)();
    // Sets up logging first: the GUI program's log file, or the console program's console.
    explicit AppLoader(const AppController::StartConfig& config, LogSetup setup_logs = utils::setup_logs);
    void run();

private:
    std::optional<std::filesystem::path> workspace;
    std::optional<std::filesystem::path> refused;
};

// What both programs do first: the allocator set-up, the exit-time runtime release and the stop
// signals (SIGTERM, SIGINT close the program as a confirmed close does).
void prepare_process();
// Sets up logging, builds and runs the application and tears it down: 0 after a normal close, 1
// when an exception ended it (logged as "Exception e {}").
int run_application(const AppController::StartConfig& config, AppLoader::LogSetup setup_logs);

// The whole program: 0 after a normal close, 1 when an exception ended it.
int run_gui_program(int argc, const char* const* argv);

}  // namespace velmar::vosk
