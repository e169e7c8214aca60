/*
 * Checks the translation between pixel formats and DXGI formats in both directions. The forward
 * table is many-to-one, so the way back can restore just one format per DXGI value, and formats
 * without an entry raise an exception.
 */
#include "backend/core/dxgi_format.hpp"

#include "backend/core/backend_errors.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

namespace velmar::backend {
namespace {

namespace px = utils::pixel;
using namespace velmar::gpu;

TEST(DxgiFormat, MapsEveryPixelFormatWithAGpuForm) {
    struct Case {
        const char* name;
        px::Format format;
        // The expected value is the plain enum number, so the table does not depend on the names
        // the code under test uses.
        UINT dxgi;
    };
    const Case cases[] = {
        {"RGBA8", px::RGBA8, 28},  {"RGBA16", px::RGBA16, 11}, {"BGRA16", px::BGRA16, 11},
        {"RGBA32F", px::RGBA32F, 2}, {"BGRA32F", px::BGRA32F, 2}, {"BGRA8", px::BGRA8, 87},
        {"R8", px::R8, 61},        {"R16", px::R16, 56},       {"R32F", px::R32F, 41},
        {"RG8", px::RG8, 49},      {"RG16", px::RG16, 35},     {"RG32F", px::RG32F, 16},
        {"D8", px::D8, 55},        {"D16", px::D16, 55},       {"D32F", px::D32F, 40},
        {"D16S8", px::D16S8, 45},  {"D24S8", px::D24S8, 45},   {"D32FS8", px::D32FS8, 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<UINT>(to_dxgi_format(c.format)), c.dxgi) << c.name;
    }
}

TEST(DxgiFormat, RefusesFormatsWithoutGpuForm) {
    for (const auto& format : {px::RGB24, px::YUV420P}) {
        velmar::test::ScopedCapture cap("device");
        try {
            to_dxgi_format(format);
            // FAIL returns from the test body rather than throwing, so the handler below does not
            // catch it.
            FAIL() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Pixel Format not Supported");
        }
        EXPECT_TRUE(cap.contains("Required dxgi Format not mapped for pixel format", spdlog::level::err));
    }
}

TEST(DxgiFormat, BackMappingInvertsTheTableForItsCanonicalFormats) {
    // BGRA16, BGRA32F, D8 and D16S8 are left out because they share a number with a listed format:
    // D8 maps to 55, and 55 comes back as D16.
    for (const auto& format : {px::RGBA8, px::RGBA16, px::RGBA32F, px::BGRA8, px::R8, px::R16, px::R32F, px::RG8,
                               px::RG16, px::RG32F, px::D16, px::D32F, px::D24S8, px::D32FS8}) {
        EXPECT_TRUE(from_dxgi_format(to_dxgi_format(format)) == format);
    }
    EXPECT_THROW(from_dxgi_format(DXGI_FORMAT_R16G16B16A16_FLOAT), excpt::InvalidConfigError);
}

}  // namespace
}  // namespace velmar::backend
