#pragma once
// The mouse as the selection filter and the axis gizmo read it.
#include <cstdint>
#include <functional>
#include <utility>

namespace velmar::engine {

struct SelectionInput {
    // Pixels from the top-left corner of the camera image.
    std::function<std::pair<std::uint32_t, std::uint32_t>()> mouse_position;
    // True while the drag button is held.
    std::function<bool()> button_held;
    // True once per click.
    std::function<bool()> clicked;
    // Window pixels per pixel of the camera image, as the image is shown; 1 when not set.
    std::function<float()> view_scale;
};

}  // namespace velmar::engine
