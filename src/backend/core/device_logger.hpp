#pragma once
// The "device" logger of the device, window, surface, swap chain, descriptor sets and contexts.
#include <spdlog/logger.h>

#include <memory>
#include <vector>

namespace velmar::backend {

// As setup_logger, for "device".
std::shared_ptr<spdlog::logger> setup_device_logger(std::vector<spdlog::sink_ptr> sinks);

// The registered "device" logger; the first call of the process registers a colour console one
// when the log set-up has not run yet.
std::shared_ptr<spdlog::logger> device_logger();

// Log `message` as it stands (not a format string).
void log_device_error(const char* message);
void log_device_info(const char* message);

}  // namespace velmar::backend
