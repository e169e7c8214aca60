// The scene model's editing operations and its model-file import, on a headless device.
#include "backend/wrappers/material.hpp"
#include "engine/components/light_component.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/components/translation_component.hpp"
#include "model_io/scene_edit/object_components.hpp"
#include "sub_modules/surface_2d_template/surface_component.hpp"
#include "sub_modules/surface_2d_template/template_3d_component.hpp"
#include "support/capture_sink.hpp"
#include "support/temp_dir.hpp"
#include "support/cube_model.hpp"
#include "scene_ops_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace velmar::vosk::test {
namespace {

using engine::IGameObject;

// One row for each name tried. With no type given, the name must add nothing and be logged as an
// error.
struct NamedComponentCase {
    const char* name;
    // Empty when nothing is to be added.
    std::optional<std::type_index> added;
};

const NamedComponentCase named_components[] = {
    {"Translation", typeid(engine::TranslationComponent)},
    {"Graphics", typeid(engine::GraphicsComponent)},
    {"Light", typeid(engine::LightComponent)},
    {"Surface", typeid(SurfaceComponent)},
    {"Template 2D", typeid(TemplateSurfaceComponent)},
    {"Template 3D", typeid(Template3DComponent)},
    // Exact bytes only; the editor's other entries have no maker here.
    {"translation", std::nullopt},
    {"Translation ", std::nullopt},
    {"Template3D", std::nullopt},
    {"", std::nullopt},
    {"Camera", std::nullopt},
    {"Material", std::nullopt},
    {"Screen", std::nullopt},
    {"Pipe", std::nullopt},
};

TEST_F(SceneOpsTest, ComponentsByEditorNameAddOneEachTimeAndUnknownNamesAreLogged) {
    for (const auto& c : named_components) {
        // The quotes make the trailing space and the empty name visible in a failure message.
        SCOPED_TRACE(std::string("\"") + c.name + "\"");
        // Each name gets a fresh object, so the component list starts empty and holds only what
        // this row added.
        auto object = scene->create_object("Holder", nullptr);
        velmar::test::ScopedCapture cap("");
        // Added twice on purpose: a known name is not refused because the object already has such
        // a component, and an unknown one must be logged on both calls.
        model->add_component_by_name(object, c.name);
        model->add_component_by_name(object, c.name);
        const auto types = component_types(*object);
        if (!c.added) {
            EXPECT_TRUE(types.empty());
            int errors = 0;
            // The message repeats the name unchanged. For "Translation " that leaves two spaces
            // before "not found", and only an exact match is counted.
            const std::string expected = std::string("Component ") + c.name + " not found";
            for (const auto& line : cap.sink().lines())
                if (line.level == spdlog::level::err && line.message == expected) ++errors;
            EXPECT_EQ(errors, 2);
            continue;
        }
        // Both calls must have left an entry of the type, so the second neither replaced the first
        // nor was ignored.
        EXPECT_EQ(types, (std::multiset<std::type_index>{*c.added, *c.added}));
        // A new 2D template says so at info level; nothing may warn.
        for (const auto& line : cap.sink().lines()) EXPECT_LT(line.level, spdlog::level::warn) << line.message;
    }
}

// All five components go on one object, so the defaults are checked with the others present.
TEST_F(SceneOpsTest, NamedComponentsCarryTheirDefaults) {
    auto object = scene->create_object("Board", nullptr);
    for (const char* name : {"Translation", "Light", "Surface", "Template 2D", "Template 3D"})
        model->add_component_by_name(object, name);

    auto translation = component<engine::TranslationComponent>(*object);
    EXPECT_EQ(translation->translate, glm::vec3(0));
    EXPECT_EQ(translation->scale, glm::vec3(1));
    EXPECT_EQ(translation->rotate, glm::vec3(0));
    auto light = component<engine::LightComponent>(*object);
    // Adding the component also registers a light record, which can be found under the component's
    // id.
    EXPECT_TRUE(rs().light_service().find(light->id));
    EXPECT_EQ(light->intensity(), 1.0f);
    EXPECT_FALSE(component<SurfaceComponent>(*object)->is_primary());

    // "Template 2D" shows a new template named after the object.
    auto surface = component<TemplateSurfaceComponent>(*object);
    ASSERT_EQ(templates.templates().size(), 1u);
    // The component points at the template in the container, not at a copy of it.
    EXPECT_EQ(surface->src_template(), templates.templates().front());
    EXPECT_EQ(surface->src_template()->name(), "Board");

    EXPECT_EQ(get_template_3d_components(*object).size(), 1u);
    // The component knows the object it was added to. The link back is weak, so the two do not
    // keep each other alive.
    EXPECT_EQ(component<Template3DComponent>(*object)->owner().lock(), object);

    // Without a template container nothing is added for "Template 2D".
    SceneModel bare(*scene, nullptr);
    auto other = scene->create_object("Other", nullptr);
    bare.add_component_by_name(other, "Template 2D");
    // Not even a component without a template is added.
    EXPECT_TRUE(other->components().empty());
}

TEST_F(SceneOpsTest, SettingAMaterialReplacesOnlyTheFirstEntry) {
    auto& manager = engine::render_backend()->material_manager();
    auto a = manager.create_material("default", "A");
    auto b = manager.create_material("default", "B");
    auto c = manager.create_material("default", "C");
    auto d = manager.create_material("default", "D");

    // An empty list has no first entry to replace, so the material must be appended instead.
    auto empty = std::make_shared<engine::MaterialComponent>();
    model->set_component_material(empty, a);
    ASSERT_EQ(empty->materials.size(), 1u);
    EXPECT_EQ(empty->materials[0].lock(), a.lock());

    auto three = std::make_shared<engine::MaterialComponent>();
    // With three entries only the one at index 0 may change: {a, b, c} becomes {d, b, c}, with the
    // same length and order.
    three->materials = {a, b, c};
    model->set_component_material(three, d);
    ASSERT_EQ(three->materials.size(), 3u);
    EXPECT_EQ(three->materials[0].lock(), d.lock());
    EXPECT_EQ(three->materials[1].lock(), b.lock());
    EXPECT_EQ(three->materials[2].lock(), c.lock());
}

TEST_F(SceneOpsTest, DeleteRemovesTheObjectAndDuplicateHandsBackTheSameOne) {
    auto made_factory = factory();
    auto cube = made_factory.create_cube();
    auto light = made_factory.create_spot_light();
    // Duplicating returns the pointer it was given and makes no copy, which is why the count below
    // stays at two. Code that edits the result edits the original.
    EXPECT_EQ(model->duplicate_scene_object(cube), cube);
    EXPECT_EQ(scene->scene().objects().size(), 2u);

    model->remove_scene_object(cube);
    // Taken after the removal; the light must be the one object left, so deleting the cube touched
    // nothing else.
    const auto left = scene->scene().objects();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front(), light);
}

