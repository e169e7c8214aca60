#pragma once
// Where the windows of the two layouts sit around "Screen Display" without docking: columns over
// the display area below the main menu bar, each a share of the width but never narrower than a
// window needs; on a display too narrow for three such columns "Creator" uses two.
#include "ui/layer/widget_window.hpp"

#include <optional>
#include <string_view>

namespace velmar::ui {

// The place of `window` in `layout` on a display of the given size with a menu bar of the given
// height; none for windows the table does not name or an unknown layout.
std::optional<WindowRect> dock_placement(std::string_view layout, std::string_view window, float display_width,
                                         float display_height, float menu_height);

}  // namespace velmar::ui
