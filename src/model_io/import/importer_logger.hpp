#pragma once
// The logger "importer" of the model-import bridge.
#include <spdlog/spdlog.h>

#include <memory>
#include <vector>

namespace velmar::modelIO {

// Returns the registered "importer" when there is one; otherwise makes it over `sinks` (a colour
// console when empty).
std::shared_ptr<spdlog::logger> setup_logger(std::vector<std::shared_ptr<spdlog::sinks::sink>> sinks);

std::shared_ptr<spdlog::logger> importer_logger();

}  // namespace velmar::modelIO
