#pragma once
// What the selection filter draws over a camera image: the selected object again in translucent
// green, slightly enlarged, and the axis gizmo's image blended on top.
#include "backend/passes/draw_context.hpp"
#include "backend/passes/texture_copy_pass.hpp"
#include "engine/selection/axis_draw.hpp"

#include <memory>

namespace velmar::engine {

class IGameObject;

class SelectionOverlay {
public:
    explicit SelectionOverlay(backend::Device& device);

    // The camera image the overlay draws into; `depth` may be empty.
    void set_target(const std::shared_ptr<backend::Texture>& color, const std::shared_ptr<backend::Texture>& depth);
    // Nothing without a selected object with a translation component.
    void draw(const backend::Camera& camera, const utils::ImgSize& image_size);

    backend::DrawContext highlight;
    AxisDraw3D gizmo;
    std::shared_ptr<backend::Texture> target_color;
    std::shared_ptr<backend::Texture> target_depth;
    backend::tex_utils::TextureCopyPass copy_pass;
    std::weak_ptr<IGameObject> selected;
};

}  // namespace velmar::engine
