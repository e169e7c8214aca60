#include "platform/gpu/d3d11.hpp"

#include <gtest/gtest.h>

namespace velmar::gpu {
namespace {

struct LimitGuard {
    explicit LimitGuard(D3D_FEATURE_LEVEL highest) { set_feature_level_limit(highest); }
    ~LimitGuard() { clear_feature_level_limit(); }
};

// What a device reaches for a requested list, with and without an adapter limit.
TEST(FeatureLevelLimit, DevicesReachTheFirstRequestedLevelAtOrBelowTheLimit) {
    const D3D_FEATURE_LEVEL all[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0};
    const D3D_FEATURE_LEVEL only11[] = {D3D_FEATURE_LEVEL_11_0};
    struct Case {
        std::optional<D3D_FEATURE_LEVEL> limit;
        const D3D_FEATURE_LEVEL* levels;
        UINT count;
        HRESULT result;
        D3D_FEATURE_LEVEL reached;
    };
    const Case cases[] = {
        {std::nullopt, all, 3, S_OK, D3D_FEATURE_LEVEL_11_0},
        {std::nullopt, nullptr, 0, S_OK, D3D_FEATURE_LEVEL_11_0},
        {D3D_FEATURE_LEVEL_10_0, all, 3, S_OK, D3D_FEATURE_LEVEL_10_0},
        {D3D_FEATURE_LEVEL_10_1, nullptr, 0, S_OK, D3D_FEATURE_LEVEL_10_1},
        {D3D_FEATURE_LEVEL_10_0, only11, 1, E_FAIL, D3D_FEATURE_LEVEL_10_0},
    };
    for (const auto& c : cases) {
        std::optional<LimitGuard> guard;
        if (c.limit) guard.emplace(*c.limit);
        ComPtr<ID3D11Device> device;
        D3D_FEATURE_LEVEL reached{};
        const HRESULT hr = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, c.levels, c.count,
                                             D3D11_SDK_VERSION, device.put(), &reached, nullptr);
        EXPECT_EQ(hr, c.result);
        if (SUCCEEDED(hr)) {
            EXPECT_EQ(reached, c.reached);
            EXPECT_EQ(device->GetFeatureLevel(), c.reached);
        }
    }
}

}  // namespace
}  // namespace velmar::gpu
