#pragma once
// The render system's records of cameras, lights and the environment box.
#include <array>
#include <cstdint>
#include <memory>

namespace velmar::backend {

class ITextureWrapper;

struct Camera {
    double fov = 45.0;  // the projection takes tan(fov / 2) of this number as stored
    double near_plane = 1.0;
    double far_plane = 200.0;
    std::array<float, 3> up{0.0f, 1.0f, 0.0f};
    std::array<float, 3> forward{0.0f, 0.0f, 1.0f};
    std::uint64_t width = 800;
    std::uint64_t height = 800;
    std::array<float, 3> position{0.0f, 0.0f, 0.0f};
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w
    bool enabled = true;
    std::uint32_t id = 0;

    bool operator==(const Camera&) const = default;
};

struct Light {
    enum Type : std::int32_t { Directional = 0, Point = 1, Spot = 2 };

    std::array<float, 3> color{0.0f, 0.0f, 0.0f};
    float intensity = 1.0f;
    std::int32_t type = Directional;
    std::array<float, 3> position{0.0f, 0.0f, 0.0f};
    std::array<float, 3> scale{0.0f, 0.0f, 0.0f};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 0.0f};  // x, y, z, w
    std::array<float, 3> direction{0.0f, 0.0f, 1.0f};
    float constant_factor = 0.1f;
    float linear_factor = 1.0f;
    float quadratic_factor = 0.0f;
    float cutoff = 30.0f;        // full cone angle, degrees
    float outer_cutoff = 45.0f;  // full cone angle, degrees
    bool light_on = true;
    bool shadow_enabled = true;
    std::uint32_t id = 0;

    bool operator==(const Light&) const = default;
};

struct EnvBox {
    std::shared_ptr<ITextureWrapper> texture;  // a cube map
    std::int32_t tag = 1;
};

}  // namespace velmar::backend
