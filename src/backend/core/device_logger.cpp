/*
 * Registers and fetches the device logger, creating a console one on first use if none is
 * registered.
 */
#include "backend/core/device_logger.hpp"

#include "utils/logging/module_logger_names.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>

namespace velmar::backend {

std::shared_ptr<spdlog::logger> setup_device_logger(std::vector<spdlog::sink_ptr> sinks) {
    return utils::setup_module_logger(utils::module_loggers::device, sinks);
}

std::shared_ptr<spdlog::logger> device_logger() {
    static std::once_flag created;
    // Runs once even with several threads; a logger registered earlier with its own sinks is left
    // in place.
    std::call_once(created, [] {
        if (!spdlog::get(utils::module_loggers::device.name))
            setup_device_logger({std::make_shared<spdlog::sinks::stdout_color_sink_mt>(spdlog::color_mode::automatic)});
    });
    return utils::module_logger(utils::module_loggers::device);
}

// The string view overload logs the text as it stands, so braces need no escaping.
void log_device_error(const char* message) { device_logger()->log(spdlog::level::err, spdlog::string_view_t(message)); }

void log_device_info(const char* message) { device_logger()->log(spdlog::level::info, spdlog::string_view_t(message)); }

}  // namespace velmar::backend
