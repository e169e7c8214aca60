#pragma once
// The plug-in host's logger "ZOridUzidud".
#include <spdlog/logger.h>

#include <memory>
#include <vector>

namespace velmar::vosk {

// The registered "ZOridUzidud" if there is one; else a new registered one over `sinks` (over a
// colour console when the list is empty).
std::shared_ptr<spdlog::logger> setup_plugin_logger(const std::vector<spdlog::sink_ptr>& sinks);

// The registered "ZOridUzidud", else setup_plugin_logger with no sinks.
std::shared_ptr<spdlog::logger> get_plugin_logger();

}  // namespace velmar::vosk
