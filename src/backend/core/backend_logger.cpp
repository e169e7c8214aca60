/*
 * Binds the shared module-logger helpers to the back end's logger name.
 */
#include "backend/core/backend_logger.hpp"

#include "utils/logging/module_logger_names.hpp"

namespace velmar::backend {

std::shared_ptr<spdlog::logger> setup_logger(std::vector<spdlog::sink_ptr> sinks) {
    return utils::setup_module_logger(utils::module_loggers::backend, sinks);
}

std::shared_ptr<spdlog::logger> backend_logger() { return utils::module_logger(utils::module_loggers::backend); }

// The message is passed as an argument, so braces in it are printed, not parsed as a format.
void log_backend_error(std::string_view message) { backend_logger()->error("{}", message); }

}  // namespace velmar::backend
