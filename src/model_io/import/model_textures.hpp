#pragma once
// The textures a model names, read for one import: files beside the model and textures embedded
// in it become 2D textures. A texture that cannot be read is logged and left out, so its material
// stays untextured.
#include "backend/system/render_backend.hpp"
#include "backend/core/texture_handles.hpp"
#include "model_io/import/material_importer.hpp"

#include <assimp/texture.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::modelIO {

using TextureSink = std::function<void(const std::shared_ptr<backend::ITextureWrapper>&)>;

class ModelTextures {
public:
    ModelTextures(const std::filesystem::path& model_file, backend::RenderBackend& backend);

    // A path as the model writes it: relative to the model's folder (either slash), or absolute;
    // a file not found there is looked for by its name in the model's folder.
    std::shared_ptr<backend::ITexture2DWrap> load_file(std::string_view path);
    // Compressed bytes (PNG, JPEG, ...) or raw texels, as the model holds them.
    std::shared_ptr<backend::ITexture2DWrap> load_embedded(std::string_view path, const aiTexture& texture);

    TextureLoader file_loader();
    EmbeddedTextureLoader embedded_loader();

    // Every texture read so far, once each.
    std::vector<std::shared_ptr<backend::ITexture2DWrap>> textures() const;

private:
    std::shared_ptr<backend::ITexture2DWrap> make(const std::string& name, const utils::Image& image);

    std::filesystem::path folder_;
    backend::RenderBackend& backend_;
    // Materials sharing one texture share one texture handle; a failed read is not tried again.
    std::map<std::string, std::shared_ptr<backend::ITexture2DWrap>, std::less<>> loaded_;
};

// The texels of an embedded texture as an RGBA8 image, rows top first. Throws
// utils::ImageDecodeError for bytes that do not decode, std::invalid_argument for an empty one.
utils::Image embedded_texture_image(const aiTexture& texture);

}  // namespace velmar::modelIO
