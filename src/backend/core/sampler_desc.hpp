#pragma once
// The system's description of texture sampling; the field names are the keys of its saved form.
#include <cstdint>
#include <type_traits>

namespace velmar::backend {

struct SamplerDesc {
    std::uint32_t mag_filter = 1;      // 0 nearest, 1 linear
    std::uint32_t min_filter = 1;      // 0 nearest, 1 linear
    std::uint32_t mipmap_mode = 0;     // 0 nearest, 1 linear
    std::uint32_t address_mode_u = 0;  // 0 wrap, 1 mirror, 2 and 3 clamp, 4 mirror once
    std::uint32_t address_mode_v = 0;
    std::uint32_t address_mode_w = 0;
    float min_lod = 0.0f;
    float max_lod = 0.25f;
    float lod_bias = 0.0f;
    std::uint32_t border_color = 3;  // stored and saved only: no address mode uses it

    bool operator==(const SamplerDesc&) const = default;
};

static_assert(std::is_trivially_copyable_v<SamplerDesc>);

}  // namespace velmar::backend
