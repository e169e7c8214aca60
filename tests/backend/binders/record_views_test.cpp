/*
 * Tests the view and projection matrices built from light and camera records, above all for input
 * that would make a simple formula divide by zero: vertical or zero directions and extreme cone
 * angles. Views are judged by the forward axis read back from the matrix, projections by their
 * elements, and combined light-space matrices by projecting a point ahead of the light and looking
 * at where it lands. Small helpers do the reading back, and finiteness is asserted before results
 * are used further.
 */
#include "backend/passes/light_space.hpp"
#include "backend/binders/record_views.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_access.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace velmar::backend {
namespace {

// Rejects infinities as well as NaN, in all sixteen elements. Callers use it under ASSERT, since
// comparisons on a broken matrix would only add noise.
bool finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

// The view's forward axis (the negated third row) in world space.
glm::vec3 looks_along(const glm::mat4& view) { return -glm::vec3(glm::row(view, 2)); }

// The rotation is left at its default zeros, so the direction in the record is also the one in
// world space. Each row names the forward axis expected after normalisation.
TEST(LightView, StaysFiniteForEveryDirection) {
    struct Case {
        const char* name;
        std::array<float, 3> direction;
        glm::vec3 expected;
    };
    // The vertical rows leave no sideways component to build a right axis from with y as up. The
    // zero row expects the fallback +z. The 0.0001 tilt of "almost down" disappears within the
    // 1e-3 tolerance below.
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
    // A zero quaternion is no valid rotation, so it has to count as "no rotation"; used as it
    // stands it could wipe out or distort the direction.
    const glm::vec3 d = light_world_direction(light);
    EXPECT_EQ(d, glm::vec3(0, 0, 1));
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
    // The width is twice the height (1600 / 800), hence the factor 2 in x and none in y.
    EXPECT_FLOAT_EQ(p[0][0], 1.0f / (2.0f * f));
    EXPECT_FLOAT_EQ(p[1][1], 1.0f / f);
    // Near 1 and far 3 give -(3 + 1) / (3 - 1) = -2 here, and -2 * 3 * 1 / (3 - 1) = -3 for the
    // translation term.
    EXPECT_FLOAT_EQ(p[2][2], -2.0f);
    EXPECT_FLOAT_EQ(p[2][3], -1.0f);
    EXPECT_FLOAT_EQ(p[3][2], -3.0f);
    EXPECT_FLOAT_EQ(p[3][3], 0.0f);

    camera.position = {0, 0, 5};
    const glm::mat4 view = camera_view(camera);  // identity rotation, looking along +z
    EXPECT_NEAR(looks_along(view).z, 1.0f, 1e-6f);
    EXPECT_NEAR((view * glm::vec4(0, 0, 5, 1)).z, 0.0f, 1e-6f);
}

// Applies the perspective division, so m must give p a non-zero w. The callers below pass points
// ahead of the light, where w is the distance along its axis.
glm::vec3 project(const glm::mat4& m, const glm::vec3& p) {
    const glm::vec4 clip = m * glm::vec4(p, 1.0f);
    return glm::vec3(clip) / clip.w;
}

TEST(LightSpace, SpotProjectionFollowsTheOuterConeAndTheDepthRangeClass) {
    struct Case {
        std::int32_t range_class;
        float near_plane, far_plane;
    };
    // Classes 0 to 2 have their own planes; 7 and -1 stand for values outside that range on both
    // sides and share the fallback of near 0 and far 50.
    const Case cases[] = {{0, 0.1f, 50.0f}, {1, 0.5f, 100.0f}, {2, 1.0f, 200.0f}, {7, 0.0f, 50.0f}, {-1, 0.0f, 50.0f}};
    // The projection takes the cosine of half the outer angle, the form in which a spot pack
    // stores it, and not the angle itself. A 45 degree cone therefore passes cos 22.5.
    const float cos_half_outer = std::cos(glm::radians(22.5f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range_class);
        const glm::mat4 p = spot_light_projection(cos_half_outer, c.range_class);
        const float n = c.near_plane, f = c.far_plane;
        EXPECT_FLOAT_EQ(p[0][0], 1.0f / std::tan(glm::radians(22.5f)));
        EXPECT_FLOAT_EQ(p[1][1], p[0][0]);
        // Class 1, for example, gives -(100.5 / 99.5), about -1.01, and a translation term of
        // -(100 / 99.5), about -1.005.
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

// Cones of 0 and 180 degrees make the tangent of the half angle 0 or unbounded, and beyond 180 the
// cosine turns negative. The result must still be finite with a positive scale, as a negative one
// would mirror the map.
TEST(LightSpace, EveryOuterCutOffGivesAFiniteProjectionThatStillSeesAhead) {
    // Full outer cone angles in degrees, as the light component holds them.
    for (const float outer : {0.0f, 0.5f, 45.0f, 179.0f, 180.0f, 270.0f, 360.0f, -30.0f}) {
        SCOPED_TRACE(outer);
        // Sample values: 0 degrees gives 1, 180 about 0, 270 about -0.707 and 360 gives -1. For
        // -30 the cosine equals that of +30, so the sign is lost here.
        const float cosine = std::cos(glm::radians(outer * 0.5f));
        const glm::mat4 p = spot_light_projection(cosine, 1);
        ASSERT_TRUE(finite(p));
        EXPECT_GT(p[0][0], 0.0f);
        EXPECT_EQ(p[1][1], p[0][0]);
        const glm::mat4 m = spot_light_space({0, 0, 0}, {0, 0, -1}, cosine, 1);
        ASSERT_TRUE(finite(m));
        // Ten units ahead lies between class 1's planes of 0.5 and 100; its projection terms put
        // that depth at about 1.01 - 0.1005 = 0.91.
        const glm::vec3 ndc = project(m, {0, 0, -10});
        EXPECT_NEAR(ndc.x, 0.0f, 1e-4f);
        EXPECT_GT(ndc.z, -1.0f);
        EXPECT_LT(ndc.z, 1.0f);
    }
    // 45 degrees is left as it is.
    EXPECT_FLOAT_EQ(spot_light_projection(std::cos(glm::radians(22.5f)), 1)[0][0], 1.0f / std::tan(glm::radians(22.5f)));
}

TEST(LightSpace, StaysFiniteAndLooksAlongTheLightForEveryDirection) {
    struct Case {
        const char* name;
        glm::vec3 direction;
        glm::vec3 looks;  // the direction the camera sees along
    };
    // "straight up" has length 3 on purpose: the direction need not arrive normalised. The
    // expected axes do have unit length, so ten times one of them is exactly ten units from the
    // light.
    const Case cases[] = {
        {"sun straight down", {0, -1, 0}, {0, -1, 0}},
        {"straight up", {0, 3, 0}, {0, 1, 0}},
        {"zero", {0, 0, 0}, {0, 0, 1}},
        {"slanted", {1, -1, 0}, glm::normalize(glm::vec3(1, -1, 0))},
    };
    const glm::vec3 position(1, 2, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::mat4 m = spot_light_space(position, c.direction, std::cos(glm::radians(22.5f)), 1);
        ASSERT_TRUE(finite(m));
        // A point ahead of the light projects onto the centre of its map, inside the depth range.
        const glm::vec3 ndc = project(m, position + 10.0f * c.looks);
        EXPECT_NEAR(ndc.x, 0.0f, 1e-4f);
        EXPECT_NEAR(ndc.y, 0.0f, 1e-4f);
        EXPECT_GT(ndc.z, -1.0f);
        EXPECT_LT(ndc.z, 1.0f);
    }
}

}  // namespace
}  // namespace velmar::backend
