/*
 * Builds the scene in code and passes it through strings, so tests can inspect or alter the exact
 * bytes between writing and reading. `build_group` fills the shared members, `written` collects
 * objects into stores and turns them into text, and `read_back` parses text into the separate
 * scene `fresh`. The members stay null until a test or `build_group` sets them. `SetUp` of the
 * base must run before objects are made, and `TearDown` lets go of them before the base is torn
 * down.
 */
#pragma once
// A small scene to exchange as a sub-group: a parent holding a light, a transform, a mesh and a
// textured material, and a child sharing that mesh and material; plus helpers that write and read
// sub-group streams in memory.
#include "backend/wrappers/material.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "backend/core/texture_handles.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "engine/components/translation_component.hpp"
#include "model_io/scene_edit/object_components.hpp"
#include "model_io/sub_groups/sub_group_stream.hpp"
#include "scene_ops_fixture.hpp"
#include "utils/images/pixel_format.hpp"

#include <sstream>
#include <string>

namespace velmar::vosk::test {

namespace sub_group = engine::sub_group;

class StringOutput final : public sub_group::StdOutputStream {
public:
    StringOutput() : StdOutputStream(out_) {}
    // Returns a copy of the bytes written so far, so the result outlives the stream, as `written`
    // needs.
    std::string text() const { return out_.str(); }

private:
    std::ostringstream out_;
};

class StringInput final : public sub_group::StdInputStream {
public:
    explicit StringInput(std::string text) : StdInputStream(in_), in_(std::move(text)) {}

private:
    std::istringstream in_;
};

class SubGroupTest : public SceneOpsTest {
protected:
    backend::RenderBackend& backend() { return engine::require_render_backend(); }

    // Three vertices, three texture coordinates and one index triple. The stream therefore counts
    // 3 elements for vertices and coordinates but 1 for indices, since an element there is a whole
    // triangle.
    std::shared_ptr<backend::MeshWrapper> triangle(const std::string& name) {
        auto mesh = backend().create_mesh();
        mesh->mesh()->name = name;
        backend::set_mesh_vertices(*mesh, {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}});
        backend::set_mesh_tex_coords(*mesh, {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}});
        backend::set_mesh_indices(*mesh, {{0, 1, 2}});
        return mesh;
    }

    std::shared_ptr<backend::ITexture2DWrap> checker(const std::string& name) {
        utils::Image image({2, 2}, utils::pixel::RGBA8);
        // The 2x2 RGBA8 image has 16 bytes, running 1, 14, 27 up to 15 * 13 + 1 = 196. None wraps
        // and no two are equal, so a lost or swapped byte shows in a comparison.
        for (std::size_t i = 0; i < image.data.size(); ++i) image.data[i] = static_cast<std::uint8_t>(i * 13 + 1);
        auto texture = backend().create_texture_2d({name, image.meta});
        texture->update(image);
        return texture;
    }

    // Attaches a default-built component and returns that same instance, so callers set its fields
    // after it is already on the object.
    template <class T>
    std::shared_ptr<T> add(engine::IGameObject& object) {
        auto component = std::make_shared<T>();
        object.add_component(component);
        return component;
    }

    // Parent "Holder" (light first, so a component without a serializer comes before the others)
    // with child "Leaf"; both draw the same mesh with the same textured material.
    void build_group() {
        parent = scene->create_object("Holder", nullptr);
        add_light_component(*parent);
        auto t = add<engine::TranslationComponent>(*parent);
        t->translate = {1.0f, 2.0f, 3.0f};
        t->rotate = {0.0f, 1.5f, 0.0f};
        add<engine::GraphicsComponent>(*parent)->set_enabled(false);
        mesh = triangle("Tri");
        add<engine::MeshComponent>(*parent)->meshes->push_back(mesh);

        texture = checker("Checker");
        backend::SamplerDesc desc;
        desc.mag_filter = 0;
        desc.address_mode_u = 2;
        desc.max_lod = 4.0f;
        // Differs from the 3 that a read sampler ends up with, so the round trip can show that
        // this field is not kept.
        desc.border_color = 1;
        sampler = backend().create_sampler(desc);
        texture->set_sampler(sampler);
        // The manager gives out a weak reference. Locking it here keeps the material alive through
        // the member, while the components below hold it weakly.
        material = backend().material_manager().create_default_material("Painted").lock();
        material->set_diffuse_tex(texture);
        material->set_shininess(12.0f);
        add<engine::MaterialComponent>(*parent)->materials.push_back(material);

        child = scene->create_object("Leaf", parent);
        add<engine::TranslationComponent>(*child)->scale = {2.0f, 2.0f, 2.0f};
        add<engine::MeshComponent>(*child)->meshes->push_back(mesh);
        add<engine::MaterialComponent>(*child)->materials.push_back(material);
    }

    // Passing a parent is enough to bring in its children. Serializers are created anew for each
    // call, so nothing carries over from one stream to the next.
    std::string written(const std::vector<std::shared_ptr<engine::IGameObject>>& objects) {
        auto stores = sub_group::collect_sub_group(objects);
        auto serializers = sub_group::create_sub_group_serializers();
        StringOutput out;
        sub_group::write_sub_group(out, stores, *serializers);
        return out.text();
    }

    // Into a scene of its own, so nothing of the source scene is mistaken for what was read.
    sub_group::SubGroupStores read_back(const std::string& text) {
        StringInput in(text);
        auto serializers = sub_group::create_sub_group_serializers();
        // Reader exceptions pass straight to the caller. `fresh` is made once per test and not per
        // call, so tests that read several streams should count objects in the returned stores,
        // not in the scene.
        return sub_group::read_sub_group(in, *serializers, *fresh);
    }

    void SetUp() override {
        SceneOpsTest::SetUp();
        fresh = engine::create_scene({});
    }
    // Device objects are released while the base fixture is still up. Resetting a null pointer
    // does nothing, so tests that skip `build_group` need no special case.
    void TearDown() override {
        fresh.reset();
        parent.reset();
        child.reset();
        mesh.reset();
        texture.reset();
        sampler.reset();
        material.reset();
        SceneOpsTest::TearDown();
    }

    std::unique_ptr<engine::IScene> fresh;
    std::shared_ptr<engine::IGameObject> parent, child;
    std::shared_ptr<backend::MeshWrapper> mesh;
    std::shared_ptr<backend::ITexture2DWrap> texture;
    std::shared_ptr<backend::ISamplerWrap> sampler;
    std::shared_ptr<backend::Material> material;
};

// Looks the component up by its exact type, which makes the static cast valid. Gives null when the
// object has none, so check before dereferencing.
template <class T>
std::shared_ptr<T> first(engine::IGameObject& object) {
    return std::static_pointer_cast<T>(object.get_component(typeid(T)));
}

}  // namespace velmar::vosk::test
