#pragma once
// The built-in GPU programs, each a complete DXBC container assembled at build time.
// Every call returns a new copy of the bytes; the strings hold zero bytes, so use size(), never c_str().
#include <string>

namespace velmar::backend {

// Pick pass, shader model 5.0 pair, and its 4.0 fallback pair.
std::string embedded_pick_vs5();
std::string embedded_pick_ps5();
std::string embedded_pick_vs4();
std::string embedded_pick_ps4();

// Immediate draw facility, shader model 5.0 pair.
std::string embedded_draw_vs5();
std::string embedded_draw_ps5();

// Textured quad of the copy passes (and the draw facility's 4.0 fallback).
std::string embedded_quad_vs4();
std::string embedded_quad_ps4();
std::string embedded_depth_copy_ps4();

}  // namespace velmar::backend
