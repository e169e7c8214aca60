/*
 * Builds game objects from a model read from a path, from memory or by the caller. The three entry
 * points differ in how they get the read and in when the animation tasks are made; they share
 * build, which sets up the import steps in one context and lets attach_components make the
 * objects. A refused read gives a null pointer, and the two entry points that do the reading also
 * log the cause.
 */
#include "model_io/import/scene_importer.hpp"

#include "model_io/import/import_context.hpp"
#include "model_io/import/model_read.hpp"

#include <spdlog/spdlog.h>

namespace velmar::modelIO {

namespace {

// Whether the animation tasks are made before or after the components are attached; import_read
// takes the first order, import_from_memory the second.
enum class TaskOrder { TasksFirst, AttachFirst };

std::shared_ptr<engine::IGameObject> build(const aiScene* model, engine::IScene* scene, IMeshCreate* mesh_create,
                                           const TextureMap& textures, backend::MaterialManager& materials,
                                           const TextureLoader& load_texture,
                                           const EmbeddedTextureLoader& load_embedded, TaskOrder order) {
    ImportContext context;
    context.scene = scene;
    context.mesh_create = mesh_create;
    context.materials = &materials;
    context.textures = &textures;
    // The order of these steps matters: the skeleton registry and the node builder come first
    // because later steps are given raw pointers to them. The context is local, so those pointers
    // must not be used once build has returned.
    context.skeletons = std::make_unique<SkeletonRegistry>();
    context.nodes = std::make_unique<NodeTreeBuilder>(model, scene);
    context.animations = std::make_unique<AnimationImporter>(model, context.nodes.get());
    context.meshes = std::make_unique<MeshImporter>(model, mesh_create, context.skeletons.get(), context.nodes.get());
    context.material_step =
        std::make_unique<MaterialImporter>(model, &textures, &materials, load_texture, load_embedded);

    auto make_tasks = [&] {
        for (unsigned a = 0; a < model->mNumAnimations; ++a) {
            // The text from node_name is all that make_tasks is told about the animation; no index
            // goes with it.
            const std::string name = node_name(model->mAnimations[a]->mName);
            spdlog::info("Animation {}", name);
            context.animations->make_tasks(name);
        }
    };
    if (order == TaskOrder::TasksFirst) {
        make_tasks();
        return attach_components(context, model);
    }
    // The root is held while the tasks are made, since it is the result of the import.
    auto root = attach_components(context, model);
    make_tasks();
    return root;
}

}  // namespace

std::shared_ptr<engine::IGameObject> SceneImporter::importer(const std::string& path, engine::IScene* scene,
                                                            IMeshCreate* mesh_create, const TextureMap& textures,
                                                            backend::MaterialManager& materials,
                                                            const TextureLoader& load_texture,
                                                            const EmbeddedTextureLoader& load_embedded) {
    const auto read = ModelRead::from_file(path);
    if (!read->model()) {
        spdlog::error("Import Path {} Cause {}", path, read->refusal());
        return nullptr;
    }
    // The read is passed by reference, so the local must stay alive until the objects are built.
    return import_read(*read, scene, mesh_create, textures, materials, load_texture, load_embedded);
}

std::shared_ptr<engine::IGameObject> SceneImporter::import_read(const ModelRead& read, engine::IScene* scene,
                                                               IMeshCreate* mesh_create, const TextureMap& textures,
                                                               backend::MaterialManager& materials,
                                                               const TextureLoader& load_texture,
                                                               const EmbeddedTextureLoader& load_embedded) {
    // A caller that did its own reading may hand in a refused one; nothing is logged here, and the
    // cause can still be had from the read's refusal.
    if (!read.model()) return nullptr;
    return build(read.model(), scene, mesh_create, textures, materials, load_texture, load_embedded,
                 TaskOrder::TasksFirst);
}

std::shared_ptr<engine::IGameObject> SceneImporter::import_from_memory(gsl::span<std::uint8_t> data,
                                                                      const std::string& hint,
                                                                      engine::IScene* scene,
                                                                      IMeshCreate* mesh_create,
                                                                      const TextureMap& textures,
                                                                      backend::MaterialManager& materials,
                                                                      const TextureLoader& load_texture,
                                                                      const EmbeddedTextureLoader& load_embedded) {
    const auto read = ModelRead::from_memory(data, hint);
    if (!read->model()) {
        // A model in memory has no path, so the hint takes its place in the log.
        spdlog::error("Import Path {} Cause {}", hint, read->refusal());
        return nullptr;
    }
    return build(read->model(), scene, mesh_create, textures, materials, load_texture, load_embedded,
                 TaskOrder::AttachFirst);
}

}  // namespace velmar::modelIO
