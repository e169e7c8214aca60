/*
 * Finishes the imported objects by naming them and hanging meshes, skeletons and materials on
 * those whose node has meshes. It reads the results of the mesh, skeleton, node and material steps
 * from the context, so those must be in place first. Everything for one node is gathered into
 * local lists, then stored in its components.
 */
#include "model_io/import/import_context.hpp"

#include "engine/components/graphics_component.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/components/skeleton_component.hpp"
#include "model_io/import/importer_logger.hpp"

#include <spdlog/spdlog.h>

namespace velmar::modelIO {

namespace {

void attach_meshes(ImportContext& context, const aiScene* model, const aiNode* node, engine::IGameObject& object) {
    // Added before any mesh is looked at, so a node whose meshes were all left out still has both
    // components, with an empty mesh list.
    object.add_component(std::make_shared<engine::MeshComponent>());
    object.add_component(std::make_shared<engine::GraphicsComponent>());
    std::vector<std::weak_ptr<backend::Material>> materials;
    std::vector<engine::SkeletonEntry> skeletons;
    auto meshes = std::make_shared<engine::MeshComponent::MeshList>();
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        // A node holds indices into the scene's mesh array, not meshes of its own, so several
        // nodes may refer to the same mesh.
        const aiMesh* mesh = model->mMeshes[node->mMeshes[i]];
        const std::string name = node_name(mesh->mName);
        spdlog::debug("{}", name);
        // Left out by the mesh step (logged there).
        if (!context.meshes->contains(name)) continue;
        // Bones alone are not enough: without a registry entry for this mesh name, the mesh is
        // attached with no skeleton.
        if (mesh->mBones && mesh->mNumBones > 0) {
            if (const auto* entry = context.skeletons->find_by_mesh(name)) {
                spdlog::debug("Bones Present for Mesh {}", name);
                skeletons.push_back(*entry);
            }
        }
        // An index the material step never stored throws out_of_range from here and ends the
        // import step; the branch below deals with a stored material that has since been released.
        auto material = context.material_step->material(mesh->mMaterialIndex);
        if (!material.expired()) {
            materials.push_back(std::move(material));
        } else {
            importer_logger()->error("no material for mesh {} at index {}", name, mesh->mMaterialIndex);
        }
        // Reached after a missing material too, so such a mesh is still attached.
        meshes->push_back(context.meshes->mesh_by_name(name));
    }
    auto log = importer_logger();
    if (auto mesh_component = engine::component_of<engine::MeshComponent>(object)) {
        mesh_component->meshes = meshes;
        log->debug("igame_node {} has meshcomponent", object.name());
        log->debug("igame_node mesh size {}", mesh_component->meshes->size());
        for (const auto& m : *mesh_component->meshes) log->debug("igame_node {} mesh id: {} ", object.name(), m->id());
    }
    if (engine::component_of<engine::GraphicsComponent>(object)) log->debug("igame_node {} has graphicscomponent", object.name());
    // Skeleton and material components are added only when there is something to put in them, so
    // code reading an object must allow for their absence.
    if (!skeletons.empty()) {
        object.add_component(std::make_shared<engine::SkeletonComponent>());
        auto& list = engine::component_of<engine::SkeletonComponent>(object)->bones;
        for (auto& entry : skeletons) list.push_back(std::move(entry));
    }
    if (!materials.empty()) {
        object.add_component(std::make_shared<engine::MaterialComponent>());
        auto& list = engine::component_of<engine::MaterialComponent>(object)->materials;
        list.insert(list.end(), materials.begin(), materials.end());
        log->debug("igame_node {} has materialcomponent", object.name());
        log->debug("igame_node material size {}", list.size());
    }
}

}  // namespace

std::shared_ptr<engine::IGameObject> attach_components(ImportContext& context, const aiScene* model) {
    const auto& nodes = context.nodes->nodes();
    const auto& objects = context.nodes->objects();
    auto node = nodes.begin();
    auto object = objects.begin();
    // Nodes and objects are walked side by side, each node being taken to belong to the object at
    // the same position; the order of both containers must agree.
    for (; node != nodes.end() && object != objects.end(); ++node, ++object) {
        if (!object->first.empty()) {
            object->second->set_name(object->first);
        } else {
            // The counter lives in the context, so numbering runs on across the whole import: the
            // first two unnamed nodes become "Node 0" and "Node 1".
            object->second->set_name("Node " + std::to_string(context.unnamed_nodes++));
        }
        if (node->second->mNumMeshes > 0) attach_meshes(context, model, node->second, *object->second);
    }
    return context.nodes->root_object();
}

}  // namespace velmar::modelIO
