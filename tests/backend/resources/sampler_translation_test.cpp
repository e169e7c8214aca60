/*
 * Checks to_d3d_sampler_desc, which turns a SamplerDesc into a D3D11 sampler description without a
 * device. Filters and address modes are checked against tables, and a value outside them throws
 * InvalidConfigError, with a different message for each kind.
 */
#include "backend/resources/sampler_manager.hpp"

#include "backend/core/backend_errors.hpp"

#include <gtest/gtest.h>

namespace velmar::backend {
namespace {

using namespace velmar::gpu;

TEST(SamplerTranslation, DefaultDescription) {
    const auto d = to_d3d_sampler_desc(SamplerDesc{});
    EXPECT_EQ(d.Filter, D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT);
    EXPECT_EQ(d.AddressU, D3D11_TEXTURE_ADDRESS_WRAP);
    EXPECT_EQ(d.AddressV, D3D11_TEXTURE_ADDRESS_WRAP);
    EXPECT_EQ(d.AddressW, D3D11_TEXTURE_ADDRESS_WRAP);
    EXPECT_FLOAT_EQ(d.MinLOD, 0.0f);
    // Point mip filtering rounds an LOD of at most 0.25 to 0, so a default sampler reads just the
    // most detailed level.
    EXPECT_FLOAT_EQ(d.MaxLOD, 0.25f);
    EXPECT_EQ(d.MaxAnisotropy, 16u);
    EXPECT_EQ(d.ComparisonFunc, D3D11_COMPARISON_ALWAYS);
}

TEST(SamplerTranslation, FilterTable) {
    struct Case {
        std::uint32_t mag, min, mip;
        UINT filter;
    };
    // The values are sums of bits: 0x10 for linear min, 0x04 for linear mag and 0x01 for linear
    // mip, so mag 1, min 0, mip 1 gives 0x05.
    const Case cases[] = {{0, 0, 0, 0x00}, {0, 0, 1, 0x01}, {0, 1, 0, 0x10}, {0, 1, 1, 0x11},
                          {1, 0, 0, 0x04}, {1, 0, 1, 0x05}, {1, 1, 0, 0x14}, {1, 1, 1, 0x15}};
    for (const auto& c : cases) {
        SamplerDesc s;
        s.mag_filter = c.mag;
        s.min_filter = c.min;
        s.mipmap_mode = c.mip;
        EXPECT_EQ(static_cast<UINT>(to_d3d_sampler_desc(s).Filter), c.filter) << c.mag << c.min << c.mip;
    }
    SamplerDesc bad;
    bad.mag_filter = 2;
    try {
        to_d3d_sampler_desc(bad);
        FAIL() << "no exception";
    } catch (const excpt::InvalidConfigError& e) {
        EXPECT_STREQ(e.what(), "Sample filter Invalid Combination not found");
    }
}

TEST(SamplerTranslation, AddressModesAndBorder) {
    // Modes 2 and 3 both become CLAMP, so D3D11's BORDER mode does not come out of this table.
    const D3D11_TEXTURE_ADDRESS_MODE expected[] = {D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_MIRROR,
                                                   D3D11_TEXTURE_ADDRESS_CLAMP, D3D11_TEXTURE_ADDRESS_CLAMP,
                                                   D3D11_TEXTURE_ADDRESS_MIRROR_ONCE};
    for (std::uint32_t m = 0; m < 5; ++m) {
        SamplerDesc s;
        s.address_mode_v = m;
        EXPECT_EQ(to_d3d_sampler_desc(s).AddressV, expected[m]) << m;
    }
    SamplerDesc bad;
    bad.address_mode_v = 5;
    try {
        to_d3d_sampler_desc(bad);
        FAIL() << "no exception";
    } catch (const excpt::InvalidConfigError& e) {
        EXPECT_STREQ(e.what(), "To Dx11 Config Error");
    }

    SamplerDesc a, b;
    a.border_color = 0;
    b.border_color = 5;
    const auto da = to_d3d_sampler_desc(a);
    const auto db = to_d3d_sampler_desc(b);
    // Comparing raw bytes works because the struct is made of four-byte fields with no padding
    // between them.
    EXPECT_EQ(std::memcmp(&da, &db, sizeof da), 0);
    for (float c : da.BorderColor) EXPECT_EQ(c, 0.0f);
}

}  // namespace
}  // namespace velmar::backend
