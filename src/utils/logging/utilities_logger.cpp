/*
 * Ties the utilities entry to the shared functions; a logger fetched before set-up stays silent,
 * so fetch it anew.
 */
#include "utils/logging/utilities_logger.hpp"

#include "utils/logging/module_logger_names.hpp"

namespace velmar::utils {

std::shared_ptr<spdlog::logger> setup_logger(std::vector<spdlog::sink_ptr> sinks) {
    return setup_module_logger(module_loggers::utilities, sinks);
}

std::shared_ptr<spdlog::logger> logger() { return module_logger(module_loggers::utilities); }

}  // namespace velmar::utils
