#pragma once
// The chroma-key filter: pixels close to the key colour become transparent black. The keep rule
// is computed per pixel, without branches, so any settings apply from the next frame and cost
// no memory or build time.
#include <array>
#include <cstdint>

#include "filter_framework/image_filter.hpp"

namespace velmar::v_filter {

using KeyColor = std::array<std::uint8_t, 3>;

class Filter : public ImageFilter {
public:
    void apply(utils::Image& frame) override;

    void set_color(KeyColor color) { key_color = color; }
    const KeyColor& color() const { return key_color; }
    void set_tolerance(std::uint32_t tolerance) { tolerance_ = tolerance; }
    std::uint32_t tolerance() const { return tolerance_; }

    // The keep rule: 1 when a pixel with these colour bytes is kept, 0 when it is cleared.
    float factor(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) const;

private:
    KeyColor key_color{0, 17, 0};
    std::uint32_t tolerance_ = 20;
};

}  // namespace velmar::v_filter
