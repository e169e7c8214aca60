/*
 * Finds or creates loggers by name in spdlog's registry. module_logger is the getter and falls
 * through to setup_module_logger with no sinks, which then picks the fallback. A name already
 * registered wins in both, so the first registration decides which sinks a module writes to.
 */
#include "utils/logging/module_logger.hpp"

#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace velmar::utils {

namespace {

// Registers `logger`, or returns the one another thread registered first under the same name.
std::shared_ptr<spdlog::logger> register_or_get(std::shared_ptr<spdlog::logger> logger) {
    try {
        spdlog::register_logger(logger);
        return logger;
    } catch (const spdlog::spdlog_ex&) {
        // The name was taken between the caller's lookup and this registration; the exception goes
        // on only if the registry no longer has it.
        if (auto existing = spdlog::get(logger->name())) return existing;
        throw;
    }
}

}  // namespace

std::shared_ptr<spdlog::logger> setup_module_logger(const std::string& name,
                                                    const std::vector<spdlog::sink_ptr>& sinks,
                                                    LoggerFallback fallback) {
    if (auto existing = spdlog::get(name)) return existing;
    if (!sinks.empty()) return register_or_get(std::make_shared<spdlog::logger>(name, sinks.begin(), sinks.end()));
    if (fallback == LoggerFallback::Silent) {
        // Left unregistered so that a later set-up with sinks does not find this one and stop
        // there. Each call until then makes a new logger.
        auto silent = std::make_shared<spdlog::logger>(name, std::make_shared<spdlog::sinks::null_sink_mt>());
        silent->set_level(spdlog::level::off);
        return silent;
    }
    return register_or_get(std::make_shared<spdlog::logger>(name, std::make_shared<spdlog::sinks::stdout_color_sink_mt>()));
}

std::shared_ptr<spdlog::logger> module_logger(const std::string& name, LoggerFallback fallback) {
    if (auto existing = spdlog::get(name)) return existing;
    return setup_module_logger(name, {}, fallback);
}

}  // namespace velmar::utils
