#include "backend/embedded/icon/window_icon.hpp"

#include <cstddef>

namespace velmar::backend {

// Defined in the source file that the icon generator writes at build time.
extern const unsigned char window_icon_png[];
extern const std::size_t window_icon_png_size;

std::string embedded_window_icon() {
    return std::string(reinterpret_cast<const char*>(window_icon_png), window_icon_png_size);
}

}  // namespace velmar::backend
