/*
 * Checks the matrices and directions computed from Light and Camera records. The light tests feed
 * in directions that can break a look-at matrix and read the forward axis back out of the result.
 * The camera test compares the projection entry by entry with expected values, then checks the
 * view through its forward axis and the camera's own position.
 */
#include "backend/record_views.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_access.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace velmar::backend {
namespace {

// A single NaN or infinity fails the whole matrix; glm indexes by column first.
bool finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

// The view's forward axis (the negated third row) in world space.
glm::vec3 looks_along(const glm::mat4& view) { return -glm::vec3(glm::row(view, 2)); }

TEST(LightView, StaysFiniteForEveryDirection) {
    struct Case {
        const char* name;
        std::array<float, 3> direction;
        glm::vec3 expected;
    };
    // A vertical direction is parallel to a vertical up vector, and a zero one cannot be
    // normalised; either would put NaN into a plain look-at matrix. The zero direction is expected
    // to fall back to +z.
    const Case cases[] = {
        {"sun straight down", {0, -1, 0}, {0, -1, 0}},
        {"straight up", {0, 1, 0}, {0, 1, 0}},
        {"almost down", {0.0001f, -1, 0}, {0, -1, 0}},
        {"zero", {0, 0, 0}, {0, 0, 1}},
        {"slanted", {1, -1, 0}, glm::normalize(glm::vec3(1, -1, 0))},
    };
    for (const auto& c : cases) {
        Light light;
        light.position = {1, 2, 3};
        light.direction = c.direction;
        const glm::mat4 view = light_view(light);
        ASSERT_TRUE(finite(view)) << c.name;
        const glm::vec3 forward = looks_along(view);
        EXPECT_NEAR(forward.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(forward.y, c.expected.y, 1e-3f) << c.name;
        EXPECT_NEAR(forward.z, c.expected.z, 1e-3f) << c.name;
        // The light's position maps to the origin of its view.
        const glm::vec4 eye = view * glm::vec4(1, 2, 3, 1);
        EXPECT_NEAR(glm::length(glm::vec3(eye)), 0.0f, 1e-4f) << c.name;
    }
}

TEST(LightView, ZeroRotationKeepsTheLocalDirection) {
    Light light;  // rotation all zeros
    const glm::vec3 d = light_world_direction(light);
    EXPECT_EQ(d, glm::vec3(0, 0, 1));
    // The quaternion is stored as x, y, z, w and holds half the angle, so sin 45° and cos 45° turn
    // +z by 90° onto +x.
    light.rotation = {0.0f, std::sin(glm::radians(45.0f)), 0.0f, std::cos(glm::radians(45.0f))};  // 90° about Y
    const glm::vec3 turned = light_world_direction(light);
    EXPECT_NEAR(turned.x, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-5f);
}

TEST(CameraMatrices, ProjectionFollowsTheRecord) {
    Camera camera;
    camera.width = 1600;
    camera.height = 800;
    camera.near_plane = 1.0;
    camera.far_plane = 3.0;
    const glm::mat4 p = camera_projection(camera);
    const float f = std::tan(45.0f * 0.5f);
    // Width over height is 1600 / 800 = 2, hence the 2 in the horizontal scale.
    EXPECT_FLOAT_EQ(p[0][0], 1.0f / (2.0f * f));
    EXPECT_FLOAT_EQ(p[1][1], 1.0f / f);
    // With near 1 and far 3 this is -(3 + 1) / (3 - 1) = -2, and p[3][2] is -2 * 3 * 1 / (3 - 1) =
    // -3. After the divide by w the near plane lands at -1 and the far plane at 1.
    EXPECT_FLOAT_EQ(p[2][2], -2.0f);
    EXPECT_FLOAT_EQ(p[2][3], -1.0f);
    EXPECT_FLOAT_EQ(p[3][2], -3.0f);
    EXPECT_FLOAT_EQ(p[3][3], 0.0f);

    camera.position = {0, 0, 5};
    const glm::mat4 view = camera_view(camera);  // identity rotation, looking along +z
    EXPECT_NEAR(looks_along(view).z, 1.0f, 1e-6f);
    EXPECT_NEAR((view * glm::vec4(0, 0, 5, 1)).z, 0.0f, 1e-6f);
}

}  // namespace
}  // namespace velmar::backend
