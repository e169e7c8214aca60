#pragma once
// A private X server for one test process, and child programs run against it.
#include "support/child_process.hpp"

#include <cstdint>
#include <string>

namespace velmar::test {

// The size of the tests' X screen, here and in xvfb_fixture.sh: room for a 1920 x 1080 editor.
inline constexpr std::uint64_t xvfb_width = 1920;
inline constexpr std::uint64_t xvfb_height = 1200;

// The display this process's Xvfb serves (":N"), empty before it is up.
const std::string& xvfb_display();

}  // namespace velmar::test
