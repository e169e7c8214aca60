#pragma once
// One material per model material, with its colours, shininess and textures.
#include "backend/wrappers/material.hpp"
#include "backend/passes/material_manager.hpp"
#include "backend/core/texture_handles.hpp"

#include <assimp/material.h>
#include <assimp/scene.h>
#include <assimp/texture.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace velmar::modelIO {

using TextureMap = std::map<std::shared_ptr<backend::ITexture2DWrap>, std::string>;
using TextureLoader = std::function<std::shared_ptr<backend::ITexture2DWrap>(std::string_view)>;
// Asked for a texture that the model holds itself, with the path under which a material names it.
using EmbeddedTextureLoader =
    std::function<std::shared_ptr<backend::ITexture2DWrap>(std::string_view, const aiTexture&)>;

class MaterialImporter {
public:
    MaterialImporter(const aiScene* model, const TextureMap* textures, backend::MaterialManager* materials,
                     TextureLoader load_texture, EmbeddedTextureLoader load_embedded = {});

    // std::out_of_range when the index has no material.
    std::weak_ptr<backend::Material> material(std::uint32_t index) const;

private:
    std::shared_ptr<backend::ITexture2DWrap> find_texture(const aiMaterial* material, aiTextureType type,
                                                          unsigned index) const;

    const aiScene* model_;
    const TextureMap* textures_;
    backend::MaterialManager* materials_;
    std::map<std::uint32_t, std::weak_ptr<backend::Material>> by_index_;
    TextureLoader load_texture_;
    EmbeddedTextureLoader load_embedded_;
};

}  // namespace velmar::modelIO
