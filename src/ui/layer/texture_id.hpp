#pragma once
// Dear ImGui's texture ids are the device's texture ids: the layer binds each command's texture
// by the id it carries, so any texture of the device can be drawn with ImGui::Image.
#include "backend/core/texture_types.hpp"

#include <imgui.h>

#include <cstdint>

namespace velmar::imgui {

inline ImTextureID texture_id(const backend::Texture& texture) {
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture.id));
}

inline std::uint32_t device_texture_id(ImTextureID id) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(id));
}

}  // namespace velmar::imgui
