#include "video_filters/plugin_logger.hpp"

#include "utils/logging/module_logger_names.hpp"

namespace velmar::vosk {

std::shared_ptr<spdlog::logger> setup_plugin_logger(const std::vector<spdlog::sink_ptr>& sinks) {
    // The fallback of this logger is the colour console, which is what an empty list asks for.
    return utils::setup_module_logger(utils::module_loggers::plugin, sinks);
}

std::shared_ptr<spdlog::logger> get_plugin_logger() { return utils::module_logger(utils::module_loggers::plugin); }

}  // namespace velmar::vosk
