#include "filter_framework/rgba8_frame.hpp"

#include <limits>

namespace velmar::v_filter {

bool is_rgba8(const utils::Image& frame) { return frame.meta.format == utils::pixel::RGBA8; }

std::optional<std::uint64_t> usable_row_step(const utils::Image& frame, std::uint64_t step,
                                             std::uint64_t row_bytes) {
    const std::uint64_t height = frame.meta.size.height;
    if (height == 0) return step;
    if (step < row_bytes) return std::nullopt;
    // The last row needs only its own bytes, the ones before it a whole step each.
    if ((height - 1) > (std::numeric_limits<std::uint64_t>::max() - row_bytes) / (step ? step : 1)) {
        return std::nullopt;
    }
    if ((height - 1) * step + row_bytes > frame.data.size()) return std::nullopt;
    return step;
}

}  // namespace velmar::v_filter
