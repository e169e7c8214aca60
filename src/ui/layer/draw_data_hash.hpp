#pragma once
// A fingerprint of everything a frame's draw data draws: two frames with the same one draw the
// same picture from the same textures.
#include <cstdint>

struct ImDrawData;

namespace velmar::imgui {

std::uint64_t draw_data_hash(const ImDrawData& data);

}  // namespace velmar::imgui
