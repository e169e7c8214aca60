/*
 * Saves and loads whole workspace folders through the manager and checks the files, the messages
 * and the resulting scene. populate builds one scene with a shared mesh, a cube map, nested
 * objects and an empty material list, and most tests start from a save of it. Save tests compare
 * bytes and reload into a second rig; load tests damage a copy of a good folder and check that the
 * open workspace stays. Failure tests break a save by a missing serializer, permissions, a size
 * limit or SIGKILL. The last two fork, so that the limit or the kill hits a child while the parent
 * inspects the folder.
 */
#include "workspace/workspace_fixture.hpp"

#include "backend/wrappers/material.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/components/translation_component.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmar::workspace {
namespace {

namespace fs = std::filesystem;
using test::file_text;
using test::write_text;

// Byte i of the pixel data is seed + 3 * i modulo 256, so seed 7 starts 7, 10, 13. Images of one
// size with different seeds differ in every byte, so a mixed-up face or texture shows in a byte
// comparison.
utils::Image stepped_pattern(std::uint64_t width, std::uint64_t height, std::uint8_t seed) {
    utils::Image image({width, height}, utils::pixel::RGBA8);
    for (std::size_t i = 0; i < image.data.size(); ++i) image.data[i] = static_cast<std::uint8_t>(seed + i * 3);
    return image;
}

// Two roots; the first holds a child with a grandchild. Meshes and materials reach the stores only
// through the components, textures only through the materials.
void populate(test::WorkspaceRig& rig) {
    auto& res = rig.resources;
    auto triangles = res.create_mesh(backend::Mesh::Triangles);
    triangles->mesh()->name = "tri";
    backend::set_mesh_vertices(*triangles, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    backend::set_mesh_tex_coords(*triangles, {{0, 0}, {1, 0}, {0, 1}});
    backend::set_mesh_indices(*triangles, {{0, 1, 2}});
    auto lines = res.create_mesh(backend::Mesh::Lines);
    lines->mesh()->name = "edges";
    backend::set_mesh_vertices(*lines, {{0, 0, 0}, {2, 2, 2}});
    // Unlike the other two, this mesh has no name, is marked dynamic and carries a colour with its
    // single vertex, so a save has to cope with differing flags and attributes.
    auto coloured = res.create_mesh(backend::Mesh::Triangles);
    coloured->set_dynamic();
    backend::set_mesh_vertices(*coloured, {{5, 5, 5}});
    backend::set_mesh_colors(*coloured, {{1, 0, 0}});

    backend::TextureCreateDesc flat_desc;
    // Only the metadata of this pattern is used; the pixels come from the update after the texture
    // is created.
    flat_desc.meta = stepped_pattern(2, 2, 0).meta;
    auto flat = res.create_texture("flat", flat_desc);
    res.update_texture_2d(flat, stepped_pattern(2, 2, 7));
    backend::TextureCreateDesc cube_desc = flat_desc;
    cube_desc.target = backend::texture::target_type::cube_map;
    auto cube = res.create_texture("sky", cube_desc);
    std::array<utils::Image, 6> faces;
    // The seeds 0, 40, 80, 120, 160 and 200 give the six faces different content, so a swapped
    // face order cannot go unnoticed.
    for (std::uint8_t i = 0; i < 6; ++i) faces[i] = stepped_pattern(2, 2, static_cast<std::uint8_t>(40 * i));
    res.update_cube_texture(cube, faces);
    // Each texture gets a sampler of its own, which is why the reload test expects two sampler
    // entries.
    flat->set_sampler(res.create_sampler(backend::SamplerDesc{0, 0, 1, 2, 2, 2, 0, 4, 0, 1}));
    cube->set_sampler(res.create_sampler(backend::SamplerDesc{}));

    const auto red = rig.materials.create_default_material("Red");
    red.lock()->set_diffuse_tex(flat);
    const auto sky = rig.materials.create_material("sky", "Sky");
    sky.lock()->set_ambient_tex(cube);
    sky.lock()->set_transparency(true);

    auto root = rig.scene.create_object("Root", nullptr);
    auto place = std::make_shared<engine::TranslationComponent>();
    place->translate = {1, 2, 3};
    place->rotate = {0.5f, 0, 0};
    root->add_component(place);
    root->add_component(std::make_shared<engine::GraphicsComponent>());
    auto root_meshes = std::make_shared<engine::MeshComponent>();
    root_meshes->meshes->assign({triangles, lines});
    root->add_component(root_meshes);
    auto root_materials = std::make_shared<engine::MaterialComponent>();
    // The order matters: the reload test reads Red at index 0 and Sky at index 1.
    root_materials->materials = {red, sky};
    root->add_component(root_materials);

    auto child = rig.scene.create_object("Child", root);
    auto child_meshes = std::make_shared<engine::MeshComponent>();
    // triangles is also in the root's list, so four mesh references stand for three meshes. A load
    // must bring back one shared object here, not a second copy.
    child_meshes->meshes->assign({coloured, triangles});
    child->add_component(child_meshes);
    child->add_component(std::make_shared<engine::MaterialComponent>());  // no materials
    rig.scene.create_object("Leaf", child);
    auto other = rig.scene.create_object("Other", nullptr);
    other->add_component(std::make_shared<engine::TranslationComponent>());
}

class WorkspaceSave : public ::testing::Test {
protected:
    test::TempDir dir;
};

TEST_F(WorkspaceSave, EmptyWorkspaceWritesTheMarkerAndEmptyTablesAndLoadsBack) {
    test::WorkspaceRig rig;
    // Neither level of this path exists yet, so the save has to create both.
    const auto folder = dir / "deep" / "ws";
    const auto result = rig.manager.save(folder.string());
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.message, "Save Successful");

    const auto marker = file_text(folder / "master.json");
    // The four CRLF-ended lines take 3 + 30 + 25 + 3 = 61 bytes. The exact text matters because a
    // load accepts or refuses a binary folder by this marker.
    EXPECT_EQ(marker.size(), 61U);
    EXPECT_EQ(marker, "{\r\n    \"Save_Type\": \"binary_1\",\r\n    \"Spec_Ver\": \"0.0.1\"\r\n}\r\n");

    const std::string template_text(workspace::TextTemplate2DContainer::empty_text);
    std::string expected = "2D_Template_Table;Version=0.0.1\n";
    // The template text is preceded by its length as eight raw bytes in the machine's own byte
    // order, not by a Size= line as in some later tables.
    const std::uint64_t length = template_text.size();
    expected.append(reinterpret_cast<const char*>(&length), sizeof(length));
    // Size counts just the JSON text: null is 4, {"Components":[]} is 17 and {"objs":[]} is 11.
    // The end marker follows that text without a line feed, so the count is what separates the
    // two.
    expected += template_text +
                "2D_Template_Table_End\n"
                "Mesh_Table;Version=0.0.1\nMesh_Table_End\n"
                "Texture_Table;Version=0.0.1\nTexture_Table_End\n"
                "Sampler_Table;Version=0.0.1\nBegin_Samplers;count=0\nEnd_Samplers\nSampler_Table_End\n"
                "Material_Table;Version=0.0.1\nSize=4\nnullEnd_Materials\nMaterial_Table_End\n"
                "Components_Table;Version=0.0.1\nSize=17\n{\"Components\":[]}End_Components\nComponents_Table_End\n"
                "Objs_Table;Version=0.0.1\nSize=11\n{\"objs\":[]}End_Objs\nObjs_Table_End\n";
    EXPECT_EQ(file_text(folder / "bin_data"), expected);
    // An empty scene needs no ext folder, and both temporary files must be gone once the save
    // reports success.
    EXPECT_FALSE(fs::exists(folder / "ext"));
    EXPECT_FALSE(fs::exists(folder / "bin_data.tmp"));
    EXPECT_FALSE(fs::exists(folder / "master.json.tmp"));

    // A second rig shares no state with the first, so the folder alone has to be enough for the
    // load.
    test::WorkspaceRig fresh;
    const auto loaded = fresh.manager.load(folder.string(), {});
    EXPECT_TRUE(loaded.ok) << loaded.message;
    EXPECT_EQ(loaded.message, "Load Successful");
}

TEST_F(WorkspaceSave, SceneSavesLoadsIntoAFreshSceneAndSavesToTheSameBytes) {
    test::WorkspaceRig rig;
    populate(rig);
    ASSERT_TRUE(rig.manager.save((dir / "a").string()).ok);

    test::WorkspaceRig loaded;
    const auto result = loaded.manager.load((dir / "a").string(), {});
    ASSERT_TRUE(result.ok) << result.message;
    ASSERT_TRUE(loaded.manager.save((dir / "b").string()).ok);
    // Equal bytes show that the load lost nothing a save writes and kept the order of the entries.
    // Order counts because objects name their components and parents by index.
    EXPECT_EQ(file_text(dir / "a" / "bin_data"), file_text(dir / "b" / "bin_data"));

    auto& stores = loaded.manager.dev_obj_stores();
    EXPECT_EQ(stores.meshes->size(), 3U);
    EXPECT_EQ(stores.textures->size(), 2U);
    EXPECT_EQ(stores.samplers->size(), 2U);
    EXPECT_EQ(stores.materials->size(), 2U);

    const auto roots = loaded.adapter.root_objects();
    ASSERT_EQ(roots.size(), 2U);
    const auto& root = roots[0];
    EXPECT_EQ(root->name(), "Root");
    EXPECT_EQ(roots[1]->name(), "Other");
    const auto place = engine::get_components<engine::TranslationComponent>(*root).at(0);
    EXPECT_EQ(place->translate, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(place->rotate.get().x, 0.5f);
    const auto meshes = engine::get_components<engine::MeshComponent>(*root).at(0)->meshes;
    ASSERT_EQ(meshes->size(), 2U);
    EXPECT_EQ((*meshes)[0]->mesh()->name, "tri");
    // std::get throws if the variant holds another kind of draw mode, which also fails the test.
    EXPECT_EQ(std::get<backend::Mesh::draw_mode_std>((*meshes)[1]->draw_mode()), backend::Mesh::Lines);
    const auto materials = engine::get_components<engine::MaterialComponent>(*root).at(0)->materials;
    ASSERT_EQ(materials.size(), 2U);
    EXPECT_EQ(materials[0].lock()->name(), "Red");
    const auto sky = materials[1].lock();
    EXPECT_TRUE(sky->get_transparency());
    const auto cube = sky->get_ambient_tex().value();
    EXPECT_TRUE(cube->is_cube_map());
    EXPECT_EQ(cube->read().size(), 6U);

    const auto children = root->children();
    ASSERT_EQ(children.size(), 1U);
    const auto child_meshes = engine::get_components<engine::MeshComponent>(*children[0]).at(0)->meshes;
    ASSERT_EQ(child_meshes->size(), 2U);
    EXPECT_TRUE((*child_meshes)[0]->is_dynamic());
    EXPECT_EQ((*child_meshes)[1], (*meshes)[0]);  // one mesh, shared
    EXPECT_TRUE(engine::get_components<engine::MaterialComponent>(*children[0]).at(0)->materials.empty());
    ASSERT_EQ(children[0]->children().size(), 1U);
    EXPECT_EQ(children[0]->children()[0]->name(), "Leaf");
}

TEST_F(WorkspaceSave, ReloadingKeepsMaterialNamesAndDropsThePreviousMaterials) {
    test::WorkspaceRig rig;
    populate(rig);
    ASSERT_TRUE(rig.manager.save(dir.path().string()).ok);

    test::WorkspaceRig loaded;
    // Repeated loads into one rig would pile up materials, or clash over their names, if the
    // previous ones stayed registered.
    for (int round = 0; round < 3; ++round) ASSERT_TRUE(loaded.manager.load(dir.path().string(), {}).ok);
    auto names = loaded.materials.material_names();
    // Sorting makes the check independent of the order in which names are listed. default_material
    // is not made by populate, and comparing the full list rules out leftovers and renamed copies.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Red", "Sky", "default_material"}));
}

TEST_F(WorkspaceSave, EditorObjectsAreNeitherSavedNorRemovedByALoad) {
    engine_system::GameScene* scene = nullptr;
    test::WorkspaceRig saved;
    populate(saved);
    ASSERT_TRUE(saved.manager.save(dir.path().string()).ok);

    // The editor's camera object exists before the workspace code, as in the application.
    auto editor_scene = std::make_unique<engine_system::GameScene>(engine::create_scene({}));
    scene = editor_scene.get();
    auto camera = scene->create_object("Main Camera", nullptr);
    auto lens = scene->create_object("Lens", camera);
    test::FakeResources resources;
    backend::MaterialManager materials;
    NoMediaAssets media;
    TextTemplate2DContainer templates;
    // The second argument lists the objects that stay outside the workspace. Lens needs no entry
    // of its own, since it hangs under the camera.
    App3DScene adapter(*scene, {camera});
    WorkSpaceManager manager(adapter, resources, materials, media, Template2DWrap{&templates});
    // Stale is an ordinary root that is not in that list, so the load has to remove it.
    scene->create_object("Stale", nullptr);

    ASSERT_TRUE(manager.load(dir.path().string(), {}).ok);
    std::vector<std::string> roots;
    // The roots come straight from the scene and not through the adapter, so the camera is in the
    // list whatever the adapter leaves out.
    for (const auto& object : scene->scene().root_objects()) roots.push_back(object->name());
    EXPECT_EQ(roots, (std::vector<std::string>{"Main Camera", "Root", "Other"}));
    EXPECT_EQ(camera->children().at(0), lens);
    ASSERT_TRUE(manager.save((dir / "again").string()).ok);
    // The first save came from a rig without a camera, so equal bytes show that neither the camera
    // nor Lens was written.
    EXPECT_EQ(file_text(dir / "bin_data"), file_text(dir / "again" / "bin_data"));
}

// Saves the populated scene before each test as the good folder, from which the tests derive
// damaged copies. They load into rigs of their own and leave source alone.
class WorkspaceLoad : public ::testing::Test {
protected:
    void SetUp() override {
        populate(source);
        ASSERT_TRUE(source.manager.save(good().string()).ok);
    }
    fs::path good() const { return dir / "good"; }
    // A copy of the good workspace with bin_data replaced.
    fs::path with_bin_data(const std::string& name, std::string_view bytes) const {
        const auto folder = dir / name;
        fs::create_directories(folder);
        // The marker has to come along, since a load checks it before it accepts bin_data.
        // Overwriting is needed because the truncation test reuses the folder name cut for every
        // length.
        fs::copy_file(good() / "master.json", folder / "master.json", fs::copy_options::overwrite_existing);
        write_text(folder / "bin_data", bytes);
        return folder;
    }

    test::TempDir dir;
    test::WorkspaceRig source;
};

TEST_F(WorkspaceLoad, FolderAndMarkerAreCheckedBeforeAnythingChanges) {
    const auto missing = (dir / "nowhere").string();
    write_text(dir / "plain", "x");
    fs::create_directories(dir / "corrupt");
    fs::copy_file(good() / "bin_data", dir / "corrupt" / "bin_data");
    // bin_data is intact here and in unmarked, so the refusal can come from the marker alone: a
    // different Save_Type in one, no master.json in the other.
    write_text(dir / "corrupt" / "master.json", R"({"Save_Type": "binary_2"})");
    fs::create_directories(dir / "unmarked");
    fs::copy_file(good() / "bin_data", dir / "unmarked" / "bin_data");

    const struct {
        std::string folder;
        std::string message;  // empty: any text
    } cases[] = {
        {missing, "Given path \"" + missing + "\" does not exist. Not Loading Workspace"},
        {(dir / "plain").string(), "Given path \"" + (dir / "plain").string() + "\" is not a directory. Not Loading Workspace"},
        {(dir / "corrupt").string(), "Given path \"" + (dir / "corrupt").string() + "\" Workspace is corrupted"},
        {(dir / "unmarked").string(), ""},
    };
    test::WorkspaceRig target;
    ASSERT_TRUE(target.manager.load(good().string(), {}).ok);
    // This text is set after the load and differs from what the folder holds, so a refused load
    // that still touched the templates would show.
    ASSERT_TRUE(target.templates.load_text("version=0.1\nkept"));
    for (const auto& c : cases) {
        const auto result = target.manager.load(c.folder, {});
        EXPECT_FALSE(result.ok) << c.folder;
        if (!c.message.empty()) EXPECT_EQ(result.message, c.message);
        EXPECT_FALSE(result.message.empty());
        EXPECT_EQ(target.templates.save_text(), "version=0.1\nkept") << c.folder;
        EXPECT_EQ(target.adapter.root_objects().size(), 2U) << c.folder;
        // The good workspace has two roots and three meshes, so these counts fail if a refusal
        // comes only after the scene or the stores were cleared.
        EXPECT_EQ(target.manager.dev_obj_stores().meshes->size(), 3U) << c.folder;
    }
}

TEST_F(WorkspaceLoad, CorruptTablesFailWithAClearMessage) {
    const auto bytes = file_text(good() / "bin_data");
    // Replaces the first match in a copy of the good bytes. If the search text is missing, the
    // expectation reports it and replace then throws on npos, so a case cannot quietly run on
    // undamaged data.
    const auto replaced = [&](std::string_view from, std::string_view to) {
        auto copy = bytes;
        const auto at = copy.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return copy.replace(at, from.size(), to);
    };
    const auto objs_at = bytes.find("Objs_Table;");
    // Keeps the tables before Objs_Table and appends a new one whose Size fits the text, so that
    // only the JSON content is at fault. For {"objs":[{"name":7}]} this writes Size=21.
    const auto objs = [&](std::string_view text) {
        return bytes.substr(0, objs_at) + "Objs_Table;Version=0.0.1\nSize=" + std::to_string(text.size()) + "\n" +
               std::string(text) + "End_Objs\nObjs_Table_End\n";
    };
    // The cases break different layers: table headers, where another version or a carriage return
    // already counts as not found, then the Size line, then the JSON. Index 9 lies past the seven
    // components populate adds, and object 0 naming parent 0 is refused with the same message.
    // Empty input is reported as a missing Mesh_Table, not as a missing template block.
    const struct {
        std::string name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"header", replaced("Components_Table;Version=0.0.1", "Components_Table;Version=0.0.2"),
         "Table Not Found Components_Table"},
        {"crlf", replaced("Mesh_Table;Version=0.0.1\n", "Mesh_Table;Version=0.0.1\r\n"), "Table Not Found Mesh_Table"},
        {"objs size", bytes.substr(0, objs_at) + "Objs_Table;Version=0.0.1\nSize=99999999999999\n{}",
         "Unexpected End of Data"},
        {"negative", bytes.substr(0, objs_at) + "Objs_Table;Version=0.0.1\nSize=-5\n", "Negative Value Size"},
        {"component index", objs(R"({"objs":[{"name":"a","components":[9]}]})"), "invalid vector subscript"},
        {"own parent", objs(R"({"objs":[{"name":"a","parent":0}]})"), "invalid vector subscript"},
        {"name type", objs(R"({"objs":[{"name":7}]})"), "\"bin_data\" is damaged: an entry is missing or of the wrong kind."},
        {"no size", bytes.substr(0, objs_at) + "Objs_Table;Version=0.0.1\nLength=3\n", "Key Value Not Found Size"},
        {"empty", "", "Table Not Found Mesh_Table"},
    };
    // The whole stream is checked before the open workspace goes: a failed load leaves it in place.
    test::WorkspaceRig target;
    ASSERT_TRUE(target.manager.load(good().string(), {}).ok);
    ASSERT_TRUE(target.templates.load_text("version=0.1\nkept"));
    // Taken after the good load, so a material that a failed load adds, drops or renames makes the
    // lists differ.
    const auto material_names = target.materials.material_names();
    for (const auto& c : cases) {
        const auto result = target.manager.load(with_bin_data(c.name, c.bytes).string(), {});
        EXPECT_FALSE(result.ok) << c.name;
        // A substring search leaves room for other text around the reason.
        EXPECT_NE(result.message.find(c.message), std::string::npos) << c.name << ": " << result.message;
        EXPECT_EQ(target.adapter.root_objects().size(), 2U) << c.name;
        EXPECT_EQ(target.manager.dev_obj_stores().meshes->size(), 3U) << c.name;
        EXPECT_EQ(target.manager.dev_obj_stores().materials->size(), 2U) << c.name;
        EXPECT_EQ(target.materials.material_names(), material_names) << c.name;
        EXPECT_EQ(target.templates.save_text(), "version=0.1\nkept") << c.name;
    }
    // The same workspace undamaged still loads over it.
    EXPECT_TRUE(target.manager.load(good().string(), {}).ok);
    EXPECT_EQ(target.adapter.root_objects().size(), 2U);
}

TEST_F(WorkspaceLoad, EveryTruncationFailsWithoutCrashing) {
    const auto bytes = file_text(good() / "bin_data");
    test::WorkspaceRig target;
    // The last line feed is optional: the reader ends at the end of the file either way.
    for (std::size_t size = 0; size + 1 < bytes.size(); size += 1 + size / 64) {
        const auto folder = with_bin_data("cut", bytes.substr(0, size));
        const auto result = target.manager.load(folder.string(), {});
        EXPECT_FALSE(result.ok) << size;
        EXPECT_FALSE(result.message.empty()) << size;
    }
}

TEST_F(WorkspaceLoad, FolderWithoutBinDataIsReadAsTheJsonForm) {
    const auto folder = dir / "json";
    fs::create_directories(folder);
    // In this form components are listed by position, and master.json is no marker but holds the
    // object tree, with children nested instead of pointing to a parent index.
    write_text(folder / "components.json", R"({"Components": [
        {"key": "Translation", "data": {"translate": {"X": 1, "Y": 2, "Z": 3}, "rotate": {"X": 0, "Y": 0, "Z": 0},
                                         "scale": {"X": 1, "Y": 1, "Z": 1}}},
        {"key": "Graphics", "data": {"Graphics": true}}]} trailing text is ignored)");
    write_text(folder / "master.json", R"({"Objs": [
        {"name": "Top", "Components": [0, 99], "Children": [{"name": "Below", "Components": [1]}]},
        {"name": "Second", "Components": []}]})");

    test::WorkspaceRig target;
    const auto result = target.manager.load(folder.string(), {});
    ASSERT_TRUE(result.ok) << result.message;
    const auto roots = target.adapter.root_objects();
    ASSERT_EQ(roots.size(), 2U);
    EXPECT_EQ(roots[0]->name(), "Top");
    EXPECT_EQ(roots[0]->components().size(), 1U);  // 99 is left out
    const auto below = roots[0]->children().at(0);
    EXPECT_EQ(below->name(), "Below");
    EXPECT_TRUE(below->get_component(typeid(engine::GraphicsComponent)));
    EXPECT_EQ(target.manager.dev_obj_stores().meshes->size(), 0U);

    // An empty Components list was accepted for Second above; leaving the key out altogether
    // counts as damage.
    write_text(folder / "master.json", R"({"Objs": [{"name": "NoComponents"}]})");
    EXPECT_EQ(target.manager.load(folder.string(), {}).message,
              "\"master.json\" is damaged: an entry is missing or of the wrong kind.");
    // master.json is made valid again first, so the next refusal is due to components.json alone,
    // an array without the Components key.
    write_text(folder / "master.json", R"({"Objs": [{"name": "Lone", "Components": []}]})");
    write_text(folder / "components.json", "[]");
    EXPECT_EQ(target.manager.load(folder.string(), {}).message, "\"components.json\" cannot be read: No Components in Val");
    // Neither failure changed the scene the first load made.
    EXPECT_EQ(target.adapter.root_objects().size(), 2U);
}

