#pragma once
// The "backend" logger: resource-creation failures and general back-end messages.
#include <spdlog/logger.h>

#include <memory>
#include <string_view>
#include <vector>

namespace velmar::backend {

// The registered "backend" logger unchanged if there is one; else a new registered logger over
// `sinks`, or over a colour console when `sinks` is empty.
std::shared_ptr<spdlog::logger> setup_logger(std::vector<spdlog::sink_ptr> sinks);

std::shared_ptr<spdlog::logger> backend_logger();

// The text of the exception a caller throws next, at error level on "backend".
void log_backend_error(std::string_view message);

}  // namespace velmar::backend
