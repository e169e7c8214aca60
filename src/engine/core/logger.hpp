#pragma once
// The engine module's named logger "engine".
#include <spdlog/logger.h>

#include <memory>
#include <vector>

namespace velmar::engine {

// The registered "engine" logger unchanged if there is one; else a new registered logger over
// exactly `sinks`; with no sinks, a registered colour console logger that stays.
std::shared_ptr<spdlog::logger> setup_logger(const std::vector<spdlog::sink_ptr>& sinks);

// The registered "engine" logger, else setup_logger with no sinks.
std::shared_ptr<spdlog::logger> logger();

}  // namespace velmar::engine