// A component type no serializer knows.
struct Unsaved final : engine::IComponent {
    std::shared_ptr<engine::IComponent> clone() override { return {}; }
};

// Starts from a finished save and keeps its two files in memory. A failed save must leave both
// unchanged byte for byte and no temporary file behind, which expect_untouched checks. Without the
// extra object the next save would produce the same bytes, and overwritten files would pass as
// untouched.
class WorkspaceSaveFailure : public ::testing::Test {
protected:
    void SetUp() override {
        populate(rig);
        ASSERT_TRUE(rig.manager.save(folder().string()).ok);
        bin_data = file_text(folder() / "bin_data");
        marker = file_text(folder() / "master.json");
        // The next save would write something else.
        rig.scene.create_object("New", nullptr);
    }
    fs::path folder() const { return dir / "ws"; }
    void expect_untouched() const {
        EXPECT_EQ(file_text(folder() / "bin_data"), bin_data);
        EXPECT_EQ(file_text(folder() / "master.json"), marker);
        EXPECT_FALSE(fs::exists(folder() / "bin_data.tmp"));
        EXPECT_FALSE(fs::exists(folder() / "master.json.tmp"));
    }

    test::TempDir dir;
    test::WorkspaceRig rig;
    std::string bin_data, marker;
};

TEST_F(WorkspaceSaveFailure, AComponentWithoutSerializerFailsTheSaveAndKeepsThePreviousFiles) {
    // Serializers are registered by component type, so a single unregistered component fails the
    // whole save instead of being left out of it.
    rig.scene.create_object("Odd", nullptr)->add_component(std::make_shared<Unsaved>());
    const auto result = rig.manager.save(folder().string());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "invalid map<K, T> key");
    expect_untouched();
}

