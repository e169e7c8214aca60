#pragma once
// The bench's own raw OpenGL 4.5 drawing of the render road's scene: the shadow map, the ambient
// pass and the directional light pass, then one present; the anchor that the render road is timed
// against. Its programs are either the render road's own (the same byte code through the same
// translation) or GLSL written by hand that computes the same lighting, flags and branches included.
#include "backend/contexts/command_list.hpp"
#include "backend/binders/light_packs.hpp"
#include "backend/binders/render_records.hpp"
#include "utils/images/image.hpp"

#include <memory>
#include <string>

namespace velmar::bench {

struct RawSceneInput {
    backend::Camera camera;
    backend::mat_internal::DirLightPack light;
    std::shared_ptr<const backend::CommandList> commands;
    std::string shader_folder;  // where the material programs' .dxbc files are
    bool hand_written = false;  // GLSL written for this program instead of the translated programs
};

class RawScene {
public:
    // Makes its own window and context; throws std::runtime_error when it cannot.
    explicit RawScene(const RawSceneInput& input);
    ~RawScene();
    RawScene(const RawScene&) = delete;
    RawScene& operator=(const RawScene&) = delete;

    // One frame: shadow map, ambient, light, present; waits for the frame before it, as a swap
    // chain of one frame's latency does.
    void frame();
    // The camera's colour target as drawn by the last frame, row 0 at the top.
    utils::Image picture();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmar::bench
