/*
 * Builds a scene model on top of the render fixture and offers small helpers for checking objects.
 * Each test gets a new model over the fixture's scene, and the primitive factories it asks for
 * share that model and one material provider. The helpers look up components, list their types and
 * tell whether an object is a root.
 */
#pragma once
// A scene model over the render fixture's scene, with a template container and the default
// material of the installed back end.
#include "engine/render/render_fixture.hpp"
#include "model_io/scene_edit/default_material_provider.hpp"
#include "model_io/scene_edit/primitive_factory.hpp"
#include "model_io/scene_edit/scene_model.hpp"

#include <optional>
#include <set>
#include <typeindex>

namespace velmar::vosk::test {

class SceneOpsTest : public engine::test::RenderBackendFixture {
protected:
    // The base fixture must run first, because the model is built on its scene.
    void SetUp() override {
        RenderBackendFixture::SetUp();
        model.emplace(*scene, &templates);
    }
    void TearDown() override {
        // The model goes before the base fixture is torn down, as it was built on that scene.
        model.reset();
        RenderBackendFixture::TearDown();
    }

    PrimitiveFactory factory() { return PrimitiveFactory(*model, materials); }

    SurfTemplateCont templates;
    DefaultMaterialProvider materials;
    std::optional<SceneModel> model;
};

template <class T>
std::shared_ptr<T> component(engine::IGameObject& object) {
    // The cast is unchecked, so T must be the very type the component is stored under. A null
    // lookup stays null.
    return std::static_pointer_cast<T>(object.get_component(typeid(T)));
}

inline std::multiset<std::type_index> component_types(const engine::IGameObject& object) {
    std::multiset<std::type_index> types;
    for (const auto& entry : object.components()) types.insert(entry.first);
    return types;
}

inline bool is_triangle_list(const backend::Mesh::DrawMode& mode) {
    // Null when the mode holds another alternative, so such a mesh counts as no triangle list.
    const auto* standard = std::get_if<backend::Mesh::draw_mode_std>(&mode);
    return standard && *standard == backend::Mesh::Triangles;
}

inline bool is_scene_root(engine::IScene& scene, const std::shared_ptr<engine::IGameObject>& object) {
    // An object without a parent may still not belong to this scene, so the list of roots is
    // searched as well.
    if (!object->parent().expired()) return false;
    for (auto& root : scene.root_objects())
        if (root == object) return true;
    return false;
}

}  // namespace velmar::vosk::test
