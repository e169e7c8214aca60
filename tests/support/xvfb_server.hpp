#pragma once
// A private X server for one test process, and child programs run against it.
#include "support/child_process.hpp"

#include <string>

namespace velmar::test {

// The display this process's Xvfb serves (":N"), empty before it is up.
const std::string& xvfb_display();

}  // namespace velmar::test
