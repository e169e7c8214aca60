#pragma once
// The "screen" logger of monitors, windows, capture and input, made on first use.
#include <spdlog/logger.h>

#include <memory>

namespace velmar::screen {

// The registered "screen" logger, else a new registered one over a colour console sink.
std::shared_ptr<spdlog::logger> screen_logger();

template <class T>
void log_screen_error(const T& value) {
    screen_logger()->error("{}", value);
}
void log_error_text(const char* text);
// Warning "{step} (Due To) {the system's text for the calling thread's last error}".
void log_last_error(const char* step);

}  // namespace velmar::screen
