// Imports of model files written by the tests: OBJ with a material, glTF with transforms, a skin
// and an animation, a missing file, half-built scenes of the library, and meshes the triangle-list passes could not draw as they
// come (line and point meshes, no normals, vertex arrays that disagree).
#include "backend/wrappers/material.hpp"
#include "backend/passes/material_manager.hpp"
#include "engine/components/action_component.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/components/skeleton_component.hpp"
#include "engine/components/translation_component.hpp"
#include "model_io/import/mesh_normals.hpp"
#include "model_io/import/node_action_task.hpp"
#include "model_io/import/scene_importer.hpp"
#include "support/capture_sink.hpp"
#include "support/temp_dir.hpp"
#include "support/undrawable_models.hpp"
#include "support/cube_model.hpp"
#include "fake_mesh.hpp"
#include "gltf_model.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

namespace velmar::modelIO::test {
namespace {

using engine::IGameObject;

// Binary mode keeps line ends as they are in the text. The stream is a temporary, so the file is
// flushed and closed when the statement ends and can be read straight afterwards.
void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Looks the component up by the type id of T, which is what makes the unchecked cast valid. An
// object without such a component gives null, so callers test the result before using it.
template <class T>
std::shared_ptr<T> component(IGameObject& object) {
    return std::static_pointer_cast<T>(object.get_component(typeid(T)));
}

// Meshes in the mesh components of the scene's objects.
std::size_t listed_meshes(engine::IScene& scene) {
    std::size_t count = 0;
    for (auto& object : scene.objects())
        if (auto c = component<engine::MeshComponent>(*object); c && c->meshes) count += c->meshes->size();
    return count;
}

// Returns the first object of that name in the scene's order, or null when there is none.
std::shared_ptr<IGameObject> find(engine::IScene& scene, const std::string& name) {
    for (auto& object : scene.objects()) {
        if (object->name() == name) return object;
    }
    return nullptr;
}

// Each test gets a new fixture, and so an empty scene, mesh list, texture map and material manager
// of its own. Several imports within one test share them, and what they create adds up unless the
// test clears it.
class SceneImporterTest : public ::testing::Test {
protected:
    std::shared_ptr<IGameObject> import(const std::filesystem::path& path) {
        return SceneImporter::importer(path.string(), scene.get(), &meshes, textures, materials, {});
    }
    // Writes the text into the test's temporary directory and returns the path, so the call can be
    // passed directly to import().
    std::filesystem::path written(const std::string& name, const std::string& text) {
        write_file(dir / name, text);
        return dir / name;
    }

