#pragma once
// The console program from its entry point: the first argument, unchanged, is the start path.
namespace velmar::vosk {

// Runs the application in the caller's working folder: 0 after a normal close, 1 when an
// exception ended it.
int run_console_program(int argc, const char* const* argv);

}  // namespace velmar::vosk