class ModelImportTest : public SceneOpsTest {
protected:
    velmar::test::TempDir dir;
};

TEST_F(ModelImportTest, ModelsComeInAsSceneRootsWithDeviceMeshes) {
    // Writes the model file into the test's folder and returns its path, so both ways of importing
    // read the same file.
    const auto path = velmar::test::write_cube_model(dir.path());
    using Import = std::function<std::shared_ptr<IGameObject>()>;
    // Both ways of importing must give the same result, so each goes through the same checks. The
    // second run finds the objects of the first still in the scene.
    const std::pair<const char*, Import> entries[] = {
        {"scene model", [&] { return model->import_3d_model(path.string()); }},
        {"primitive factory", [&] { return factory().import_3d_model_file(path); }},
    };
    for (const auto& [entry, import] : entries) {
        SCOPED_TRACE(entry);
        // Counted anew for each run, because the scene is not emptied in between.
        const auto before = scene->scene().objects().size();
        velmar::test::ScopedCapture cap("");
        auto root = import();
        ASSERT_TRUE(root);
        EXPECT_TRUE(is_scene_root(scene->scene(), root));
        EXPECT_TRUE(cap.contains("3D Object Imported " + root->name(), spdlog::level::info));
        EXPECT_GT(scene->scene().objects().size(), before);

        // The mesh is expected on a child of the imported root, not on the root itself.
        std::shared_ptr<IGameObject> mesh_node;
        for (auto& child : root->children())
            if (component<engine::MeshComponent>(*child)) mesh_node = child;
        ASSERT_TRUE(mesh_node);
        auto meshes = component<engine::MeshComponent>(*mesh_node)->meshes;
        ASSERT_EQ(meshes->size(), 1u);
        std::vector<backend::Float3> positions;
        backend::get_mesh_vertices(*meshes->front(), positions);
        // A cube has 8 corners, but each of its 6 faces keeps 4 of its own: 6 x 4 = 24.
        EXPECT_EQ(positions.size(), 24u);

        auto material = component<engine::MaterialComponent>(*mesh_node)->materials.at(0).lock();
        ASSERT_TRUE(material);
        EXPECT_EQ(material->get_diffuse(), (backend::Material::Color{0.8f, 0.1f, 0.1f, 1.0f}));
        // The lookup uses the name the material actually has, so it does not matter whether the
        // manager changed it when the same file was imported a second time.
        EXPECT_TRUE(engine::render_backend()->material_manager().find_material(material->name()));
    }
}

