#include "ui/dock_placement.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace velmar::ui {

namespace {

// Fractions of the area below the menu bar: x, y, width, height.
struct Cell {
    std::string_view window;
    float x, y, w, h;
};

// "Standard Minimal": the display with the camera moves at its right and the player below.
constexpr std::array<Cell, 3> minimal = {{
    {"Screen Display", 0.00f, 0.00f, 0.78f, 0.72f},
    {"Video Player", 0.00f, 0.72f, 0.78f, 0.28f},
    {"Camera Move Widget", 0.78f, 0.00f, 0.22f, 1.00f},
}};

// "Creator": the scene graph and the assets at the left, the properties and camera moves at the right.
constexpr std::array<Cell, 6> creator = {{
    {"SceneGraph", 0.00f, 0.00f, 0.18f, 0.50f},
    {"Workspace Assets", 0.00f, 0.50f, 0.18f, 0.50f},
    {"Screen Display", 0.18f, 0.00f, 0.60f, 0.72f},
    {"Video Player", 0.18f, 0.72f, 0.60f, 0.28f},
    {"Object Properties", 0.78f, 0.00f, 0.22f, 0.60f},
    {"Camera Move Widget", 0.78f, 0.60f, 0.22f, 0.40f},
}};

template <std::size_t N>
std::optional<WindowRect> find(const std::array<Cell, N>& table, std::string_view window, float w, float h,
                               float top) {
    for (const Cell& c : table) {
        if (c.window != window) continue;
        return WindowRect{static_cast<std::uint32_t>(c.x * w), static_cast<std::uint32_t>(top + c.y * h),
                          static_cast<std::uint64_t>(c.w * w), static_cast<std::uint64_t>(c.h * h)};
    }
    return std::nullopt;
}

}  // namespace

std::optional<WindowRect> dock_placement(std::string_view layout, std::string_view window, float display_width,
                                         float display_height, float menu_height) {
    const float top = std::max(menu_height, 0.0f);
    const float w = std::max(display_width, 0.0f);
    const float h = std::max(display_height - top, 0.0f);
    if (layout == "Standard Minimal") return find(minimal, window, w, h, top);
    if (layout == "Creator") return find(creator, window, w, h, top);
    return std::nullopt;
}

}  // namespace velmar::ui
