#pragma once
// A headless device at feature level 11 or, through the GPU layer's limit, at level 10 (where
// shader model 5.0 programs cannot be made), with a helper for box meshes.
#include "backend/wrappers/mesh_wrapper.hpp"
#include "device_fixture.hpp"
#include "platform/gpu/d3d11.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace velmar::backend::test {

class LevelTest : public ::testing::TestWithParam<gpu::D3D_FEATURE_LEVEL> {
protected:
    void SetUp() override;
    void TearDown() override;

    bool level10() const { return GetParam() == gpu::D3D_FEATURE_LEVEL_10_0; }
    DeviceDX11& dx() { return static_cast<DeviceDX11&>(*device); }
    // A box of the given half extents, centred at the origin.
    std::shared_ptr<MeshWrapper> box(const std::array<float, 3>& half_extents);

    std::unique_ptr<Device> device;
};

std::string level_name(const ::testing::TestParamInfo<gpu::D3D_FEATURE_LEVEL>& info);

#define VELMAR_BOTH_LEVELS(suite)                                                                              \
    INSTANTIATE_TEST_SUITE_P(Levels, suite,                                                                    \
                             ::testing::Values(gpu::D3D_FEATURE_LEVEL_11_0, gpu::D3D_FEATURE_LEVEL_10_0), \
                             level_name)

}  // namespace velmar::backend::test
