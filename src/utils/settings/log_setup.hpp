#pragma once
// Start-up log set-up: every module logger and the program logger on one shared sink.
#include <spdlog/common.h>

#include <chrono>

namespace velmar::utils {

// Log file rotation: 10 MiB per file, 5 rotated files kept.
inline constexpr std::size_t log_file_max_size = 10'485'760;
inline constexpr std::size_t log_file_max_files = 5;

// Every registered logger writes out what it holds at least this often.
inline constexpr std::chrono::seconds log_flush_period{1};

// Creates each module logger and "Vosk" on `sink` at info. Lines at warning and above are flushed
// at once and the rest every log_flush_period, so the end of a log survives a crash.
void setup_module_loggers(const spdlog::sink_ptr& sink);

// Writes out what every registered logger holds (before an exit that skips the usual teardown).
void flush_logs();

// The windowed program's set-up: a rotating log file in the log folder, or a colour console when
// there is no log path; then the module loggers, and "Logs Setup Done".
void setup_logs();

}  // namespace velmar::utils
