#pragma once
// The updater from its command line to the started installer.
#include "updater/console.hpp"

namespace velmar::updater {

// argv[1] is the hand-off file's path; further arguments are ignored. Returns the exit code:
// 0 after starting the installer on a verified package, or when there is no address to fetch;
// 1 on every failure, with nothing started.
int run_updater(int argc, const char* const* argv, Console console);

}  // namespace velmar::updater