    velmar::test::TempDir dir;
    std::unique_ptr<engine::IScene> scene = engine::create_scene({});
    FakeMeshCreate meshes;
    TextureMap textures;
    backend::MaterialManager materials;
};

TEST_F(SceneImporterTest, ObjCubeGetsMeshGraphicsAndMaterial) {
    auto root = import(velmar::test::write_cube_model(dir.path()));
    ASSERT_TRUE(root);

    // The name of the mesh node is not assumed: the loop finds it by its mesh component, and
    // checks on the way that every object has a translation.
    std::shared_ptr<IGameObject> mesh_node;
    for (auto& object : scene->objects()) {
        EXPECT_TRUE(component<engine::TranslationComponent>(*object));
        if (component<engine::MeshComponent>(*object)) mesh_node = object;
    }
    ASSERT_TRUE(mesh_node);
    EXPECT_TRUE(component<engine::GraphicsComponent>(*mesh_node));
    auto mesh_list = component<engine::MeshComponent>(*mesh_node)->meshes;
    ASSERT_EQ(mesh_list->size(), 1u);
    ASSERT_EQ(meshes.made.size(), 1u);
    const auto& fake = *meshes.made[0];
    // The cube's six sides do not share corners, as each side needs its own normal: 6 x 4 = 24
    // vertices, and 6 x 2 = 12 triangles.
    EXPECT_EQ(fake.stream<backend::Float3>(backend::Vertices).size(), 24u);
    EXPECT_EQ(std::any_cast<const std::vector<backend::Triangle>&>(fake.indices).size(), 12u);
    EXPECT_EQ(fake.stream<backend::Float3>(backend::Normals).size(), 24u);
    // This mesh has no bones, and its buffers are not made dynamic; the skinned mesh of the glTF
    // test is the opposite case.
    EXPECT_FALSE(fake.dynamic);

    auto material_component = component<engine::MaterialComponent>(*mesh_node);
    ASSERT_TRUE(material_component);
    ASSERT_EQ(material_component->materials.size(), 1u);
    auto material = material_component->materials[0].lock();
    ASSERT_TRUE(material);
    auto diffuse = material->get_diffuse();
    ASSERT_TRUE(diffuse);
    EXPECT_FLOAT_EQ((*diffuse)[0], 0.8f);
    EXPECT_FLOAT_EQ((*diffuse)[1], 0.1f);
    EXPECT_FLOAT_EQ((*diffuse)[2], 0.1f);
    EXPECT_FLOAT_EQ((*diffuse)[3], 1.0f);
}

class GltfImportTest : public SceneImporterTest {
protected:
    // Runs before each test of this fixture. A failed ASSERT here also keeps the test body from
    // running, so the tests can use root without checking it again.
    void SetUp() override {
        write_file(dir / "model.gltf", gltf_model);
        root = import(dir / "model.gltf");
        ASSERT_TRUE(root);
    }
    std::shared_ptr<IGameObject> root;
};

TEST_F(GltfImportTest, NodeTransformsAreSplit) {
    // Rotations are held in radians, so a quarter turn is pi / 2.
    const float quarter = std::numbers::pi_v<float> / 2.0f;
    struct Case {
        const char* node;
        glm::vec3 translate, rotate, scale;
    };
    const Case cases[] = {
        {"Ident", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"RotX", {0, 0, 0}, {quarter, 0, 0}, {1, 1, 1}},
        {"RotY", {0, 0, 0}, {0, quarter, 0}, {1, 1, 1}},
        {"TS", {1, 2, 3}, {0, 0, 0}, {2, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        auto object = find(*scene, c.node);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->parent().lock(), root);
        auto t = component<engine::TranslationComponent>(*object);
        // Each matrix is split into its three parts and all are compared, so a scale of 2 leaking
        // into the translation or rotation of "TS" would show. Angles get a wider tolerance than
        // the other two parts.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(t->translate[i], c.translate[i], 1e-5f);
            EXPECT_NEAR(t->rotate[i], c.rotate[i], 1e-3f);
            EXPECT_NEAR(t->scale[i], c.scale[i], 1e-5f);
        }
    }
    EXPECT_EQ(root->name(), "Root");
    // The parent is a weak pointer; for the root, locking it gives null.
    EXPECT_FALSE(root->parent().lock());
}

// The bones keep the order in which the skin lists them, because the indices stored per vertex
// count along that list. The root bone is A even though it stands last, so it cannot simply be the
// first entry.
TEST_F(GltfImportTest, SkinListedCBAHasRootBoneA) {
    auto node = find(*scene, "SkinMesh");
    ASSERT_TRUE(node);
    auto skeleton = component<engine::SkeletonComponent>(*node);
    ASSERT_TRUE(skeleton);
    ASSERT_EQ(skeleton->bones.size(), 1u);
    const auto& entry = skeleton->bones[0];
    ASSERT_EQ(entry.bones.size(), 3u);
    EXPECT_EQ(entry.bones[0]->name(), "C");
    EXPECT_EQ(entry.bones[1]->name(), "B");
    EXPECT_EQ(entry.bones[2]->name(), "A");
    ASSERT_TRUE(entry.root_bone);
    EXPECT_EQ(entry.root_bone->name(), "A");
    ASSERT_EQ(entry.bone_poses.size(), 3u);
    // The fourth element of the rotation is the quaternion's w. For a unit quaternion w = 1 means
    // that x, y and z are 0, so this one check stands for no rotation at all.
    EXPECT_FLOAT_EQ(entry.bone_poses[0].offset.rotation[3], 1.0f);
    EXPECT_FLOAT_EQ(entry.bone_poses[0].offset.scale[0], 1.0f);

    ASSERT_EQ(meshes.made.size(), 1u);
    const auto& fake = *meshes.made[0];
    EXPECT_TRUE(fake.dynamic);
    // Vertex 2 is weighed 0.75 by A (bone 2) and 0.25 by B (bone 1).
    const auto& weights = fake.stream<backend::Float4>(6);
    // Stream 6 holds the weights and stream 5 the bone indices, matched slot by slot: slot 0 of
    // vertex 2 reads weight 0.75 with bone 2, slot 1 reads 0.25 with bone 1. Vertex 0 hangs on
    // bone 0 alone, with weight 1.
    ASSERT_EQ(weights.size(), 3u);
    EXPECT_FLOAT_EQ(weights[2][0], 0.75f);
    EXPECT_FLOAT_EQ(weights[2][1], 0.25f);
    const auto& ids = fake.stream<std::array<std::uint32_t, 4>>(5);
    EXPECT_EQ(ids[2][0], 2u);
    EXPECT_EQ(ids[2][1], 1u);
    EXPECT_EQ(ids[0][0], 0u);
    EXPECT_FLOAT_EQ(weights[0][0], 1.0f);
}

TEST_F(GltfImportTest, TwoKeyTranslationAtMidpoint) {
    auto mover = find(*scene, "Mover");
    ASSERT_TRUE(mover);
    auto action = component<engine::ActionComponent>(*mover);
    ASSERT_TRUE(action);
    ASSERT_EQ(action->scheduled().size(), 1u);
    EXPECT_EQ(action->speed(), 1.0);
    EXPECT_NEAR(action->duration(), 1000.0, 1e-6);
    // The action holds its tasks by a more general type; the cast also proves that a node
    // animation was scheduled, and gives access to update() and on_reset().
    auto task = std::dynamic_pointer_cast<NodeActionTask>(action->scheduled()[0].task);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->name(), "Move");
    auto t = component<engine::TranslationComponent>(*mover);
    // The duration is 1000 milliseconds, but update() takes a fraction of it: 0.5 gives x = 5, and
    // 1.5 goes on past the last key to x = 15.
    task->update(0.5);
    EXPECT_NEAR(t->translate.get().x, 5.0f, 1e-5f);
    EXPECT_NEAR(t->translate.get().y, 0.0f, 1e-6f);
    task->update(1.5);
    EXPECT_NEAR(t->translate.get().x, 15.0f, 1e-4f);
    // The reset comes straight after the overshoot, so x has to travel from 15 back to the 0 of
    // the first key; a reset that did nothing would be noticed.
    task->on_reset();
    EXPECT_NEAR(t->translate.get().x, 0.0f, 1e-6f);
    // Every value stays finite whatever keys the other kinds carry.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isfinite(t->rotate[i]));
        EXPECT_TRUE(std::isfinite(t->scale[i]));
    }
}

