#pragma once
// The editor layer's logger "imui".
#include <spdlog/spdlog.h>

#include <memory>
#include <vector>

namespace velmar::imgui {

// The registered "imui" when there is one; otherwise a new registered logger over `sinks` (a
// colour console when empty).
std::shared_ptr<spdlog::logger> setup_logger(const std::vector<std::shared_ptr<spdlog::sinks::sink>>& sinks);

std::shared_ptr<spdlog::logger> get_logger();

void log_imfilter_error(const char* text);

}  // namespace velmar::imgui
