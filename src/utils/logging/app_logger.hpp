#pragma once
// The program logger "Vosk", through which most code logs its user-level events.
#include <spdlog/logger.h>

#include <memory>

namespace velmar::utils {

// The installed program logger; spdlog's default logger while none is installed.
std::shared_ptr<spdlog::logger> app_logger();

// Installs `logger` as the program logger: registers it (spdlog throws when its name is taken),
// makes it spdlog's default logger too, and keeps it. Called once at start-up.
std::shared_ptr<spdlog::logger> set_app_logger(std::shared_ptr<spdlog::logger> logger);

// Creates "Vosk" over `sink`, installs it and sets it to info.
void setup_app_logger(const spdlog::sink_ptr& sink);

}  // namespace velmar::utils
