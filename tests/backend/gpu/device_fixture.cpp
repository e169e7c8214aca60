#include "device_fixture.hpp"
#include "backend/graph/device_factory.hpp"
#include "utils/process/heap_settings.hpp"

#include "dxbc_asm/assembler.hpp"


#include <cstring>

namespace velmar::backend::test {
namespace {
// llvmpipe's threads make glibc trim the heap over and over; keep it.
const bool heap_set = velmar::utils::keep_freed_memory();
}  // namespace

void DeviceTest::SetUp() {
    (void)heap_set;
    device = create_device();
}

void DeviceTest::TearDown() { device.reset(); }

utils::Image pattern(std::uint64_t width, std::uint64_t height, std::uint8_t tag) {
    utils::Image image({width, height}, utils::pixel::RGBA8);
    for (std::uint64_t y = 0; y < height; ++y)
        for (std::uint64_t x = 0; x < width; ++x) {
            auto* p = image.data.data() + y * image.meta.row_step + x * 4;
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = tag;
            p[3] = 255;
        }
    return image;
}

std::uint32_t pixel_at(const utils::Image& image, std::uint64_t x, std::uint64_t y) {
    std::uint32_t v = 0;
    std::memcpy(&v, image.data.data() + y * image.meta.row_step + x * 4, 4);
    return v;
}

const char* const position_vs = R"(
vs_4_0
.input POSITION 0 xyz 0 NONE float
.output SV_POSITION 0 xyzw 0 POS float
dcl_input v0.xyz
dcl_output_siv o0.xyzw, position
mov o0.xyz, v0.xyzx
mov o0.w, l(1.0)
ret
)";

const char* const white_ps = R"(
ps_4_0
.input SV_POSITION 0 xyzw 0 POS float
.output SV_Target 0 xyzw 0 TARGET float
dcl_output o0.xyzw
mov o0.xyzw, l(1.0, 1.0, 1.0, 1.0)
ret
)";

std::string code(const char* listing) {
    const auto bytes = dxbc::assemble(listing);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace velmar::backend::test
