#pragma once
// Turns a 3D model file (or one held in memory) into a tree of game objects in a scene.
#include "backend/passes/material_manager.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "model_io/import/material_importer.hpp"
#include "model_io/import/mesh_create.hpp"

#include <gsl/span>

#include <cstdint>
#include <memory>
#include <string>

namespace velmar::modelIO {

// Triangulate, GenNormals and FlipUVs.
inline constexpr unsigned import_flags = 0x800028;

class ModelRead;

class SceneImporter {
public:
    // The object of the model's root node; empty when the model cannot be read. Textures that the
    // map does not hold come from `load_texture` (files) or `load_embedded` (inside the model).
    static std::shared_ptr<engine::IGameObject> importer(const std::string& path, engine::IScene* scene,
                                                         IMeshCreate* mesh_create, const TextureMap& textures,
                                                         backend::MaterialManager& materials,
                                                         const TextureLoader& load_texture,
                                                         const EmbeddedTextureLoader& load_embedded = {});

    // The same for a model read already (ModelRead, on any thread); empty when it was refused.
    static std::shared_ptr<engine::IGameObject> import_read(const ModelRead& read, engine::IScene* scene,
                                                            IMeshCreate* mesh_create, const TextureMap& textures,
                                                            backend::MaterialManager& materials,
                                                            const TextureLoader& load_texture,
                                                            const EmbeddedTextureLoader& load_embedded = {});

    static std::shared_ptr<engine::IGameObject> import_from_memory(gsl::span<std::uint8_t> data,
                                                                   const std::string& hint, engine::IScene* scene,
                                                                   IMeshCreate* mesh_create,
                                                                   const TextureMap& textures,
                                                                   backend::MaterialManager& materials,
                                                                   const TextureLoader& load_texture,
                                                                   const EmbeddedTextureLoader& load_embedded = {});
};

}  // namespace velmar::modelIO
