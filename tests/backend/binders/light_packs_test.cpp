/*
 * Checks, against numbers worked out by hand, the records that the pack makers build for the light
 * programs and the matrices that the scene and light transforms return. One Light goes through the
 * directional, spot and point pack makers in turn, changed a little before each call, and the
 * resulting fields are compared while compile-time asserts pin their byte offsets. The matrix
 * tests read single elements or push a chosen point through, so a changed multiplication order,
 * depth range or fallback direction shows up as a wrong coordinate.
 */
#include "backend/system/cam_render_container.hpp"
#include "backend/binders/scene_transforms.hpp"
#include "backend/binders/shader_binders.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace velmar::backend {
namespace {

// The byte offsets the light programs read.
static_assert(offsetof(PhongDirLight::Light, direction) == 16 && offsetof(PhongDirLight::Light, intensity) == 48);
// Sixteen bytes separate intensity from constant_factor, room for intensity and three more floats.
// Moving one of the asserted fields stops the build here, before a shader can read the wrong
// number.
static_assert(offsetof(PhongSpotLight::SpotLight, intensity) == 48 &&
              offsetof(PhongSpotLight::SpotLight, constant_factor) == 64 &&
              offsetof(PhongSpotLight::SpotLight, quadratic_factor) == 68);
// Colour sits at 16 and direction at 32 here, while the directional record has its direction at
// 16, so the two layouts are not interchangeable.
static_assert(offsetof(PhongPointLight::Light, color) == 16 && offsetof(PhongPointLight::Light, direction) == 32 &&
              offsetof(PhongPointLight::Light, quadratic_factor) == 60);

TEST(LightPacks, RecordsCarryTheLightInTheProgramsLayout) {
    Light light;
    light.position = {1, 2, 3};
    light.color = {0.5f, 0.25f, 1.0f};
    light.intensity = 2.0f;
    light.shadow_enabled = false;

    // The default all-zero rotation keeps the local direction.
    const auto dir = make_dir_light_pack(light);
    EXPECT_EQ(dir.light.position, (std::array<float, 4>{1, 2, 3, 1}));
    EXPECT_EQ(dir.light.direction, (std::array<float, 4>{0, 0, 1, 1}));
    EXPECT_EQ(dir.light.color, (std::array<float, 4>{0.5f, 0.25f, 1.0f, 1}));
    EXPECT_EQ(dir.light.intensity, 2.0f);
    EXPECT_EQ(dir.meta.shadow_size_class, 1);
    EXPECT_EQ(dir.meta.depth_range_class, 1);
    EXPECT_FALSE(dir.meta.cast_shadows);

    // Defaults cutoff 30 and outer 45: cosines of 15 and 22.5 degrees; factors linear, constant,
    // quadratic in that order.
    light.constant_factor = 0.3f;
    light.linear_factor = 0.6f;
    light.quadratic_factor = 0.9f;
    light.shadow_enabled = true;
    const auto spot = make_spot_light_pack(light);
    EXPECT_FLOAT_EQ(spot.light.cos_cutoff, std::cos(15.0f * 3.14159265f / 180.0f));
    EXPECT_FLOAT_EQ(spot.light.cos_outer_cutoff, std::cos(22.5f * 3.14159265f / 180.0f));
    EXPECT_EQ(spot.light.linear_factor, 0.6f);
    EXPECT_EQ(spot.light.constant_factor, 0.3f);
    EXPECT_EQ(spot.light.quadratic_factor, 0.9f);
    EXPECT_TRUE(spot.meta.cast_shadows);

    // A point light has no constant factor: linear, 0, quadratic; colour before direction.
    light.rotation = {0.0f, 0.70710678f, 0.0f, 0.70710678f};  // 90 degrees about y: z turns to x
    const auto point = make_point_light_pack(light);
    EXPECT_EQ(point.light.color, (std::array<float, 4>{0.5f, 0.25f, 1.0f, 1}));
    // The local direction (0, 0, 1) becomes (1, 0, 0). The tolerance takes up the rounding of
    // 0.70710678, while w is not rotated and stays exactly 1.
    EXPECT_NEAR(point.light.direction[0], 1.0f, 1e-6f);
    EXPECT_NEAR(point.light.direction[2], 0.0f, 1e-6f);
    EXPECT_EQ(point.light.direction[3], 1.0f);
    EXPECT_EQ(point.light.linear_factor, 0.6f);
    EXPECT_EQ(point.light.unused, 0.0f);
    EXPECT_EQ(point.light.quadratic_factor, 0.9f);
}

// The expected depth terms belong to near 0.1 and far 100: -100.1 / 99.9 = -1.002002 and -2 * 100
// * 0.1 / 99.9 = -0.2002002. The camera's own planes, 5 and 7, would give -6 and -35. Width and
// height do count: p[1][1] / p[0][0] is 1920 / 1080.
TEST(SceneTransforms, FixedProjectionIgnoresTheCamerasOwnPlanesAndField) {
    Camera camera;
    camera.width = 1920;
    camera.height = 1080;
    camera.fov = 1.0;
    camera.near_plane = 5.0;
    camera.far_plane = 7.0;
    const glm::mat4 p = scene_projection(camera);
    EXPECT_NEAR(p[0][0], 1.0083325f, 1e-6f);
    EXPECT_NEAR(p[1][1], 1.7925910f, 1e-6f);
    EXPECT_NEAR(p[2][2], -1.002002f, 1e-6f);
    EXPECT_EQ(p[2][3], -1.0f);
    EXPECT_NEAR(p[3][2], -0.2002002f, 1e-7f);
    EXPECT_EQ(p[3][3], 0.0f);

    // The remap takes clip depth -1..1 (w = 1) to 0..1.
    const glm::mat4 d = depth_remap();
    EXPECT_EQ((d * glm::vec4(0, 0, -1, 1)).z, 0.0f);
    EXPECT_EQ((d * glm::vec4(0, 0, 1, 1)).z, 1.0f);
    EXPECT_EQ((d * glm::vec4(3, 4, 0, 1)), glm::vec4(3, 4, 0.5f, 1));
}

TEST(SceneTransforms, ModelMatrixScalesThenRotatesThenTranslates) {
    Instance instance;
    instance.position = {10, 0, 0};
    instance.scale = {2, 1, 1};
    instance.rotation = {0.0f, 0.0f, 0.70710678f, 0.70710678f};  // 90 degrees about z
    // Scaling takes (1, 0, 0) to (2, 0, 0), the rotation to (0, 2, 0) and the translation to (10,
    // 2, 0). Rotating before scaling would end at (10, 1, 0), because the x scale would then find
    // nothing to stretch.
    const glm::vec4 p = model_matrix(instance) * glm::vec4(1, 0, 0, 1);
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
}

TEST(LightSpace, LightCamerasStayFiniteAndMapIntoTheUnitDepthRange) {
    // The directional camera sits 25 units behind the position: the position lies at mid depth.
    const std::array<float, 4> position{1, 2, 3, 1};
    // Straight up and straight down are parallel to the y axis, and the last direction has no
    // length; a plain look-at with y as its up vector would divide by zero for these.
    for (const std::array<float, 4>& direction :
         {std::array<float, 4>{0, 0, 1, 1}, {0, -1, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << direction[0] << direction[1] << direction[2]);
        const glm::vec4 centre = directional_light_space(position, direction) * glm::vec4(1, 2, 3, 1);
        EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
        // With near 0.1 and far 50 this is 0.5 * (49.8 / 49.9 - 1) + 0.5, about 0.499: just short
        // of one half, as the near plane is not at 0.
        EXPECT_NEAR(centre.z, 0.5f * ((25.0f - 0.1f) * 2.0f / 49.9f - 1.0f) + 0.5f, 1e-5f);
        const glm::mat4 point = point_light_space(position, direction);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(point[c][r]));
    }
    // A point just past the point light's near plane lies near depth 0 (not clipped below it).
    const glm::vec4 near = point_light_space(position, {0, 0, 1, 1}) * glm::vec4(1, 2, 3.1001f, 1);
    // The point is 0.1001 units ahead of the light. The division by w is needed because this
    // projection is a perspective one.
    EXPECT_GT(near.z / near.w, 0.0f);
    EXPECT_LT(near.z / near.w, 0.01f);
}

}  // namespace
}  // namespace velmar::backend
