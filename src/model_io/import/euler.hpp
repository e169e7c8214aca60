#pragma once
// Quaternion to Euler angles (radians, x then y then z), as the importer writes rotations.
#include <array>

namespace velmar::modelIO {

std::array<float, 3> euler_angles(float w, float x, float y, float z);

}  // namespace velmar::modelIO
