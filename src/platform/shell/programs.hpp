#pragma once
// Starting other programs: posix_spawn with an argument vector, never through a shell.
#include <sys/types.h>

#include <string>
#include <vector>

namespace velmar::shell {

// Starts argv[0] (a path, not searched for in PATH) with argv as its arguments and the caller's
// environment, and returns without waiting for it. Throws std::system_error when the program
// cannot be started, std::invalid_argument for an empty argv.
pid_t start_program(const std::vector<std::string>& argv);

struct ProgramOutput {
    int exit_code = -1;  // -1: ended by a signal
    std::string text;    // everything written to standard output
};

// Runs argv[0] (looked up in PATH when it has no '/') with argv as its arguments, waits for it and
// returns its standard output; its standard error is discarded. Throws std::system_error when it
// cannot be started, std::invalid_argument for an empty argv.
ProgramOutput run_program_output(const std::vector<std::string>& argv);

}  // namespace velmar::shell
