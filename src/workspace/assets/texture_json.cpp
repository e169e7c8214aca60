/*
 * Turns one JSON texture entry into a texture held in texture_. When "store_image" is present and
 * false, an empty texture is made from the size and format in the entry. When it is true or
 * absent, the image files under folder_ are loaded and supply the size and format instead. Both
 * ways create the texture through resources_.
 */
#include "workspace/assets/texture_json.hpp"

#include "utils/logging/app_logger.hpp"
#include "workspace/json/json_values.hpp"
#include "workspace/assets/stored_texture.hpp"

#include <stdexcept>

namespace velmar::workspace {

namespace {

// Sizes beyond this are no texture a device makes; they would only overflow the row steps.
constexpr std::uint64_t max_side = 1U << 16;

// Bounds a width or height by max_side, so both are limited before they reach an image
// description.
std::uint64_t side(const nlohmann::json& value) { return json_size(value, max_side, "Texture Side"); }

}  // namespace

void TextureDeserializer::from_json(const nlohmann::json& value) {
    StoredTextureInfo info;
    info.name = value.at("name").get<std::string>();
    info.mip_maps = value.at("GenerateMipMap").get<bool>();
    const auto& target = value.at("TargetType");
    // A value that is not a string, or is another string, selects a 2D texture and raises no
    // error.
    info.cube_map = target.is_string() && target.get_ref<const std::string&>() == "cube_map";

    if (value.contains("store_image")) {
        const bool stored = value.at("store_image").get<bool>();
        const auto width = side(value.at("width"));
        const auto height = side(value.at("height"));
        (void)json_size(value.at("step"), max_side * 16, "Texture Step");
        // Checked for stored images too, although only an empty texture uses the value: 1 gives
        // RGBA8 and 2 gives D16.
        const auto pix_type = json_u32(value.at("pix_type"));
        if (pix_type != 1 && pix_type != 2) {
            utils::app_logger()->error("Unhandled Index");
            throw std::invalid_argument("Unhandled Index");
        }
        if (!stored) {
            backend::TextureCreateDesc desc;
            desc.mip_maps = info.mip_maps;
            desc.meta = utils::ImageMetaData({width, height}, pix_type == 1 ? utils::pixel::RGBA8 : utils::pixel::D16);
            desc.target = info.cube_map ? backend::texture::target_type::cube_map
                                        : backend::texture::target_type::texture_2d;
            texture_ = resources_.create_texture(info.name, desc);
            return;
        }
    }

    auto images = load_texture_images(value, folder_);
    // The lambda lets make_stored_texture create through resources_ without knowing that
    // interface.
    texture_ = make_stored_texture(images, info, [this](const std::string& name, const backend::TextureCreateDesc& desc) {
        return resources_.create_texture(name, desc);
    });
}

}  // namespace velmar::workspace