TEST_F(ModelImportTest, AMissingFileLogsOnceAndCreatesNothing) {
    const auto path = dir / "missing.obj";
    // Taken before the import, so the check below does not depend on which materials the back end
    // starts with.
    const auto materials_before = engine::render_backend()->material_manager().material_names();
    velmar::test::ScopedCapture cap("");
    EXPECT_FALSE(factory().import_3d_model_file(path));
    EXPECT_TRUE(scene->scene().objects().empty());
    EXPECT_EQ(engine::render_backend()->material_manager().material_names(), materials_before);
    int failures = 0;
    for (const auto& line : cap.sink().lines()) {
        // A failed import must not also report success.
        EXPECT_EQ(line.message.find("3D Object Imported"), std::string::npos);
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix. The cause that follows is left open, since its wording is not fixed here.
        if (line.message.rfind("Import Path " + path.string() + " Cause ", 0) == 0) ++failures;
    }
    // Exactly one: the failure must be neither silent nor reported again by another layer.
    EXPECT_EQ(failures, 1);
}

// A model the bridge fails on half-way (here the material manager has no name left for its second
// material) is refused like an unreadable one and leaves neither objects nor materials behind.
TEST_F(ModelImportTest, AModelThatFailsHalfWayLeavesNothingBehind) {
    auto& manager = engine::render_backend()->material_manager();
    // These calls use up the names the manager can give for "Clash", so the import's own request
    // for that name is refused.
    for (int i = 0; i < 256; ++i) manager.create_material("default", "Clash");
    // Fine comes before Clash, so a material has already been made when the import fails. That is
    // the one that must be taken back.
    std::ofstream(dir / "two.mtl") << "newmtl Fine\nKd 1 1 1\nnewmtl Clash\nKd 0 0 1\n";
    std::ofstream(dir / "two.obj") << "mtllib two.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\n"
                                      "o A\nusemtl Fine\nf 1//1 2//1 3//1\no B\nusemtl Clash\nf 1//1 3//1 2//1\n";
    // An object that was there before the import shows that the cleanup removes only what the
    // import added.
    scene->create_object("Kept", nullptr);
    const auto objects = scene->scene().objects().size();
    // The whole list is compared, so both a leftover "Fine" and a "Clash" removed by mistake would
    // show.
    const auto names = manager.material_names();

    velmar::test::ScopedCapture cap("");
    EXPECT_FALSE(model->import_3d_model((dir / "two.obj").string()));
    EXPECT_EQ(scene->scene().objects().size(), objects);
    EXPECT_EQ(manager.material_names(), names);
    // The line names the file and passes on the manager's own reason, including the space at its
    // end.
    const auto cause = "Import Path " + (dir / "two.obj").string() + " Cause Too many Duplicate Material Name Clash ";
    EXPECT_TRUE(cap.contains(cause, spdlog::level::err));
}

}  // namespace
}  // namespace velmar::vosk::test
