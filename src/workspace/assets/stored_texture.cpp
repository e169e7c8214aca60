/*
 * Loads the image files named by a texture entry and makes one texture from them. The images keep
 * the order of the entry, which decides their use: a 2D texture takes the first, a cube map takes
 * them as faces 0 to 5. In both cases the first image's metadata describes the texture to be made.
 */
#include "workspace/assets/stored_texture.hpp"

#include "utils/images/image_codec.hpp"

#include <fmt/format.h>

#include <stdexcept>

namespace velmar::workspace {

std::vector<utils::Image> load_texture_images(const nlohmann::json& texture, const std::filesystem::path& folder) {
    std::vector<utils::Image> images;
    for (const auto& entry : texture.at("Images")) {
        const auto path = (folder / std::filesystem::path(entry.get<std::string>())).string();
        try {
            images.push_back(utils::load_image_file_rgba(path));
        } catch (const utils::ImageDecodeError& e) {
            // The decoder's error is replaced by one that names the file, as an entry can list
            // several.
            throw std::runtime_error(fmt::format("Texture Image Not Loaded {}: {}", path, e.reason()));
        }
    }
    return images;
}

TextureHandle make_stored_texture(std::vector<utils::Image>& images, StoredTextureInfo& info,
                                  const TextureFactory& make_texture) {
    if (images.empty()) throw std::out_of_range("invalid vector subscript");
    backend::TextureCreateDesc desc;
    desc.meta = images[0].meta;
    if (!info.cube_map) {
        desc.mip_maps = info.mip_maps;
        auto texture = std::dynamic_pointer_cast<backend::ITexture2DWrap>(make_texture(info.name, desc));
        if (!texture) throw std::runtime_error("Texture Creation Failed");
        texture->update(images[0]);
        return texture;
    }
    if (images.size() != 6) return nullptr;
    // info is the caller's object, so the caller sees that mip maps were turned off.
    info.mip_maps = false;
    desc.target = backend::texture::target_type::cube_map;
    auto texture = std::dynamic_pointer_cast<backend::ITextureCubeMapWrap>(make_texture(info.name, desc));
    if (!texture) throw std::runtime_error("Texture Creation Failed");
    std::array<utils::Image, 6> faces;
    // The images are moved out, so the caller's vector still has six elements but no longer owns
    // their pixels.
    for (std::size_t i = 0; i < faces.size(); ++i) faces[i] = std::move(images[i]);
    texture->update(faces);
    return texture;
}

}  // namespace velmar::workspace
