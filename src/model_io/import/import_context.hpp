#pragma once
// The pieces of one import, made in the order of its steps.
#include "model_io/import/animation_importer.hpp"
#include "model_io/import/material_importer.hpp"
#include "model_io/import/mesh_importer.hpp"
#include "model_io/import/node_tree_builder.hpp"
#include "model_io/import/skeleton_registry.hpp"

#include <cstdint>
#include <memory>

namespace velmar::modelIO {

struct ImportContext {
    engine::IScene* scene = nullptr;
    IMeshCreate* mesh_create = nullptr;
    backend::MaterialManager* materials = nullptr;
    const TextureMap* textures = nullptr;
    std::unique_ptr<SkeletonRegistry> skeletons;
    std::unique_ptr<MeshImporter> meshes;
    std::unique_ptr<NodeTreeBuilder> nodes;
    std::unique_ptr<AnimationImporter> animations;
    std::unique_ptr<MaterialImporter> material_step;
    std::uint32_t unnamed_nodes = 0;
};

// Final names and the mesh, graphics, skeleton and material components of every node; returns
// the root object.
std::shared_ptr<engine::IGameObject> attach_components(ImportContext& context, const aiScene* model);

}  // namespace velmar::modelIO
