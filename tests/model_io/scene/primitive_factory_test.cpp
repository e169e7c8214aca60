// The mesh primitives and lights of the "Create" commands, on a headless device.
#include "backend/wrappers/material.hpp"
#include "backend/binders/render_records.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/components/light_component.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/components/translation_component.hpp"
#include "scene_ops_fixture.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace velmar::vosk::test {
namespace {

using engine::IGameObject;
using Maker = std::shared_ptr<IGameObject> (PrimitiveFactory::*)();

// One row for each primitive. The maker is a pointer to a member function, so a single loop can
// call all of them on the same factory.
struct MeshCase {
    const char* name;
    Maker make;
    // Bounding box of the positions, read back from the device.
    backend::Float3 low, high;
    // What the translation component should hold. The box above is that of the stored positions,
    // before this scale: the plane's box runs from -1 to 1, and its scale of 20 turns that side of
    // 2 into 40.
    glm::vec3 scale, rotate;
};

const MeshCase mesh_cases[] = {
    {"Cone", &PrimitiveFactory::create_cone, {-1, -1, -1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}},
    {"Cube", &PrimitiveFactory::create_cube, {-1, -1, -1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}},
    {"Sphere", &PrimitiveFactory::create_sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, {0, 0, 0}},
    {"Plane", &PrimitiveFactory::create_plane, {-1, -1, 0}, {1, 1, 0}, {20, 20, 20}, {-1.57f, 0, 0}},
};

TEST_F(SceneOpsTest, MeshPrimitivesGetTheirNameComponentsSizeAndTheDefaultMaterial) {
    auto made_factory = factory();
    // A multiset keeps repeats, so a component added twice fails the comparison just as a missing
    // or extra type does.
    const auto expected_types = std::multiset<std::type_index>{
        typeid(engine::MeshComponent), typeid(engine::TranslationComponent), typeid(engine::GraphicsComponent),
        typeid(engine::MaterialComponent)};
    for (const auto& c : mesh_cases) {
        SCOPED_TRACE(c.name);
        auto object = (made_factory.*c.make)();
        ASSERT_TRUE(object);
        EXPECT_EQ(object->name(), c.name);
        EXPECT_TRUE(is_scene_root(scene->scene(), object));
        EXPECT_EQ(component_types(*object), expected_types);

        auto meshes = component<engine::MeshComponent>(*object)->meshes;
        ASSERT_EQ(meshes->size(), 1u);
        auto& mesh = *meshes->front();
        // The name goes to the device mesh as well as to the object.
        EXPECT_EQ(mesh.mesh()->name, c.name);
        EXPECT_TRUE(is_triangle_list(mesh.draw_mode()));
        std::vector<backend::Float3> positions;
        std::vector<backend::Triangle> triangles;
        backend::get_mesh_vertices(mesh, positions);
        backend::get_mesh_indices(mesh, triangles);
        ASSERT_FALSE(positions.empty());
        ASSERT_FALSE(triangles.empty());
        backend::Float3 low{}, high{};
        // Each bound starts at the far end of the float range, so the first position replaces it.
        // The upper one needs lowest(), because min() for a float is the smallest positive normal
        // value and would win over negative coordinates.
        low.fill(std::numeric_limits<float>::max());
        high.fill(std::numeric_limits<float>::lowest());
        for (const auto& p : positions)
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], p[axis]);
                high[axis] = std::max(high[axis], p[axis]);
            }
        for (int axis = 0; axis < 3; ++axis) {
            // Compared with a small tolerance, since the corners of round shapes may be computed
            // and miss the exact bound by a rounding step.
            EXPECT_NEAR(low[axis], c.low[axis], 1e-5) << "axis " << axis;
            EXPECT_NEAR(high[axis], c.high[axis], 1e-5) << "axis " << axis;
        }
        // Each index must name an existing vertex: with 24 positions, 0 to 23 are valid and 24 is
        // not. The assertion ends the test at the first bad index.
        for (const auto& t : triangles)
            for (auto index : t) ASSERT_LT(index, positions.size());

        auto translation = component<engine::TranslationComponent>(*object);
        EXPECT_EQ(translation->translate, glm::vec3(0));
        EXPECT_EQ(translation->scale, c.scale);
        EXPECT_EQ(translation->rotate, c.rotate);
        EXPECT_TRUE(component<engine::GraphicsComponent>(*object)->enabled());

        auto& list = component<engine::MaterialComponent>(*object)->materials;
        ASSERT_EQ(list.size(), 1u);
        // The component holds its materials weakly, so the entry has to be locked, and a null
        // result would mean that nothing else keeps the material alive.
        auto material = list.front().lock();
        ASSERT_TRUE(material);
        EXPECT_EQ(material->name(), "Default");
        EXPECT_EQ(material->kind(), "default");
    }
    // The loop runs in one scene, so this shows that each maker adds exactly one root: four rows,
    // four roots.
    EXPECT_EQ(scene->scene().root_objects().size(), std::size(mesh_cases));
}

