#include "console/console_logs.hpp"

#include "utils/logging/app_logger.hpp"
#include "utils/settings/log_setup.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>

namespace velmar::vosk {

void setup_console_logs() {
    utils::setup_module_loggers(std::make_shared<spdlog::sinks::stdout_color_sink_mt>(spdlog::color_mode::automatic));
    utils::app_logger()->info("Logs Setup Done");
}

}  // namespace velmar::vosk
