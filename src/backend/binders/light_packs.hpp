#pragma once
// A camera's lights for one frame: each light's record as its program reads it, followed by what
// only the processor side needs.
#include "backend/binders/shader_binders.hpp"

#include <cstdint>
#include <vector>

namespace velmar::backend::mat_internal {

struct LightMetaData {
    // 0: 800 x 800 shadow targets; 1: 1024 x 1024; other: 2048 x 2048.
    std::int32_t shadow_size_class = 1;
    bool cast_shadows = false;
    // Spot light camera planes: 0: 0.1..50; 1: 0.5..100; 2: 1..200; other: 0..50.
    std::int32_t depth_range_class = 1;
};

template <class Record>
struct LightPack {
    Record light;
    LightMetaData meta;
};

using DirLightPack = LightPack<PhongDirLight::Light>;
using SpotLightPack = LightPack<PhongSpotLight::SpotLight>;
using PointLightPack = LightPack<PhongPointLight::Light>;

struct LightLists {
    std::vector<DirLightPack> directional;
    std::vector<SpotLightPack> spot;
    std::vector<PointLightPack> point;
};

}  // namespace velmar::backend::mat_internal
