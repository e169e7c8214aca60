/*
 * Computes the model, projection and depth matrices from instance records and image sizes. The
 * camera overload passes its width and height to the float one, so equal sizes give equal
 * projections.
 */
#include "backend/binders/scene_transforms.hpp"

#include "backend/binders/record_views.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace velmar::backend {

glm::mat4 model_matrix(const Instance& instance) {
    const auto& p = instance.position;
    const auto& s = instance.scale;
    const auto& q = instance.rotation;
    const glm::mat4 t = glm::translate(glm::mat4(1.0f), glm::vec3(p[0], p[1], p[2]));
    const glm::mat4 r = glm::mat4_cast(glm::quat(q[3], q[0], q[1], q[2]));
    // A point is scaled first, then rotated, then moved, so scale follows the instance's own axes.
    return glm::scale(t * r, glm::vec3(s[0], s[1], s[2]));
}

glm::mat4 scene_projection(const Camera& camera) {
    return scene_projection(static_cast<float>(camera.width), static_cast<float>(camera.height));
}

glm::mat4 scene_projection(float width, float height) {
    // tan(22.5) with 22.5 in radians, as the scene passes always used it.
    return perspective_matrix(std::tan(22.5f), width / height, 0.1f, 100.0f);
}

glm::mat4 depth_remap() {
    // The new z is 0.5 z + 0.5 w, so depths -1, 0 and 1 become 0, 0.5 and 1.
    glm::mat4 d(1.0f);
    d[2][2] = 0.5f;
    d[3][2] = 0.5f;
    return d;
}

}  // namespace velmar::backend
