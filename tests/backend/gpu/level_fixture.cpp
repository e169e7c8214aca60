/*
 * Creates a device at the feature level given by the test parameter and releases it after each
 * test.
 */
#include "level_fixture.hpp"

#include "backend/graph/device_factory.hpp"
#include "backend/core/device_context.hpp"
#include "backend/wrappers/shape_meshes.hpp"

namespace velmar::backend::test {

void LevelTest::SetUp() {
    // The limit is in force only while the device is created and is cleared at once, so devices
    // made later are not held to it.
    gpu::set_feature_level_limit(GetParam());
    device = create_device();
    gpu::clear_feature_level_limit();
}

void LevelTest::TearDown() { device.reset(); }

std::shared_ptr<MeshWrapper> LevelTest::box(const std::array<float, 3>& half_extents) {
    auto mesh = std::make_shared<MeshWrapperImpl>(device->create_immediate_context()->create_mesh(Mesh::Triangles),
                                                  device.get());
    return build_box_mesh(mesh, half_extents, {1, 1, 1});
}

std::string level_name(const ::testing::TestParamInfo<gpu::D3D_FEATURE_LEVEL>& info) {
    // Any level other than 10.0 is named Level11.
    return info.param == gpu::D3D_FEATURE_LEVEL_10_0 ? "Level10" : "Level11";
}

}  // namespace velmar::backend::test
