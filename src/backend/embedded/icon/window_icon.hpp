#pragma once
#include <string>

namespace velmar::backend {

// The window icon as one complete PNG file (538 x 461, 8-bit RGBA). Every call returns a new
// copy of the built-in bytes; the string holds zero bytes, so use size(), never c_str().
std::string embedded_window_icon();

}  // namespace velmar::backend
