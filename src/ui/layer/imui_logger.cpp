/*
 * Ties setup and lookup to one module name, so both reach the same logger.
 */
#include "ui/layer/imui_logger.hpp"

#include "utils/logging/module_logger_names.hpp"

namespace velmar::imgui {

std::shared_ptr<spdlog::logger> setup_logger(const std::vector<std::shared_ptr<spdlog::sinks::sink>>& sinks) {
    return utils::setup_module_logger(utils::module_loggers::imui, sinks);
}

std::shared_ptr<spdlog::logger> get_logger() { return utils::module_logger(utils::module_loggers::imui); }

// The "{}" keeps braces in the text literal; null logs as empty.
void log_imfilter_error(const char* text) { get_logger()->error("{}", text ? text : ""); }

}  // namespace velmar::imgui
