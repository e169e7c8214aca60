#pragma once
// The "VelmarNet" logger shared by the HTTP client and server.
#include <spdlog/logger.h>

#include <memory>
#include <vector>

namespace velmar::network {

// The registered "VelmarNet" logger; created over a colour console sink when the log set-up
// has not run yet.
std::shared_ptr<spdlog::logger> get_net_logger();

// Registers "VelmarNet" over `sinks` unless it already exists (then the sinks are not used).
std::shared_ptr<spdlog::logger> setup_net_logger(std::vector<spdlog::sink_ptr> sinks);

}  // namespace velmar::network
