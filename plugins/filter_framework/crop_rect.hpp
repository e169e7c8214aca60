#pragma once
// The rectangle both crop filters keep, its checks, its JSON and its free-edit controls.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>

#include "filter_framework/filter_json.hpp"
#include "filter_framework/image_filter.hpp"
#include "utils/images/image_meta.hpp"

namespace velmar::v_filter {

struct CropPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const CropPoint&) const = default;
};

struct CropSize {
    std::int32_t w = 0;
    std::int32_t h = 0;
    bool operator==(const CropSize&) const = default;
};

// A top-left and a dimension; also the crop panels' rectangle presets.
struct CropRect {
    CropPoint top_left;
    CropSize dimension;
    bool operator==(const CropRect&) const = default;
};

// The state both crop filters share. Panels and deserializers write the rectangle directly;
// the frame size changes only when a frame is applied.
class CropFilter : public ImageFilter {
public:
    CropPoint top_left{0, 0};
    CropSize dimension{100, 100};

    // Width and height of the last RGBA8 frame given to apply; (0, 0) until then.
    const utils::ImgSize& frame_size() const { return frame_size_; }

protected:
    utils::ImgSize frame_size_{};
};

// The panels' test before a rectangle is written to a filter: no negative value, and the
// rectangle within the filter's last frame size.
bool is_valid_rect(CropPoint top_left, CropSize dimension, const CropFilter& filter);

// The filters' test before they touch a frame: a non-empty rectangle wholly inside it.
bool rect_inside_frame(CropPoint top_left, CropSize dimension, const utils::ImgSize& frame);

// {"Top_Left_x", "Top_Left_y", "Crop_Dim_x", "Crop_Dim_y"}.
nlohmann::json crop_to_json(const CropFilter& filter);
// Reads the four keys into `filter` (no range test); throws as utils::json_number does.
void crop_from_json(const nlohmann::json& value, CropFilter& filter);

// The free-edit controls of the "Custom" preset: "Top Left" and "Dimension" drag fields on
// `local`, then "Full Width" and "Full Height". Accepted edits go straight into `filter`.
void draw_custom_rect_controls(CropFilter& filter, CropRect& local);

// What the controls do once a field changed or a button was pressed.
void edit_top_left(CropFilter& filter, CropRect& local, CropPoint value);
void edit_dimension(CropFilter& filter, CropRect& local, CropSize value);
void full_width(CropFilter& filter, const CropRect& local);
void full_height(CropFilter& filter, const CropRect& local);

class CropSerializer : public IFilterSerializer {
public:
    nlohmann::json to_json() override {
        return filter ? crop_to_json(*static_cast<const CropFilter*>(filter)) : nlohmann::json();
    }
};

// The filter is put in place only once every key has been read.
template <class F>
class TCropDeserializer : public IFilterDeserializer {
public:
    void from_json(const nlohmann::json& value) override {
        auto built = std::make_unique<F>();
        crop_from_json(value, *built);
        filter = std::move(built);
    }
};

}  // namespace velmar::v_filter
