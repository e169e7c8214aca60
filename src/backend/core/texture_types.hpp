#pragma once
// Texture descriptions and the texture record that the texture manager hands out.
#include "utils/images/image_meta.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmar::backend {

namespace texture {

enum class target_type : std::uint32_t {
    texture_2d = 0,  // one array slice
    cube_map = 1,    // six array slices
};

// Base-2 logarithm of the sample count.
enum class sample_bits : std::uint32_t {
    x1 = 0,
    x2 = 1,
    x4 = 2,
    x8 = 3,
    x16 = 4,
    x32 = 5,
    x64 = 6,
};

}  // namespace texture

// What a texture is created from.
struct TextureDesc {
    bool mip_maps = false;      // allocate the full mip chain
    utils::ImageMetaData meta;  // size and pixel format of level 0
    texture::target_type target = texture::target_type::texture_2d;
    texture::sample_bits samples = texture::sample_bits::x1;
};
// The name the workspace's texture records know it by.
using TextureCreateDesc = TextureDesc;

struct Texture;

// One mip level of a texture. A view may be kept longer than its texture: it does not keep the
// texture alive, and what it names is reached through texture_of.
struct ImageView {
    std::weak_ptr<Texture> texture;
    std::uint32_t level = 0;
    utils::ImageMetaData meta;  // the level's size, the texture's format
};

// The texture `view` belongs to; std::out_of_range "invalid map<K, T> key" once it is gone.
std::shared_ptr<Texture> texture_of(const ImageView& view);

// A registered GPU texture; the last owner's release removes the registration. Owned by shared
// pointers only: its views refer back to it weakly.
struct Texture : std::enable_shared_from_this<Texture> {
    std::uint32_t id = 0;
    std::uint32_t mip_levels = 0;
    std::string name;
    texture::target_type target = texture::target_type::texture_2d;
    texture::sample_bits samples = texture::sample_bits::x1;
    std::vector<ImageView> views;  // one per mip level, level 0 first
};

}  // namespace velmar::backend
