#pragma once
// Child programs of a test or benchmark process, started without a shell.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmar::test {

// Runs `argv` with its output dropped and returns its exit status, or -1 when it could not start
// or ended by a signal.
int run_program(const std::vector<std::string>& argv);

// Runs `argv` and returns what it wrote to its output (its errors go to the test's), or none when
// it could not start or did not end with status 0.
std::optional<std::string> program_output(const std::vector<std::string>& argv);

// Starts `argv` with exactly `environment` ("NAME=value" entries), its output and errors into
// `output`, in `folder` when one is given; returns its id, or -1 when it could not start.
pid_t start_program(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                    const std::filesystem::path& output, const std::filesystem::path& folder = {});

}  // namespace velmar::test
