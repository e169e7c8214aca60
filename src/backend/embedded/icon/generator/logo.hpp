#pragma once
#include "rgba_image.hpp"

namespace velmar::icon_tool {

// The application's mark: three stacked isometric slabs on a transparent background.
RgbaImage draw_logo(int width, int height);

}  // namespace velmar::icon_tool