TEST_F(SceneOpsTest, PrimitivesShareTheDefaultMaterialUntilItsManagerDropsIt) {
    // Held in an optional so that the test can destroy the manager and build a new one in the same
    // place.
    std::optional<backend::MaterialManager> manager(std::in_place);
    // The provider gets a function that finds the manager, so it can ask for the current one
    // whenever it needs it.
    DefaultMaterialProvider provider([&]() -> backend::MaterialManager& { return *manager; });
    PrimitiveFactory own(*model, provider);
    auto material_of = [](IGameObject& object) { return component<engine::MaterialComponent>(object)->materials; };

    auto first = own.create_cube();
    auto second = own.create_sphere();
    auto shared = material_of(*first).front().lock();
    ASSERT_TRUE(shared);
    EXPECT_EQ(material_of(*second).front().lock(), shared);
    // A change made through the cube's material must show through the sphere's, which proves that
    // the object is shared and not just equal.
    shared->set_diffuse({0, 1, 0, 1});
    EXPECT_EQ(material_of(*second).front().lock()->get_diffuse(), (backend::Material::Color{0, 1, 0, 1}));
    // Two primitives were made, yet "Default" is listed once: the second one reused the first
    // one's material.
    EXPECT_EQ(manager->material_names(), (std::vector<std::string>{"default_material", "Default"}));
    // The test's own strong pointer has to go first. While it lived, it would keep the material
    // alive and the expired() check below would fail.
    shared.reset();

    // Destroys the old manager with its materials and builds an empty successor. The cube's entry
    // is weak, so it expires instead of keeping the old material alive.
    manager.emplace();
    EXPECT_TRUE(material_of(*first).front().expired());
    auto third = own.create_plane();
    auto fresh = material_of(*third).front().lock();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->name(), "Default");
    // The green set above is gone: the provider noticed that its material had expired and made a
    // new one with the starting colour.
    EXPECT_EQ(fresh->get_diffuse(), (backend::Material::Color{1, 0, 0, 1}));
    // Asking the provider directly gives the material the plane already has, so the new one is
    // shared in turn.
    EXPECT_EQ(provider.default_material().lock(), fresh);
}

// One row for each light, with the values expected in its record. As the rows below show, type 0
// is directional, 1 is point and 2 is spot.
struct LightCase {
    const char* name;
    Maker make;
    std::int32_t type;
    float intensity, linear, quadratic, cutoff, outer_cutoff;
};

const LightCase light_cases[] = {
    // The directional light keeps the component's defaults beyond type and intensity.
    {"Dir Light", &PrimitiveFactory::create_dir_light, 0, 0.7f, 0.05f, 0.0f, 0.3925f, 0.628f},
    // Cutoffs in degrees, stored as given.
    {"Spot Light", &PrimitiveFactory::create_spot_light, 2, 1.0f, 0.025f, 0.0f, 30.0f, 45.0f},
    // A point light falls off as the spot light does; its cutoffs stay the component's defaults.
    {"Point Light", &PrimitiveFactory::create_point_light, 1, 1.0f, 0.025f, 0.0f, 0.3925f, 0.628f},
};

TEST_F(SceneOpsTest, LightsHaveOnlyTranslationAndTheirLightRecord) {
    auto made_factory = factory();
    for (const auto& c : light_cases) {
        SCOPED_TRACE(c.name);
        auto object = (made_factory.*c.make)();
        EXPECT_EQ(object->name(), c.name);
        EXPECT_TRUE(is_scene_root(scene->scene(), object));
        // Exactly these two: a light gets no mesh, graphics or material component.
        EXPECT_EQ(component_types(*object), (std::multiset<std::type_index>{typeid(engine::TranslationComponent),
                                                                            typeid(engine::LightComponent)}));
        auto translation = component<engine::TranslationComponent>(*object);
        EXPECT_EQ(translation->translate, glm::vec3(0));
        EXPECT_EQ(translation->rotate, glm::vec3(0));
        EXPECT_EQ(translation->scale, glm::vec3(1));

        auto light = component<engine::LightComponent>(*object);
        // The component is asked only for its id here; the values are read from the record that
        // the light service keeps under that id.
        const backend::Light& record = rs().light_service().find(light->id)->get();
        EXPECT_EQ(record.type, c.type);
        // Exact comparison of floats works here because the values are expected to be stored
        // unchanged, not computed.
        EXPECT_EQ(record.intensity, c.intensity);
        EXPECT_EQ(record.linear_factor, c.linear);
        EXPECT_EQ(record.quadratic_factor, c.quadratic);
        EXPECT_EQ(record.cutoff, c.cutoff);
        EXPECT_EQ(record.outer_cutoff, c.outer_cutoff);
        // From here on the values are the same for all three lights, so they are not part of the
        // table.
        EXPECT_EQ(record.constant_factor, 1.0f);
        EXPECT_EQ(record.color, (std::array<float, 3>{1, 1, 1}));
        EXPECT_EQ(record.direction, (std::array<float, 3>{0, 0, 1}));
        EXPECT_TRUE(record.light_on);
        EXPECT_TRUE(record.shadow_enabled);
    }
}

}  // namespace
}  // namespace velmar::vosk::test
