#pragma once
// The console program's log set-up: every logger on the console, no log file.
namespace velmar::vosk {

// One colour console sink on standard output (colours only on a terminal) for every module
// logger and "Vosk", at info; then "Logs Setup Done".
void setup_console_logs();

}  // namespace velmar::vosk
