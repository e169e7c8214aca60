#include "engine/core/logger.hpp"

#include "utils/logging/module_logger.hpp"

#include <spdlog/spdlog.h>

namespace velmar::engine {

namespace {
constexpr const char* logger_name = "engine";
}

std::shared_ptr<spdlog::logger> setup_logger(const std::vector<spdlog::sink_ptr>& sinks) {
    return utils::setup_module_logger(logger_name, sinks, utils::LoggerFallback::Console);
}

std::shared_ptr<spdlog::logger> logger() {
    if (auto existing = spdlog::get(logger_name)) return existing;
    return setup_logger({});
}

}  // namespace velmar::engine
