/*
 * Converts every material of a scene into an engine material while the constructor runs, then
 * serves them by their Assimp index. Colours, shininess and textures are copied when the file
 * gives them, and a property that is absent leaves the new material's own value alone. Textures
 * come from the caller's container first and from the loader callbacks after that.
 */
#include "model_io/import/material_importer.hpp"

#include "model_io/import/importer_logger.hpp"
#include "model_io/import/node_tree_builder.hpp"

#include <stdexcept>

namespace velmar::modelIO {

MaterialImporter::MaterialImporter(const aiScene* model, const TextureMap* textures,
                                   backend::MaterialManager* materials, TextureLoader load_texture,
                                   EmbeddedTextureLoader load_embedded)
    : model_(model),
      textures_(textures),
      materials_(materials),
      load_texture_(std::move(load_texture)),
      load_embedded_(std::move(load_embedded)) {
    auto log = importer_logger();
    for (std::uint32_t i = 0; i < model_->mNumMaterials; ++i) {
        const aiMaterial* source = model_->mMaterials[i];
        const std::string name = node_name(source->GetName());
        // The manager hands out a weak pointer; locking it keeps the material alive while it is
        // filled in. One that could not be locked gets no index entry, so material() throws for
        // it.
        auto target = materials_->create_material("default", name).lock();
        if (!target) continue;

        struct ColorKey {
            const char* key;
            const char* message;
            void (backend::Material::*set)(const backend::Material::Color&);
        };
        // Each row pairs an Assimp key with its setter, so one loop serves all three colours. The
        // setter also identifies the row in the tests below.
        const ColorKey colors[] = {
            {"$clr.ambient", "Material {} Has ambient color", &backend::Material::set_ambient},
            {"$clr.diffuse", "Material {} Has diffuse color", &backend::Material::set_diffuse},
            {"$clr.specular", "Material {} Has specular color", &backend::Material::set_specular},
        };
        bool diffuse_given = false;
        for (const auto& c : colors) {
            aiColor4D color;
            if (aiGetMaterialColor(source, c.key, 0, 0, &color) != aiReturn_SUCCESS) {
                // Physically based models (glTF) keep their colour as the base colour alone.
                if (c.set != &backend::Material::set_diffuse ||
                    aiGetMaterialColor(source, "$clr.base", 0, 0, &color) != aiReturn_SUCCESS) {
                    continue;
                }
                log->debug("Material {} Has base color", name);
            }
            // The format text comes from the table at run time, which fmt's compile-time check
            // does not accept without this wrapper.
            log->debug(fmt::runtime(c.message), name);
            diffuse_given = diffuse_given || c.set == &backend::Material::set_diffuse;
            // The file's own alpha is dropped and every colour is stored opaque.
            const backend::Material::Color value{color.r, color.g, color.b, 1.0f};
            ((*target).*c.set)(value);
            log->debug("color r: {} g: {} b: {} a: {}", value[0], value[1], value[2], value[3]);
        }
        ai_real shininess = 0;
        if (aiGetMaterialFloatArray(source, "$mat.shininess", 0, 0, &shininess, nullptr) == aiReturn_SUCCESS) {
            log->debug("Material {} Has shineness", name);
            target->set_shininess(shininess);
            log->debug("shineness : {}", shininess);
        }
        struct TextureKind {
            aiTextureType type;
            const char* message;
            void (backend::Material::*set)(const backend::Material::TextureHandle&);
        };
        const TextureKind kinds[] = {
            {aiTextureType_DIFFUSE, "Material {} Has diffuse Texture", &backend::Material::set_diffuse_tex},
            {aiTextureType_SPECULAR, "Material {} Has specular Texture", &backend::Material::set_specular_tex},
        };
        for (const auto& k : kinds) {
            for (unsigned t = 0; t < aiGetMaterialTextureCount(source, k.type); ++t) {
                log->debug(fmt::runtime(k.message), name);
                // A texture that cannot be found leaves the material as it was; find_texture has
                // already logged it.
                if (auto texture = find_texture(source, k.type, t)) ((*target).*k.set)(texture);
            }
        }
        // A model that gives its diffuse as a texture alone (glTF 1.0 does) means the texture as it
        // is; the renderer multiplies it by the diffuse colour, which would otherwise be black.
        if (const auto texture = target->get_diffuse_tex(); !diffuse_given && texture && *texture) {
            log->debug("Material {} Has diffuse Texture without color", name);
            target->set_diffuse({1.0f, 1.0f, 1.0f, 1.0f});
        }
        // Keyed by the scene's index, which is what a mesh's mMaterialIndex refers to, so skipped
        // materials do not shift the others.
        by_index_.emplace(i, target);
    }
}

std::weak_ptr<backend::Material> MaterialImporter::material(std::uint32_t index) const {
    auto found = by_index_.find(index);
    if (found == by_index_.end()) throw std::out_of_range("invalid map<K, T> key");
    return found->second;
}

// Tries the supplied textures by exact name, then an image embedded in the model, then the loader
// by path. A null result means the material goes without this texture.
std::shared_ptr<backend::ITexture2DWrap> MaterialImporter::find_texture(const aiMaterial* material,
                                                                        aiTextureType type, unsigned index) const {
    aiString path;
    if (aiGetMaterialTexture(material, type, index, &path) != aiReturn_SUCCESS) return nullptr;
    const std::string text(path.C_Str(), path.length);
    for (const auto& [texture, name] : *textures_) {
        if (name == text) return texture;
    }
    auto log = importer_logger();
    log->warn("Texture {} not found in texture container ", text);
    // "*0" or a file name that the model carries inside itself.
    if (const aiTexture* embedded = model_->GetEmbeddedTexture(text.c_str()); embedded && load_embedded_) {
        if (auto texture = load_embedded_(text, *embedded)) return texture;
        log->warn("Texture {} not found in Assets", text);
        // A failed embedded load ends the search; the path is not tried as a file.
        return nullptr;
    }
    // With no loader given, the earlier warning about the container is the last message for this
    // texture.
    if (!load_texture_) return nullptr;
    if (auto texture = load_texture_(text)) return texture;
    log->warn("Texture {} not found in Assets", text);
    return nullptr;
}

}  // namespace velmar::modelIO
