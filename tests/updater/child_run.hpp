#pragma once
// Runs a program as a child process with extra environment variables and collects its output.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmar::test {

struct ChildResult {
    int exit_code = -1;  // -1: did not exit normally
    std::string out;
    std::string err;
};

// `env` entries override the caller's environment; a nullopt value removes the variable.
ChildResult run_child(const std::vector<std::string>& argv,
                      const std::map<std::string, std::optional<std::string>>& env = {});

}  // namespace velmar::test
