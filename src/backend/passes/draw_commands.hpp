#pragma once
// The commands of the immediate draw facility: transforms, flat colours and meshes, run in order
// through handlers that the recorded draw step installs.
#include "backend/core/mesh.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace velmar::backend {

// One transform: position, scale and rotation as a quaternion x, y, z, w.
struct SRT {
    std::array<float, 3> position{0.0f, 0.0f, 0.0f};
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};
};

namespace draw_cmds {

// RGBA.
struct Material {
    std::array<float, 4> color{0.0f, 0.0f, 0.0f, 1.0f};
};

struct Mesh {
    std::shared_ptr<backend::Mesh> mesh;
    bool dynamic = false;
};

}  // namespace draw_cmds

namespace draw {

// The draw context reads up, forward, width, height, position and orientation only.
struct Camera3D {
    double fov = 45.0;
    double near_plane = 0.1;
    double far_plane = 100.0;
    std::array<float, 3> up{0.0f, 1.0f, 0.0f};
    std::array<float, 3> forward{0.0f, 0.0f, 1.0f};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::array<float, 3> position{0.0f, 0.0f, 0.0f};
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
    std::array<float, 4> orientation{0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w
};

}  // namespace draw

// Filled by its owner, run once by the recorded step; a transform or colour applies to the meshes
// after it until the next one.
class CmdData {
public:
    using Command = std::variant<SRT, draw_cmds::Material, draw_cmds::Mesh>;

    void add(const SRT& transform) { commands.emplace_back(transform); }
    void add(const draw_cmds::Material& material) { commands.emplace_back(material); }
    void add(draw_cmds::Mesh mesh) { commands.emplace_back(std::move(mesh)); }

    // Every command in order through its kind's handler (an empty one throws
    // std::bad_function_call, a valueless entry std::bad_variant_access); then the commands are
    // dropped, the handlers kept.
    void execute();

    std::vector<Command> commands;
    std::function<void(SRT&&)> on_transform;
    std::function<void(draw_cmds::Material&&)> on_material;
    std::function<void(draw_cmds::Mesh&&)> on_mesh;
};

}  // namespace velmar::backend
