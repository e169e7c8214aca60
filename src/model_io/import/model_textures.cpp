/*
 * Loads the textures a model refers to and remembers each result under the path exactly as the
 * material wrote it. File and embedded textures take different ways to an RGBA image, but both end
 * in make, which creates the texture and uploads the pixels, and both share one cache. Exceptions
 * on the way are caught and logged, and a null handle is cached in place of the texture.
 */
#include "model_io/import/model_textures.hpp"

#include "model_io/import/importer_logger.hpp"
#include "utils/images/image_codec.hpp"
#include "utils/images/pixel_format.hpp"

#include <algorithm>
#include <stdexcept>

namespace velmar::modelIO {

namespace fs = std::filesystem;

namespace {

fs::path model_path(std::string_view text) {
    std::string path(text);
    // Models written on Windows name their textures with backslashes.
    std::replace(path.begin(), path.end(), '\\', '/');
    constexpr std::string_view scheme = "file://";
    if (path.rfind(scheme, 0) == 0) path.erase(0, scheme.size());
    return fs::path(path);
}

}  // namespace

utils::Image embedded_texture_image(const aiTexture& texture) {
    if (texture.pcData == nullptr || texture.mWidth == 0) throw std::invalid_argument("Embedded Texture Empty");
    // A height of 0 marks a compressed image, so the pointer is read as plain bytes and the size
    // comes from the decoded data.
    if (texture.mHeight == 0) {
        // Compressed: mWidth is the byte count.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(texture.pcData);
        return utils::decode_image_rgba(gsl::span<const std::uint8_t>(bytes, texture.mWidth));
    }
    utils::Image image({texture.mWidth, texture.mHeight}, utils::pixel::RGBA8);
    // Widened before multiplying, so that large sides do not overflow 32 bits.
    const std::size_t count = std::size_t{texture.mWidth} * texture.mHeight;
    for (std::size_t i = 0; i < count; ++i) {
        const aiTexel& texel = texture.pcData[i];
        // Four bytes per pixel: texel 5 starts at byte 20. Channels are copied by name because
        // aiTexel does not keep them in RGBA order in memory.
        auto* out = image.data.data() + i * 4;
        out[0] = texel.r;
        out[1] = texel.g;
        out[2] = texel.b;
        out[3] = texel.a;
    }
    return image;
}

ModelTextures::ModelTextures(const fs::path& model_file, backend::RenderBackend& backend)
    : folder_(model_file.parent_path()), backend_(backend) {}

std::shared_ptr<backend::ITexture2DWrap> ModelTextures::make(const std::string& name, const utils::Image& image) {
    auto texture = backend_.create_texture_2d({name, image.meta});
    // Thrown for the loaders below, which turn it into a warning and a null result.
    if (!texture) throw std::runtime_error("Texture Creation Failed");
    texture->update(image);
    return texture;
}

std::shared_ptr<backend::ITexture2DWrap> ModelTextures::load_file(std::string_view path) {
    // A hit may be null: that path failed before, and the caller gets the same answer without a
    // second warning.
    if (const auto found = loaded_.find(path); found != loaded_.end()) return found->second;
    std::shared_ptr<backend::ITexture2DWrap> texture;
    try {
        auto file = model_path(path);
        if (file.is_relative()) file = folder_ / file;
        // With an error code the test returns false instead of throwing, so an unreadable path
        // also goes on to the fallback. With the model in /m, "maps/wood.png" is tried as
        // /m/maps/wood.png, then as /m/wood.png.
        std::error_code error;
        if (!fs::is_regular_file(file, error)) file = folder_ / model_path(path).filename();
        texture = make(file.filename().string(), utils::load_image_file_rgba(file.string()));
        importer_logger()->info("Texture {} Read from {}", path, file.string());
    } catch (const std::exception& e) {
        importer_logger()->warn("Texture {} Not Read: {}", path, e.what());
    }
    // Stored after success and failure alike; moving this into the try block would have failed
    // paths read again for every material.
    loaded_.emplace(std::string(path), texture);
    return texture;
}

std::shared_ptr<backend::ITexture2DWrap> ModelTextures::load_embedded(std::string_view path,
                                                                      const aiTexture& embedded) {
    if (const auto found = loaded_.find(path); found != loaded_.end()) return found->second;
    std::shared_ptr<backend::ITexture2DWrap> texture;
    try {
        // The embedded file name, cut to its last part, only labels the texture; the cache key
        // remains the material's path.
        const std::string name = embedded.mFilename.length > 0
                                     ? model_path(embedded.mFilename.C_Str()).filename().string()
                                     : std::string(path);
        texture = make(name, embedded_texture_image(embedded));
        importer_logger()->info("Embedded Texture {} Read", path);
    } catch (const std::exception& e) {
        importer_logger()->warn("Embedded Texture {} Not Read: {}", path, e.what());
    }
    loaded_.emplace(std::string(path), texture);
    return texture;
}

std::vector<std::shared_ptr<backend::ITexture2DWrap>> ModelTextures::textures() const {
    std::vector<std::shared_ptr<backend::ITexture2DWrap>> read;
    for (const auto& [path, texture] : loaded_) {
        // Failed reads are in the cache as null and are left out here.
        if (texture) read.push_back(texture);
    }
    return read;
}

TextureLoader ModelTextures::file_loader() {
    // The returned function holds a plain pointer to this object, so it must not be called after
    // the object is gone. The same goes for embedded_loader.
    return [this](std::string_view path) { return load_file(path); };
}

EmbeddedTextureLoader ModelTextures::embedded_loader() {
    return [this](std::string_view path, const aiTexture& texture) { return load_embedded(path, texture); };
}

}  // namespace velmar::modelIO
