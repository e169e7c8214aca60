#pragma once
// Child programs of a test or benchmark process, started without a shell.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velmar::test {

// Runs `argv` with its output dropped and returns its exit status, or -1 when it could not start
// or ended by a signal.
int run_program(const std::vector<std::string>& argv);

// Starts `argv` with exactly `environment` ("NAME=value" entries), its output and errors into
// `output`, in `folder` when one is given; returns its id, or -1 when it could not start.
pid_t start_program(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                    const std::filesystem::path& output, const std::filesystem::path& folder = {});

}  // namespace velmar::test
