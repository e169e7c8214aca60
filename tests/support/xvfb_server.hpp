#pragma once
// A private X server for one test process, and child programs run against it.
#include <string>
#include <vector>

namespace velmar::test {

// Runs `argv` (no shell) and returns its exit status, or -1 when it could not start.
int run_program(const std::vector<std::string>& argv);

// The display this process's Xvfb serves (":N"), empty before it is up.
const std::string& xvfb_display();

}  // namespace velmar::test
