#pragma once
// The "utilities" module logger. Before the log set-up it is a silent, unregistered logger.
#include <spdlog/logger.h>

#include <memory>
#include <vector>

namespace velmar::utils {

std::shared_ptr<spdlog::logger> setup_logger(std::vector<spdlog::sink_ptr> sinks);
std::shared_ptr<spdlog::logger> logger();

}  // namespace velmar::utils