TEST_F(WorkspaceSaveFailure, AFolderThatCannotBeMadeOrWrittenFailsTheSave) {
    write_text(dir / "file", "x");
    // The parent of ws is a regular file, so the directory cannot be created whatever the user's
    // rights.
    EXPECT_FALSE(rig.manager.save((dir / "file" / "ws").string()).ok);

    // Root is not bound by the permission bits, so a read-only folder would not stop its save.
    if (::geteuid() != 0) {
        fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
        const auto result = rig.manager.save(folder().string());
        // Full rights come back before the checks, so the temporary directory can still be removed
        // if one of them fails.
        fs::permissions(folder(), fs::perms::owner_all);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.message.find("Cannot Create File"), std::string::npos) << result.message;
        expect_untouched();
    }
}

TEST_F(WorkspaceSaveFailure, AWriteThatRunsOutOfSpaceFailsTheSaveAndKeepsThePreviousFiles) {
    // A file-size limit makes the writes fail part way, as a full disk would, even for root.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ ends the process. When it is ignored, the write fails with an error
        // that the save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // Files in the child may grow to 200 bytes, enough for the 61-byte marker but not for
        // bin_data. Setting the limit after the fork leaves the parent's own limit alone.
        const rlimit limit{200, 200};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const auto result = rig.manager.save(folder().string());
        // The child answers by exit code, since a failed expectation in it would not reach the
        // parent. Leaving through _exit also skips the fixture's destructors, so the folder is
        // still there for the parent to inspect.
        const bool reported = !result.ok && result.message.find("Error Writing File") != std::string::npos;
        ::_exit(reported ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so that case is ruled out before the code is
    // read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expect_untouched();
}

TEST_F(WorkspaceSaveFailure, ASaveKilledPartWayLeavesALoadableWorkspace) {
    // A mesh large enough that a save takes a while, so the kills land inside it.
    auto big = rig.resources.create_mesh(backend::Mesh::Triangles);
    // The vertex data has to push the file past the 2000000 bytes that the odd rounds wait for.
    backend::set_mesh_vertices(*big, std::vector<backend::Float3>(400000, {1, 2, 3}));
    auto holder = std::make_shared<engine::MeshComponent>();
    holder->meshes->push_back(big);
    rig.scene.create_object("Big", nullptr)->add_component(holder);

    for (int round = 0; round < 4; ++round) {
        // The wait below looks for this file, so a leftover would end it before the new child has
        // begun to write.
        fs::remove(folder() / "bin_data.tmp");  // left by the previous round's kill
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saving again and again gives the parent a write to hit even if it misses the first,
            // and the endless loop keeps the child out of the rest of the test.
            for (;;) rig.manager.save(folder().string());
        }
        // Kill it while it writes a temporary file: at its start, then later in the write.
        while (!fs::exists(folder() / "bin_data.tmp")) std::this_thread::yield();
        // Rounds 0 and 2 kill as soon as the file appears; rounds 1 and 3 first let it grow to
        // 2000000 bytes. That wait also ends if the file vanishes because the save finished, since
        // file_size then sets error.
        if (round % 2 == 1) {
            std::error_code error;
            while (fs::file_size(folder() / "bin_data.tmp", error) < 2'000'000 && !error) std::this_thread::yield();
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        // The child has been waited for, so nothing writes to the folder during this load.
        // bin_data must hold one complete save, the earlier one or a later one.
        test::WorkspaceRig target;
        const auto result = target.manager.load(folder().string(), {});
        EXPECT_TRUE(result.ok) << round << ": " << result.message;
    }
}

}  // namespace
}  // namespace velmar::workspace
