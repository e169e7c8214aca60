/*
 * Converts each kind of component to JSON and back, and registers one serializer per component
 * type. Plain values such as positions, light settings and camera planes are written directly,
 * while meshes, materials and sky box textures are written as indices into shared stores. Writing
 * a component can therefore add entries to a store, and reading one expects the store to hold
 * those entries already. Missing keys and wrong types mostly surface as the JSON library's
 * exceptions.
 */
#include "workspace/objects/standard_serializers.hpp"

#include "backend/binders/render_records.hpp"
#include "utils/logging/app_logger.hpp"
#include "workspace/json/json_values.hpp"

#include <typeindex>

namespace velmar::workspace {

namespace {

using nlohmann::json;

json xyz(const glm::vec3& v) { return {{"X", v.x}, {"Y", v.y}, {"Z", v.z}}; }
json xyz(const std::array<float, 3>& v) { return {{"X", v[0]}, {"Y", v[1]}, {"Z", v[2]}}; }

glm::vec3 read_vec3(const json& value) {
    return {value.at("X").get<float>(), value.at("Y").get<float>(), value.at("Z").get<float>()};
}

// The key names are parameters because colours use R, G, B and directions X, Y, Z.
std::array<float, 3> read_array3(const json& value, const char* x, const char* y, const char* z) {
    return {value.at(x).get<float>(), value.at(y).get<float>(), value.at(z).get<float>()};
}

// The library's own message for a boolean where only a number will do.
[[noreturn]] void not_a_number(const json& value) {
    throw std::invalid_argument(std::string("type must be number, but is ") + value.type_name());
}

// Indices of the handles in the store, adding each first; always an array, so an empty list
// reads back.
template <class T, class Store>
json store_indices(Store& store, const std::vector<T>& handles) {
    json indices = json::array();
    for (const auto& handle : handles) {
        // Adding comes first so that index_of can find the handle. Order and repeats are kept: if
        // the store has A at 4 and B at 7, the list A, B, A becomes [4, 7, 4]. A handle the store
        // still gives no index for is left out.
        store.add(handle);
        if (const auto index = store.index_of(handle)) indices.push_back(*index);
    }
    return indices;
}

// Null reads as no handle; non-numeric entries are skipped.
template <class T, class Store>
std::vector<T> stored_handles(Store& store, const json& indices) {
    std::vector<T> handles;
    for (const auto& entry : indices) {
        // A skipped entry leaves no gap: [3, "x", 5] gives two handles, from indices 3 and 5.
        if (!entry.is_number()) continue;
        handles.push_back(store.get(json_u32(entry)));
    }
    return handles;
}

template <class Store>
Store& need(Store* store) {
    // A serializer may be registered with a null store; the error comes only when a component
    // really needs it.
    if (store == nullptr) throw std::runtime_error("No Store");
    return *store;
}

}  // namespace

json TranslationLoaderSaver::write(const std::shared_ptr<engine::TranslationComponent>& component) {
    return {{"translate", xyz(component->translate)}, {"rotate", xyz(component->rotate)}, {"scale", xyz(component->scale)}};
}

// All three vectors are required, each with X, Y and Z; at() throws on a missing one, and the
// half-filled component is dropped with its pointer.
std::shared_ptr<engine::TranslationComponent> TranslationLoaderSaver::read(const json& value) {
    auto component = std::make_shared<engine::TranslationComponent>();
    component->translate = read_vec3(value.at("translate"));
    component->rotate = read_vec3(value.at("rotate"));
    component->scale = read_vec3(value.at("scale"));
    return component;
}

json GraphicsLoaderSaver::write(const std::shared_ptr<engine::GraphicsComponent>&) { return {{"Graphics", true}}; }

// The value is ignored, as the component has no saved state; its presence alone is what is
// restored.
std::shared_ptr<engine::GraphicsComponent> GraphicsLoaderSaver::read(const json&) {
    return std::make_shared<engine::GraphicsComponent>();
}

json MeshLoaderSaver::write(const std::shared_ptr<engine::MeshComponent>& component) {
    // A component without a mesh list is written like one with an empty list. The conditional
    // yields a temporary, which the reference keeps alive to the end of the function.
    const auto& meshes = component->meshes ? *component->meshes : engine::MeshComponent::MeshList{};
    return {{"meshes", store_indices<vosk::MeshHandle>(need(meshes_), meshes)}};
}

std::shared_ptr<engine::MeshComponent> MeshLoaderSaver::read(const json& value) {
    auto component = std::make_shared<engine::MeshComponent>();
    // The list is made before the null test, so a component read from null still has an empty list
    // rather than a null pointer.
    component->meshes = std::make_shared<engine::MeshComponent::MeshList>();
    if (value.is_null()) return component;
    *component->meshes = stored_handles<vosk::MeshHandle>(need(meshes_), value.at("meshes"));
    return component;
}

json MaterialLoaderSaver::write(const std::shared_ptr<engine::MaterialComponent>& component) {
    return {{"materials", store_indices<vosk::MaterialRef>(need(materials_), component->materials)}};
}

std::shared_ptr<engine::MaterialComponent> MaterialLoaderSaver::read(const json& value) {
    auto component = std::make_shared<engine::MaterialComponent>();
    // Tested before the store is asked for, so a null value reads as a component without materials
    // even when there is no store.
    if (value.is_null()) return component;
    component->materials = stored_handles<vosk::MaterialRef>(need(materials_), value.at("materials"));
    return component;
}

json LightLoaderSaver::write(const std::shared_ptr<engine::LightComponent>& light) {
    const auto& color = light->color();
    return {{"Type", light->type()},
            {"Intensity", light->intensity()},
            {"Cutoff", light->cutoff()},
            {"OuterCutoff", light->outer_cutoff()},
            {"ConstantFactor", light->constant_factor()},
            {"LinearFactor", light->linear_factor()},
            {"QuadraticFactor", light->quadratic_factor()},
            {"Color", {{"R", color[0]}, {"G", color[1]}, {"B", color[2]}}},
            {"Direction", xyz(light->direction())},
            {"LightON", light->light_on()},
            {"ShadowEnabled", light->shadow_enabled()}};
}

// Every key that write puts out is required here, so a light with any of them missing throws
// instead of taking a default.
std::shared_ptr<engine::LightComponent> LightLoaderSaver::read(const json& value) {
    auto light = std::make_shared<engine::LightComponent>();
    const auto& type = value.at("Type");
    // Booleans are turned away before the integer conversion, so true is not taken as a light
    // type.
    if (type.is_boolean()) not_a_number(type);
    light->set_type(json_i32(type));
    light->set_intensity(value.at("Intensity").get<float>());
    light->set_cutoff(value.at("Cutoff").get<float>());
    light->set_outer_cutoff(value.at("OuterCutoff").get<float>());
    light->set_constant_factor(value.at("ConstantFactor").get<float>());
    light->set_linear_factor(value.at("LinearFactor").get<float>());
    light->set_quadratic_factor(value.at("QuadraticFactor").get<float>());
    light->set_color(read_array3(value.at("Color"), "R", "G", "B"));
    light->set_direction(read_array3(value.at("Direction"), "X", "Y", "Z"));
    light->set_light_on(value.at("LightON").get<bool>());
    light->set_shadow_enabled(value.at("ShadowEnabled").get<bool>());
    return light;
}

json SkyBoxLoaderSaver::write(const std::shared_ptr<engine::SkyboxComponent>& component) {
    const auto& texture = component->skybox().texture;
    // Asked for before the texture is looked at, so a missing store throws even for a sky box
    // without a texture.
    auto& textures = need(textures_);
    if (texture) textures.add(texture);
    // No texture and a texture without an index end the same way: a warning and a null value,
    // which read turns into no component.
    const auto index = texture ? textures.index_of(texture) : std::nullopt;
    if (!index) {
        utils::app_logger()->warn("SkyBox Data Not added");
        return nullptr;
    }
    return {{"SkyBox", *index}};
}

std::shared_ptr<engine::SkyboxComponent> SkyBoxLoaderSaver::read(const json& value) {
    if (!value.is_object() || !value.contains("SkyBox")) return nullptr;
    auto texture = need(textures_).get(json_u32(value["SkyBox"]));
    // The store hands out textures through a common type, so the cast picks out cube maps. An
    // index that leads to another kind of texture gives no component instead of a wrong one.
    auto cube_map = std::dynamic_pointer_cast<backend::ITextureCubeMapWrap>(texture);
    if (!cube_map) return nullptr;
    return std::make_shared<engine::SkyboxComponent>(cube_map);
}

json CameraLoaderSaver::write(const std::shared_ptr<engine::CameraComponent>& camera) {
    const auto [width, height] = camera->dimension();
    return {{"Width", width}, {"Height", height}, {"Near", camera->near_plane()}, {"Far", camera->far_plane()}};
}

std::shared_ptr<engine::CameraComponent> CameraLoaderSaver::read(const json& value) {
    // All four values are read before the camera is made, so a bad one throws first. The size goes
    // through the constructor, the planes through setters.
    const auto width = json_u32(value.at("Width"));
    const auto height = json_u32(value.at("Height"));
    const auto near_plane = value.at("Near").get<float>();
    const auto far_plane = value.at("Far").get<float>();
    auto camera = std::make_shared<engine::CameraComponent>(width, height);
    camera->set_near_plane(near_plane);
    camera->set_far_plane(far_plane);
    return camera;
}

json ScreenLoaderSaver::write(const std::shared_ptr<engine::ScreenComponent>& screen) {
    const auto [width, height] = screen->size();
    return {{"Width", width}, {"Height", height}, {"Type", screen->screen_type()}};
}

std::shared_ptr<engine::ScreenComponent> ScreenLoaderSaver::read(const json& value) {
    // Unlike the camera's whole-number size, the screen's is read as floats, so a width of 12.5
    // keeps its fraction.
    const auto width = value.at("Width").get<float>();
    const auto height = value.at("Height").get<float>();
    const auto type = json_i32(value.at("Type"));
    auto screen = std::make_shared<engine::ScreenComponent>(width, height);
    screen->set_screen_type(type);
    return screen;
}

// The stores are passed as plain pointers that the serializers hold on to without owning, so they
// have to outlive the registry's use of them. Each pointer may be null as long as no component
// needs that store.
void register_workspace_serializers(ICompSerializerQuery& registry, IDevObjStore<vosk::MeshHandle>* meshes,
                                    vosk::TextureStore* textures, vosk::MaterialStore* materials) {
    // The second argument only carries the type: T is deduced from a typed null pointer that is
    // never dereferenced, and its type_index becomes the key the serializer is registered under.
    const auto add = [&registry]<class T>(std::unique_ptr<IComponentSerializer> serializer, T*) {
        registry.register_serializer(serializer, std::type_index(typeid(T)));
    };
    add(std::make_unique<TranslationLoaderSaver>(), static_cast<engine::TranslationComponent*>(nullptr));
    add(std::make_unique<GraphicsLoaderSaver>(), static_cast<engine::GraphicsComponent*>(nullptr));
    add(std::make_unique<MeshLoaderSaver>(meshes), static_cast<engine::MeshComponent*>(nullptr));
    add(std::make_unique<MaterialLoaderSaver>(materials), static_cast<engine::MaterialComponent*>(nullptr));
    add(std::make_unique<LightLoaderSaver>(), static_cast<engine::LightComponent*>(nullptr));
    add(std::make_unique<SkyBoxLoaderSaver>(textures), static_cast<engine::SkyboxComponent*>(nullptr));
    add(std::make_unique<CameraLoaderSaver>(), static_cast<engine::CameraComponent*>(nullptr));
    add(std::make_unique<ScreenLoaderSaver>(), static_cast<engine::ScreenComponent*>(nullptr));
}

}  // namespace velmar::workspace
