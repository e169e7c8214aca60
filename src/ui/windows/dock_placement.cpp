#include "ui/windows/dock_placement.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace velmar::ui {

namespace {

// The narrowest a window of the standard set may be and still show its rows: the widest row of
// fixed-size buttons or labelled fields (the camera moves), with the padding and a scroll bar.
constexpr float min_width = 380.0f;

// One window in a column: its top and height as fractions of the area's height.
struct Cell {
    std::string_view window;
    float top, height;
};

// A column of windows, x and width in pixels.
struct Column {
    float x, width;
    std::span<const Cell> slots;
};

// "Standard Minimal": the display over the player, the camera moves at the right.
constexpr std::array<Cell, 2> minimal_main = {{{"Screen Display", 0.00f, 0.72f}, {"Video Player", 0.72f, 0.28f}}};
constexpr std::array<Cell, 1> minimal_side = {{{"Camera Move Widget", 0.00f, 1.00f}}};

// "Creator" where three columns fit: the scene graph over the assets, the display over the
// player, the properties over the camera moves.
constexpr std::array<Cell, 2> creator_left = {{{"SceneGraph", 0.00f, 0.50f}, {"Workspace Assets", 0.50f, 0.50f}}};
constexpr std::array<Cell, 2> creator_centre = {{{"Screen Display", 0.00f, 0.72f}, {"Video Player", 0.72f, 0.28f}}};
constexpr std::array<Cell, 2> creator_right = {
    {{"Object Properties", 0.00f, 0.60f}, {"Camera Move Widget", 0.60f, 0.40f}}};

// "Creator" on a narrow display: two columns of three windows.
constexpr std::array<Cell, 3> narrow_left = {
    {{"SceneGraph", 0.00f, 0.34f}, {"Object Properties", 0.34f, 0.36f}, {"Camera Move Widget", 0.70f, 0.30f}}};
constexpr std::array<Cell, 3> narrow_right = {
    {{"Screen Display", 0.00f, 0.50f}, {"Video Player", 0.50f, 0.25f}, {"Workspace Assets", 0.75f, 0.25f}}};

// A side column: its share of the width, but never narrower than a window needs.
float side(float share, float w) { return std::max(share * w, min_width); }

std::optional<WindowRect> find(std::span<const Column> columns, std::string_view window, float h, float top) {
    for (const Column& column : columns) {
        for (const Cell& slot : column.slots) {
            if (slot.window != window) continue;
            return WindowRect{static_cast<std::uint32_t>(column.x), static_cast<std::uint32_t>(top + slot.top * h),
                              static_cast<std::uint64_t>(std::max(column.width, 0.0f)),
                              static_cast<std::uint64_t>(slot.height * h)};
        }
    }
    return std::nullopt;
}

std::optional<WindowRect> minimal(std::string_view window, float w, float h, float top) {
    const float right = std::min(side(0.22f, w), w);
    const std::array<Column, 2> columns = {{{0.0f, w - right, minimal_main}, {w - right, right, minimal_side}}};
    return find(columns, window, h, top);
}

std::optional<WindowRect> creator(std::string_view window, float w, float h, float top) {
    const float left = side(0.18f, w);
    const float right = side(0.22f, w);
    if (w - left - right >= min_width) {
        const std::array<Column, 3> columns = {{{0.0f, left, creator_left},
                                                {left, w - left - right, creator_centre},
                                                {w - right, right, creator_right}}};
        return find(columns, window, h, top);
    }
    const float narrow = std::min(side(0.42f, w), w);
    const std::array<Column, 2> columns = {{{0.0f, narrow, narrow_left}, {narrow, w - narrow, narrow_right}}};
    return find(columns, window, h, top);
}

}  // namespace

std::optional<WindowRect> dock_placement(std::string_view layout, std::string_view window, float display_width,
                                         float display_height, float menu_height) {
    const float top = std::max(menu_height, 0.0f);
    const float w = std::max(display_width, 0.0f);
    const float h = std::max(display_height - top, 0.0f);
    if (layout == "Standard Minimal") return minimal(window, w, h, top);
    if (layout == "Creator") return creator(window, w, h, top);
    return std::nullopt;
}

}  // namespace velmar::ui
