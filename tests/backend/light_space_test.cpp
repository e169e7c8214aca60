#include "backend/light_space.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace velmar::backend {
namespace {

bool finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

glm::vec3 project(const glm::mat4& m, const glm::vec3& p) {
    const glm::vec4 clip = m * glm::vec4(p, 1.0f);
    return glm::vec3(clip) / clip.w;
}

TEST(LightSpace, ProjectionTermsOfTheThreeLightCameras) {
    // Looking straight along −z from the origin leaves the projection's own terms in place.
    const glm::vec3 down_z(0, 0, -1);
    const glm::mat4 dir = directional_light_space({0, 0, 25}, down_z);  // eye at z = 50
    EXPECT_FLOAT_EQ(dir[0][0], 0.04f);
    EXPECT_FLOAT_EQ(dir[1][1], 0.04f);
    EXPECT_FLOAT_EQ(dir[2][2], -0.04008016f);
    EXPECT_NEAR(dir[3][2], -0.04008016f * -50.0f - 1.0040079f, 1e-5f);

    const glm::mat4 point = point_light_space({0, 0, 0}, down_z);
    EXPECT_FLOAT_EQ(point[1][1], 1.0f / std::tan(glm::pi<float>() / 8.0f));
    EXPECT_FLOAT_EQ(point[0][0], point[1][1] * 0.75f);
    EXPECT_FLOAT_EQ(point[2][2], -1.0040079f);
    EXPECT_FLOAT_EQ(point[3][2], -0.2004008f);

    struct Case {
        std::int32_t range_class;
        float near_plane, far_plane;
    };
    const Case cases[] = {{0, 0.1f, 50.0f}, {1, 0.5f, 100.0f}, {2, 1.0f, 200.0f}, {7, 0.0f, 50.0f}, {-1, 0.0f, 50.0f}};
    const float cos_half_outer = std::cos(glm::radians(22.5f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range_class);
        const glm::mat4 p = spot_light_projection(cos_half_outer, c.range_class);
        const float n = c.near_plane, f = c.far_plane;
        EXPECT_FLOAT_EQ(p[0][0], 1.0f / std::tan(glm::radians(22.5f)));
        EXPECT_FLOAT_EQ(p[1][1], p[0][0]);
        EXPECT_FLOAT_EQ(p[2][2], -(f + n) / (f - n));
        EXPECT_FLOAT_EQ(p[2][3], -1.0f);
        EXPECT_FLOAT_EQ(p[3][2], -(2 * f * n) / (f - n));
        const DepthRange range = spot_depth_range(c.range_class);
        EXPECT_EQ(range.near_plane, n);
        EXPECT_EQ(range.far_plane, f);
    }
    // Class 7: near 0, far 50 gives [2][2] = −1 and [3][2] = 0.
    EXPECT_FLOAT_EQ(spot_light_projection(cos_half_outer, 7)[2][2], -1.0f);
    EXPECT_FLOAT_EQ(spot_light_projection(cos_half_outer, 7)[3][2], 0.0f);
}

TEST(LightSpace, StaysFiniteAndLooksAlongTheLightForEveryDirection) {
    struct Case {
        const char* name;
        glm::vec3 direction;
        glm::vec3 looks;  // the direction the camera sees along
    };
    const Case cases[] = {
        {"sun straight down", {0, -1, 0}, {0, -1, 0}},
        {"straight up", {0, 3, 0}, {0, 1, 0}},
        {"zero", {0, 0, 0}, {0, 0, 1}},
        {"slanted", {1, -1, 0}, glm::normalize(glm::vec3(1, -1, 0))},
    };
    const glm::vec3 position(1, 2, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::mat4 matrices[] = {directional_light_space(position, c.direction),
                                      point_light_space(position, c.direction),
                                      spot_light_space(position, c.direction, std::cos(glm::radians(22.5f)), 1)};
        for (const glm::mat4& m : matrices) {
            ASSERT_TRUE(finite(m));
            // A point ahead of the light projects onto the centre of its map, inside the depth range.
            const glm::vec3 ndc = project(m, position + 10.0f * c.looks);
            EXPECT_NEAR(ndc.x, 0.0f, 1e-4f);
            EXPECT_NEAR(ndc.y, 0.0f, 1e-4f);
            EXPECT_GT(ndc.z, -1.0f);
            EXPECT_LT(ndc.z, 1.0f);
        }
    }
}

TEST(LightSpace, DepthRemapTakesClipDepthToZeroOne) {
    const glm::mat4 d = depth_remap();
    for (const float z : {-1.0f, 0.0f, 1.0f}) {
        const glm::vec4 out = d * glm::vec4(0.3f, -0.7f, z, 1.0f);
        EXPECT_FLOAT_EQ(out.x, 0.3f);
        EXPECT_FLOAT_EQ(out.y, -0.7f);
        EXPECT_FLOAT_EQ(out.z, (z + 1.0f) * 0.5f);
        EXPECT_FLOAT_EQ(out.w, 1.0f);
    }
}

}  // namespace
}  // namespace velmar::backend
