#include "capture/screen/screen_logger.hpp"

#include "platform/capture/types.hpp"
#include "utils/logging/module_logger.hpp"

namespace velmar::screen {

std::shared_ptr<spdlog::logger> screen_logger() {
    return utils::module_logger("screen", utils::LoggerFallback::Console);
}

void log_error_text(const char* text) { screen_logger()->error(text); }

void log_last_error(const char* step) {
    const auto code = capture::GetLastError();
    screen_logger()->warn("{} (Due To) {}", step, capture::FormatMessageA(code));
}

}  // namespace velmar::screen
