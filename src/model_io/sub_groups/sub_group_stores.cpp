#include "model_io/sub_groups/sub_group_stores.hpp"

#include "backend/binders/render_records.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/components/skybox_component.hpp"

#include <deque>

namespace velmar::engine::sub_group {

namespace {

void add_material(SubGroupStores& stores, const std::shared_ptr<backend::Material>& material) {
    stores.materials->add(material);
    for (const auto& texture :
         {material->get_ambient_tex(), material->get_diffuse_tex(), material->get_specular_tex()}) {
        if (texture && *texture) stores.textures->add(*texture);
    }
}

}  // namespace

SubGroupStores::SubGroupStores()
    : meshes(std::make_unique<MeshStore>()),
      textures(std::make_unique<TextureStore>()),
      samplers(std::make_unique<SamplerStore>()),
      materials(std::make_unique<MaterialStore>()),
      components(std::make_unique<ComponentStore>()),
      objects(std::make_unique<ObjStore>()) {}

SubGroupStores collect_sub_group(const std::vector<std::shared_ptr<IGameObject>>& objects) {
    SubGroupStores stores;
    std::deque<std::shared_ptr<IGameObject>> queue(objects.begin(), objects.end());
    while (!queue.empty()) {
        const auto object = std::move(queue.front());
        queue.pop_front();
        if (!object) continue;
        stores.objects->add(object);

        if (const auto meshes = component_of<MeshComponent>(*object); meshes && meshes->meshes) {
            for (const auto& mesh : *meshes->meshes) {
                if (mesh) stores.meshes->add(mesh);
            }
        }
        if (const auto materials = component_of<MaterialComponent>(*object)) {
            for (const auto& reference : materials->materials) {
                if (const auto material = reference.lock()) add_material(stores, material);
            }
        }
        if (const auto skybox = component_of<SkyboxComponent>(*object)) {
            if (const auto texture = skybox->skybox().texture) stores.textures->add(texture);
        }
        for (const auto& [type, component] : object->components()) stores.components->add({type, component});
        for (auto& child : object->children()) queue.push_back(std::move(child));
    }
    return stores;
}

}  // namespace velmar::engine::sub_group
