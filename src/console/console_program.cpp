#include "console/console_program.hpp"

#include "app/app_loader.hpp"
#include "console/console_logs.hpp"

namespace velmar::vosk {

int run_console_program(int argc, const char* const* argv) {
    prepare_process();
    AppController::StartConfig config;
    // Quotes were removed by the shell; no trimming and no extension check here.
    if (argc > 1) config.workspace = std::filesystem::path(argv[1]);
    return run_application(config, setup_console_logs);
}

}  // namespace velmar::vosk
