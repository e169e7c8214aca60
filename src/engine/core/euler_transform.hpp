#pragma once
// A transform as position, rotation angles (radians about X, Y, Z) and scale.
#include <glm/vec3.hpp>

namespace velmar::engine {

struct EulerTransform {
    glm::vec3 translate{0.0f};
    glm::vec3 rotate{0.0f};
    glm::vec3 scale{1.0f};
};

}  // namespace velmar::engine
