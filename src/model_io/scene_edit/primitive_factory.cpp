/*
 * Creates ready-made shapes and lights as root objects of the scene, and passes model files on to
 * the scene model. Shapes go through make_mesh_primitive, which is given a name and a function
 * that fills a fresh mesh; lights go through make_light and then get a light component with their
 * own settings. Objects enter the scene as soon as they are created, so the returned pointer is a
 * handle to one already there.
 */
#include "model_io/scene_edit/primitive_factory.hpp"

#include "backend/wrappers/shape_meshes.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "model_io/scene_edit/object_components.hpp"

#include <string>

namespace velmar::vosk {

// The builder takes over the mesh and hands one back, so only its result is used afterwards. A
// render back end must be installed, as the mesh is made by it.
template <class Build>
std::shared_ptr<engine::IGameObject> PrimitiveFactory::make_mesh_primitive(std::string_view name, Build build) {
    auto object = model_.scene().create_object(name, nullptr);
    auto mesh = build(engine::require_render_backend().create_mesh());
    mesh->mesh()->name = std::string(name);
    add_mesh_component(*object)->meshes->push_back(std::move(mesh));
    add_translation_component(*object);
    add_graphics_component(*object);
    // The list takes a weak pointer, so the component does not keep the material alive; primitives
    // made while it lives share it.
    auto material = materials_.default_material();
    add_material_component(*object)->materials.push_back(std::move(material));
    return object;
}

std::shared_ptr<engine::IGameObject> PrimitiveFactory::create_cone() {
    return make_mesh_primitive("Cone",
                               [](auto mesh) { return backend::build_cone_mesh(std::move(mesh), 1.0, 1.0, 32, 8); });
}

std::shared_ptr<engine::IGameObject> PrimitiveFactory::create_cube() {
    return make_mesh_primitive(
        "Cube", [](auto mesh) { return backend::build_box_mesh(std::move(mesh), {1.0f, 1.0f, 1.0f}, {2, 2, 2}); });
}

std::shared_ptr<engine::IGameObject> PrimitiveFactory::create_sphere() {
    return make_mesh_primitive("Sphere",
                               [](auto mesh) { return backend::build_sphere_mesh(std::move(mesh), 0.5, 32, 16); });
}

std::shared_ptr<engine::IGameObject> PrimitiveFactory::create_plane() {
    auto object = make_mesh_primitive(
        "Plane", [](auto mesh) { return backend::build_plane_mesh(std::move(mesh), {1.0f, 1.0f}, {2, 2}); });
    // The cast is unchecked and relies on make_mesh_primitive having added a translation
    // component.
    auto translation = std::static_pointer_cast<engine::TranslationComponent>(
        object->get_component(typeid(engine::TranslationComponent)));
    translation->translate = {0.0f, 0.0f, 0.0f};
    // The mesh measures 1 by 1, so a scale of 20 gives 20 by 20.
    translation->scale = {20.0f, 20.0f, 20.0f};
    // About minus a quarter turn in radians (pi / 2 is roughly 1.5708), which lays the plane flat.
    translation->rotate = {-1.57f, 0.0f, 0.0f};
    return object;
}

std::shared_ptr<engine::IGameObject> PrimitiveFactory::make_light(std::string_view name) {
    auto object = model_.scene().create_object(name, nullptr);
    auto translation = add_translation_component(*object);
    translation->translate = {0.0f, 0.0f, 0.0f};
    translation->rotate = {0.0f, 0.0f, 0.0f};
    translation->scale = {1.0f, 1.0f, 1.0f};
    return object;
}

std::shared_ptr<engine::IGameObject> PrimitiveFactory::create_dir_light() {
    auto object = make_light("Dir Light");
    auto light = add_light_component(*object);
    // Type 0 is the directional light; the point light below passes 1 and the spot light 2. No
    // falloff factors are set for it here.
    light->set_type(0);
    light->set_intensity(0.7f);
    return object;
}

std::shared_ptr<engine::LightComponent> PrimitiveFactory::add_falloff_light(engine::IGameObject& object,
                                                                              std::int32_t type) {
    auto light = add_light_component(object);
    light->set_type(type);
    light->set_intensity(1.0f);
    light->set_linear_factor(0.025f);
    light->set_quadratic_factor(0.0f);
    return light;
}

std::shared_ptr<engine::IGameObject> PrimitiveFactory::create_spot_light() {
    auto object = make_light("Spot Light");
    auto light = add_falloff_light(*object, 2);
    // Degrees, the scale the light panel edits them in.
    light->set_outer_cutoff(45.0f);
    // The inner angle stays below the outer one, 30 against 45.
    light->set_cutoff(30.0f);
    return object;
}

std::shared_ptr<engine::IGameObject> PrimitiveFactory::create_point_light() {
    auto object = make_light("Point Light");
    add_falloff_light(*object, 1);
    return object;
}

std::shared_ptr<engine::IGameObject> PrimitiveFactory::import_3d_model_file(const std::filesystem::path& path) {
    return model_.import_3d_model(path.string());
}

}  // namespace velmar::vosk