TEST_F(SceneImporterTest, MissingFileLogsOnceAndCreatesNothing) {
    velmar::test::ScopedCapture cap("");
    const auto path = dir / "missing.obj";
    EXPECT_FALSE(import(path));
    EXPECT_TRUE(scene->objects().empty());
    EXPECT_TRUE(meshes.made.empty());
    // A new manager gives the number to compare with, so the test holds whether or not a manager
    // starts with materials of its own.
    EXPECT_EQ(materials.material_names().size(), backend::MaterialManager().material_names().size());
    int failures = 0;
    for (const auto& line : cap.sink().lines()) {
        // Searching backwards from position 0 can only match at the very start of the message,
        // which makes this a test for the prefix. Other lines may be logged; the failure itself
        // must appear exactly once.
        if (line.message.rfind("Import Path " + path.string() + " Cause ", 0) == 0) ++failures;
    }
    EXPECT_EQ(failures, 1);
}

// Files of Debian's assimp-testmodels that the library reads into a scene whose node list holds an
// empty entry.
TEST_F(SceneImporterTest, HalfBuiltScenesAreRefusedBeforeTheyAreWalked) {
    const std::filesystem::path models = "/usr/share/assimp/models";
    // The model package is required: without it the test fails and does not pass by skipping its
    // files.
    ASSERT_TRUE(std::filesystem::is_directory(models)) << "install assimp-testmodels (scripts/install-deps)";
    for (const char* file : {"RAW/WithColor.raw", "RAW/WithTexture.raw"}) {
        SCOPED_TRACE(file);
        velmar::test::ScopedCapture cap("");
        const auto path = models / file;
        EXPECT_FALSE(import(path));
        EXPECT_TRUE(scene->objects().empty());
        EXPECT_TRUE(meshes.made.empty());
        // The full cause is compared because a null result alone would also fit a file that could
        // not be opened or read.
        EXPECT_TRUE(cap.contains("Import Path " + path.string() +
                                 " Cause Validation failed: A node of the scene-graph is nullptr"));
    }
}

TEST_F(SceneImporterTest, MemoryImportChecksTheSceneAndReadsModels) {
    velmar::test::ScopedCapture cap("");
    // The import takes a span of writable bytes, so the text is kept in a string that is not
    // const.
    std::string garbage = "this is no model at all";
    EXPECT_FALSE(SceneImporter::import_from_memory(
        gsl::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(garbage.data()), garbage.size()), "gltf",
        scene.get(), &meshes, textures, materials, {}));
    // A model from memory has no path, so the log line carries the format hint "gltf" in its
    // place.
    EXPECT_TRUE(cap.contains("Import Path gltf Cause ", spdlog::level::err));
    EXPECT_TRUE(scene->objects().empty());

    std::string model = gltf_model;
    // This import uses the same scene as the failed one, which shows that the failure left the
    // scene fit for further use.
    auto root = SceneImporter::import_from_memory(
        gsl::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(model.data()), model.size()), "gltf", scene.get(),
        &meshes, textures, materials, {});
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "Root");
    auto mover = find(*scene, "Mover");
    ASSERT_TRUE(mover);
    EXPECT_EQ(component<engine::ActionComponent>(*mover)->scheduled().size(), 1u);
}

