/*
 * Turns five component kinds into JSON and back, replacing meshes, materials and skybox textures
 * with ids in the shared stores. `create_sub_group_serializers` registers one serializer per
 * component type, and `link_stores` then points them all at one set of stores. Linking must come
 * before a mesh, material or skybox component is handled, as their serializers reach the stores
 * through checked accessors. Writing adds the resources it meets to the stores; reading expects
 * them to be there already.
 */
#include "model_io/sub_groups/sub_group_serializers.hpp"

#include "backend/binders/render_records.hpp"
#include "model_io/sub_groups/sub_group_log.hpp"
#include "workspace/json/json_values.hpp"
#include "workspace/objects/standard_serializers.hpp"

#include <stdexcept>

namespace velmar::engine::sub_group {

namespace {

using nlohmann::json;

// Appends the id of every live handle to `key`, adding the handle to the store first; stays null
// when there is none.
template <class Store, class Handles, class Lock>
json store_ids(Store& store, const Handles& handles, const char* key, Lock lock) {
    // Starts as null and becomes an object at the first id: live items stored as 0 and 2 give
    // {"meshes": [0, 2]} for the key "meshes".
    json value;
    for (const auto& handle : handles) {
        const auto item = lock(handle);
        // An empty or expired handle is dropped, so later ids move up in the list and positions
        // are not kept.
        if (!item) continue;
        store.add(item);
        if (const auto id = store.id_of(item)) value[key].push_back(*id);
    }
    return value;
}

// The numbers under `key` as store entries; other entries are skipped, an id the store lacks throws.
template <class Store, class Take>
void stored_entries(const Store& store, const json& value, const char* key, Take take) {
    // Null is what `store_ids` gives for no handles, so it reads back as an empty list and not as
    // an error.
    if (!value.is_object()) return;
    const auto found = value.find(key);
    if (found == value.end()) return;
    for (const auto& entry : *found) {
        if (entry.is_number()) take(store.at(workspace::json_i64(entry)));
    }
}

}  // namespace

// Plain pointers are kept, so the stores must outlive the serializer's use of them. Linking again
// replaces the earlier set.
void IComponentSerializer::link_stores(SubGroupStores& stores) {
    components_ = stores.components.get();
    meshes_ = stores.meshes.get();
    textures_ = stores.textures.get();
    samplers_ = stores.samplers.get();
    materials_ = stores.materials.get();
}

namespace {
template <class Store>
Store& linked(Store* store) {
    // Using a store before linking ends in this exception instead of a null dereference.
    if (store == nullptr) throw std::logic_error("Sub Group Stores Not Linked");
    return *store;
}
}  // namespace

ComponentStore& IComponentSerializer::components() const { return linked(components_); }
MeshStore& IComponentSerializer::meshes() const { return linked(meshes_); }
TextureStore& IComponentSerializer::textures() const { return linked(textures_); }
SamplerStore& IComponentSerializer::samplers() const { return linked(samplers_); }
MaterialStore& IComponentSerializer::materials() const { return linked(materials_); }

// The workspace writes and reads a transform the same way.
json TranslationLoaderSaver::write(const std::shared_ptr<TranslationComponent>& component) {
    return workspace::TranslationLoaderSaver().write(component);
}

std::shared_ptr<TranslationComponent> TranslationLoaderSaver::read(const json& value) {
    return workspace::TranslationLoaderSaver().read(value);
}

json GraphicsLoaderSaver::write(const std::shared_ptr<GraphicsComponent>& component) {
    return {{"Enable", component->enabled()}};
}

std::shared_ptr<GraphicsComponent> GraphicsLoaderSaver::read(const json& value) {
    // The library's own errors: operator[] on anything but an object (or null), then the type.
    json probe = value;
    // The copy matters: on a const object, operator[] with an absent key is undefined, while here
    // it inserts null and the conversion to bool throws.
    const bool enabled = probe["Enable"].get<bool>();
    auto component = std::make_shared<GraphicsComponent>();
    component->set_enabled(enabled);
    return component;
}

json MeshLoaderSaver::write(const std::shared_ptr<MeshComponent>& component) {
    // A component without a list is written as null, yet `read` always makes a list, so it comes
    // back with an empty one.
    if (!component->meshes) return nullptr;
    return store_ids(meshes(), *component->meshes, "meshes", [](const auto& mesh) { return mesh; });
}

std::shared_ptr<MeshComponent> MeshLoaderSaver::read(const json& value) {
    auto component = std::make_shared<MeshComponent>();
    component->meshes = std::make_shared<MeshComponent::MeshList>();
    stored_entries(meshes(), value, "meshes", [&](const auto& mesh) { component->meshes->push_back(mesh); });
    return component;
}

json MaterialLoaderSaver::write(const std::shared_ptr<MaterialComponent>& component) {
    // Materials are held weakly; one that has expired by now is left out of the list.
    return store_ids(materials(), component->materials, "materials", [](const auto& ref) { return ref.lock(); });
}

std::shared_ptr<MaterialComponent> MaterialLoaderSaver::read(const json& value) {
    auto component = std::make_shared<MaterialComponent>();
    stored_entries(materials(), value, "materials",
                   [&](const auto& material) { component->materials.push_back(material); });
    return component;
}

json SkyBoxLoaderSaver::write(const std::shared_ptr<SkyboxComponent>& component) {
    const auto texture = component->skybox().texture;
    if (!texture) {
        sub_group_logger()->warn("SkyBox Data Not added");
        return nullptr;
    }
    // Added first so that the lookup on the next line finds an id to dereference.
    textures().add(texture);
    return {{"SkyBox", *textures().id_of(texture)}};
}

std::shared_ptr<SkyboxComponent> SkyBoxLoaderSaver::read(const json& value) {
    // Null means no component results, for instance from the null that `write` gives when there is
    // no texture.
    if (!value.is_object() || !value.contains("SkyBox")) return nullptr;
    const auto& texture = textures().at(workspace::json_i64(value["SkyBox"]));
    // The id may name any stored texture, so the kind is checked before a skybox is built on it.
    if (!texture->is_cube_map()) {
        sub_group_log_error("Sky Box Texture not Cube Map");
        return nullptr;
    }
    return std::make_shared<SkyboxComponent>(texture);
}

namespace {

template <class Component, class Serializer>
void add_serializer(CompSerializerQuery& query) {
    std::unique_ptr<IComponentSerializer> serializer = std::make_unique<Serializer>();
    // Registered under the component's type, by which writing finds it; reading goes by the
    // serializer's name instead, through `find_by_name`.
    query.register_serializer(serializer, typeid(Component));
}

}  // namespace

std::unique_ptr<CompSerializerQuery> create_sub_group_serializers() {
    return std::make_unique<CompSerializerQuery>([](CompSerializerQuery& query) {
        add_serializer<TranslationComponent, TranslationLoaderSaver>(query);
        add_serializer<GraphicsComponent, GraphicsLoaderSaver>(query);
        add_serializer<MeshComponent, MeshLoaderSaver>(query);
        add_serializer<MaterialComponent, MaterialLoaderSaver>(query);
        add_serializer<SkyboxComponent, SkyBoxLoaderSaver>(query);
    });
}

// A linear search returning the first match. Null for an unknown name is an expected result, which
// the component reader turns into an empty place.
IComponentSerializer* find_by_name(ICompSerializerQuery& serializers, std::string_view name) {
    for (auto* serializer : serializers.serializers()) {
        if (serializer->name() == name) return serializer;
    }
    return nullptr;
}

void link_stores(ICompSerializerQuery& serializers, SubGroupStores& stores) {
    // Covers the serializers registered at this moment; one added later stays unlinked until this
    // runs again.
    for (auto* serializer : serializers.serializers()) serializer->link_stores(stores);
}

}  // namespace velmar::engine::sub_group
