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

}  // namespace velmar::shell