TEST_F(SceneImporterTest, LineOnlyModelsAreImportedWithoutTheirLineMeshes) {
    std::vector<std::filesystem::path> models{written("lines.obj", velmar::test::line_obj)};
    // The system's line model is an extra: it is tried only where it is installed, and the written
    // file covers the case everywhere.
    if (std::filesystem::exists(velmar::test::debian_line_model)) models.push_back(velmar::test::debian_line_model);
    for (const auto& model : models) {
        SCOPED_TRACE(model.string());
        velmar::test::ScopedCapture cap("importer");
        // The factory is shared by the loop's imports, so its list is emptied before each one. The
        // scene is not emptied, and the count of listed meshes covers all models imported so far.
        meshes.made.clear();
        // Dropping the lines is no failure: the import still returns a root object, only without
        // meshes.
        ASSERT_TRUE(import(model));
        EXPECT_TRUE(meshes.made.empty()) << "a GPU mesh was made for lines";
        EXPECT_EQ(listed_meshes(*scene), 0u);
        int logged = 0;
        // The comparison yields a bool that is added as 0 or 1, so this counts the matching lines.
        // One line mesh must give one message.
        for (const auto& line : cap.sink().lines())
            logged += line.message.find("Has No Triangles, Not Imported") != std::string::npos;
        EXPECT_EQ(logged, 1);
    }
}

TEST_F(SceneImporterTest, MismatchedGltfKeepsItsTrianglesWithNormalsAndDropsThePoints) {
    velmar::test::ScopedCapture cap("importer");
    ASSERT_TRUE(import(written("mismatched.gltf", velmar::test::mismatched_gltf)));
    ASSERT_EQ(meshes.made.size(), 1u) << "only the quad can be drawn";
    const auto& quad = *meshes.made[0];
    const auto& positions = quad.stream<backend::Float3>(backend::Vertices);
    const auto& normals = quad.stream<backend::Float3>(backend::Normals);
    ASSERT_EQ(positions.size(), 4u);
    // A normal is needed for every position, since the passes read both arrays with the same
    // vertex index.
    ASSERT_EQ(normals.size(), positions.size());
    // The quad is flat in z, so its normals run along z. The absolute value accepts both
    // directions, as only the axis matters here.
    for (const auto& n : normals) EXPECT_NEAR(std::abs(n[2]), 1.0f, 1e-5f);
    EXPECT_EQ(std::any_cast<const std::vector<backend::Triangle>&>(quad.indices).size(), 2u);
    // The dropped points must be missing from the mesh component too, not only from the meshes the
    // factory made.
    EXPECT_EQ(listed_meshes(*scene), 1u);
    EXPECT_TRUE(cap.contains("Mesh Points Has No Triangles, Not Imported", spdlog::level::warn));
}

TEST(GenerateNormals, AreaWeightedPerVertexAndZeroOffTheTriangles) {
    // Two triangles folded along the x axis: a big one in z = 0 and a small one in y = 0; the
    // last vertex belongs to neither.
    const std::vector<backend::Float3> positions{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, -0.5f}, {5, 5, 5}};
    // The cross products of the edges give both direction and weight: (2, 0, 0) x (0, 2, 0) = (0,
    // 0, 4) for the big triangle and (2, 0, 0) x (0, 0, -0.5) = (0, 1, 0) for the small one. Their
    // length is twice the area.
    const std::vector<backend::Triangle> triangles{{0, 1, 2}, {0, 1, 3}};
    const auto normals = generate_normals(positions, triangles);
    ASSERT_EQ(normals.size(), positions.size());
    const auto expect = [&](std::size_t v, backend::Float3 want) {
        SCOPED_TRACE(v);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(normals[v][c], want[c], 1e-5f);
    };
    expect(2, {0, 0, 1});
    expect(3, {0, 1, 0});
    // Shared: the big face (area 2) outweighs the small one (area 0.5) four to one.
    const float l = std::sqrt(17.0f);
    // Vertices 0 and 1 belong to both triangles: the sum (0, 1, 4) has length sqrt(1 + 16), which
    // is the l divided by here.
    expect(0, {0, 1 / l, 4 / l});
    expect(1, {0, 1 / l, 4 / l});
    // No triangle uses vertex 4, so its sum has length 0. It must stay zero, as dividing by that
    // length would give NaN, and EXPECT_NEAR fails on NaN.
    expect(4, {0, 0, 0});
}

}  // namespace
}  // namespace velmar::modelIO::test
