#include "filter_framework/crop_rect.hpp"

#include "utils/settings/json_number.hpp"

namespace velmar::v_filter {

namespace {

// Frame sizes are compared as signed 32-bit values; sums are formed in 64 bits so that large
// settings cannot overflow.
std::int64_t as_i32(std::uint64_t v) { return static_cast<std::int32_t>(v); }

}  // namespace

bool is_valid_rect(CropPoint top_left, CropSize dimension, const CropFilter& filter) {
    const auto& frame = filter.frame_size();
    if (top_left.x < 0 || top_left.y < 0 || dimension.w < 0 || dimension.h < 0) return false;
    return std::int64_t{top_left.x} + dimension.w <= as_i32(frame.width) &&
           std::int64_t{top_left.y} + dimension.h <= as_i32(frame.height);
}

bool rect_inside_frame(CropPoint top_left, CropSize dimension, const utils::ImgSize& frame) {
    if (top_left.x < 0 || top_left.y < 0 || dimension.w < 1 || dimension.h < 1) return false;
    return static_cast<std::uint64_t>(std::int64_t{top_left.x} + dimension.w) <= frame.width &&
           static_cast<std::uint64_t>(std::int64_t{top_left.y} + dimension.h) <= frame.height;
}

nlohmann::json crop_to_json(const CropFilter& filter) {
    return nlohmann::json{{"Top_Left_x", filter.top_left.x},
                          {"Top_Left_y", filter.top_left.y},
                          {"Crop_Dim_x", filter.dimension.w},
                          {"Crop_Dim_y", filter.dimension.h}};
}

void crop_from_json(const nlohmann::json& value, CropFilter& filter) {
    filter.top_left.x = utils::json_number<std::int32_t>(value, "Top_Left_x");
    filter.top_left.y = utils::json_number<std::int32_t>(value, "Top_Left_y");
    filter.dimension.w = utils::json_number<std::int32_t>(value, "Crop_Dim_x");
    filter.dimension.h = utils::json_number<std::int32_t>(value, "Crop_Dim_y");
}

void edit_top_left(CropFilter& filter, CropRect& local, CropPoint value) {
    local.top_left = value;
    if (is_valid_rect(local.top_left, local.dimension, filter)) filter.top_left = local.top_left;
}

void edit_dimension(CropFilter& filter, CropRect& local, CropSize value) {
    local.dimension = value;
    if (is_valid_rect(local.top_left, local.dimension, filter)) filter.dimension = local.dimension;
}

void full_width(CropFilter& filter, const CropRect& local) {
    if (!is_valid_rect(local.top_left, local.dimension, filter)) return;
    filter.top_left.x = 0;
    filter.dimension.w = static_cast<std::int32_t>(filter.frame_size().width);
}

void full_height(CropFilter& filter, const CropRect& local) {
    if (!is_valid_rect(local.top_left, local.dimension, filter)) return;
    filter.top_left.y = 0;
    filter.dimension.h = static_cast<std::int32_t>(filter.frame_size().height);
}

}  // namespace velmar::v_filter
