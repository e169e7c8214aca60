#pragma once
// Textures of the JSON form that keep their pixels in image files of the texture folder.
#include "utils/images/image.hpp"
#include "workspace/assets/texture_records.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <vector>

namespace velmar::workspace {

// The files named by "Images", in order. A file that cannot be decoded fails with
// std::runtime_error "Texture Image Not Loaded {path}: {reason}" rather than giving an empty image.
std::vector<utils::Image> load_texture_images(const nlohmann::json& texture, const std::filesystem::path& folder);

struct StoredTextureInfo {
    std::string name;
    bool cube_map = false;
    bool mip_maps = false;
};

// A 2D texture from the first image, or a cube map (mip maps off) from exactly six; none for a cube
// map with another count. An empty list throws std::out_of_range "invalid vector subscript".
TextureHandle make_stored_texture(std::vector<utils::Image>& images, StoredTextureInfo& info,
                                  const TextureFactory& make_texture);

}  // namespace velmar::workspace
