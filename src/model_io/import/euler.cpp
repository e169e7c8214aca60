#include "model_io/import/euler.hpp"

#include <algorithm>
#include <cmath>

namespace velmar::modelIO {

std::array<float, 3> euler_angles(float w, float x, float y, float z) {
    constexpr float eps = 1.1920929e-07f;
    const float rz = std::atan2(2.0f * (x * y + w * z), w * w + x * x - y * y - z * z);
    const float ry = std::asin(std::clamp(-2.0f * (x * z - w * y), -1.0f, 1.0f));
    const float a = 2.0f * (y * z + w * x);
    const float b = w * w - x * x - y * y + z * z;
    // Gimbal lock: a and b vanish and x comes from the half angle instead.
    const float rx = (std::fabs(a) <= eps && std::fabs(b) <= eps) ? 2.0f * std::atan2(x, w) : std::atan2(a, b);
    return {rx, ry, rz};
}

}  // namespace velmar::modelIO
