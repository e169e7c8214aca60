#pragma once
// The chroma-key filter: pixels close to the key colour become transparent black. Once the
// settings have stayed put for six frames, a 256 × 256 × 256 table answers each pixel.
#include <array>
#include <cstdint>
#include <vector>

#include "filter_framework/image_filter.hpp"

namespace velmar::v_filter {

using KeyColor = std::array<std::uint8_t, 3>;

class Filter : public ImageFilter {
public:
    // Frames computed directly after which the table is built.
    static constexpr std::int32_t frames_before_table = 5;
    static constexpr std::size_t table_entries = 256u * 256u * 256u;

    Filter();

    void apply(utils::Image& frame) override;

    void set_color(KeyColor color);
    const KeyColor& color() const { return key_color; }
    void set_tolerance(std::uint32_t tolerance);
    std::uint32_t tolerance() const { return tolerance_; }

    // Fills the table from the current settings and prints "Generate LUT".
    void generate_lut();
    bool lut_ready() const { return lut_ready_; }
    std::int32_t direct_frames() const { return direct_frames_; }

    // The keep rule: 1 when a pixel with these colour bytes is kept, 0 when it is cleared.
    float factor(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) const;

private:
    KeyColor key_color{0, 17, 0};
    std::uint32_t tolerance_ = 20;
    std::vector<float> lut;
    bool lut_ready_ = false;
    std::int32_t direct_frames_ = 0;
};

}  // namespace velmar::v_filter
