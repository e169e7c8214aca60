/*
 * Drives the back end's object commands: model import, skybox creation, the light items, and
 * export and import of sub groups. Each test calls a command on the fixture's app, then compares
 * the scene's root objects, and for skyboxes the texture store, with a copy or count taken before.
 * Outcomes come back in three ways: as notifications recorded in ui.shown, as a return value, or
 * as log lines. Refused input must leave the scene as it was.
 */
#include "backend_fixture.hpp"

#include "backend/binders/render_records.hpp"
#include "backend/core/texture_handles.hpp"
#include "app/app_service_impl.hpp"
#include "engine/components/light_component.hpp"
#include "engine/components/skybox_component.hpp"
#include "support/capture_sink.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/images/pixel_format.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>
#include <thread>

namespace velmar::test {
namespace {

namespace fs = std::filesystem;

TEST_F(AppBackendTest, ImportsAnObjFileAndReportsAMissingOne) {
    const auto model = tmp / "tri.obj";
    std::ofstream(model) << "o Tri\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n";
    const auto before = root_names().size();

    // This import is finished when the call returns, so its notification and its new root object
    // can be checked at once.
    app->import_3D_obj(model);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].info.title, "Imported Object Done");
    EXPECT_EQ(ui.shown[0].info.message, fmt::format("Object Import From {} Done", model.string()));
    EXPECT_EQ(root_names().size(), before + 1);

    const auto missing = tmp / "missing.obj";
    app->import_3D_obj(missing);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].info.title, "Import Object Failed");
    // Only the start of the message is fixed here; whatever follows the reason is left open.
    EXPECT_THAT(ui.shown[1].info.message,
                testing::StartsWith(fmt::format("Object Import From {} Failed: Unable to open file", missing.string())));
    EXPECT_EQ(root_names().size(), before + 1);
}

TEST_F(AppBackendTest, RefusedModelsSayWhyAndLeaveTheSceneAsItWas) {
    // The models come from an installed package. Without it the test fails here with a hint
    // instead of passing over no files.
    const fs::path models = "/usr/share/assimp/models";
    ASSERT_TRUE(fs::is_directory(models)) << "install assimp-testmodels (scripts/install-deps)";
    const auto unknown = tmp / "notes.xyz";
    std::ofstream(unknown) << "nothing any reader knows\n";
    struct Case {
        fs::path file;
        const char* reason;
    };
    // Each reason is matched as the beginning of the text after "Failed: ". The byte count in the
    // last one is 1347917086 vertices times 12 bytes, three floats each.
    const Case cases[] = {
        // Scenes the library leaves half built.
        {models / "RAW/WithColor.raw", "Validation failed: A node of the scene-graph is nullptr"},
        {models / "RAW/WithTexture.raw", "Validation failed: A node of the scene-graph is nullptr"},
        {unknown, "Format Not Supported: No suitable reader found"},
        // A header that asks for 1.3 billion vertices: the library would loop over them for good.
        {models / "invalid/OutOfMemory.off", "Model Too Large: Asks For 16175005032 Bytes At Once"},
    };
    // Names are kept rather than a count, so an object that was swapped, renamed or moved in the
    // order would show too.
    const auto before = root_names();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        // Emptied for each case, so that shown[0] is this file's message and a size of 1 means
        // exactly one was sent.
        ui.shown.clear();
        app->import_3D_obj(c.file);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].info.title, "Import Object Failed");
        EXPECT_THAT(ui.shown[0].info.message,
                    testing::StartsWith(fmt::format("Object Import From {} Failed: {}", c.file.string(), c.reason)));
        EXPECT_EQ(root_names(), before);
    }
}

TEST_F(AppBackendTest, AModelReadInTheBackgroundComesInOnlyWhenFinished) {
    const auto model = tmp / "tri.obj";
    std::ofstream(model) << "o Tri\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    const auto before = root_names();
    auto wait = [](const vosk::ModelImportJob& job) {
        while (!job.ready()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };

    // Dropped (the popup's Cancel): the read ends on its task and nothing comes of it.
    auto dropped = app->start_3D_import(model);
    // A weak pointer sees the job end without keeping it alive. The reset must come before the
    // loop: while the test still owned the job, it could never expire.
    std::weak_ptr<vosk::ModelImportJob> watch = dropped;
    dropped.reset();
    // The task lets go of the job (and the model it read) once the read has ended.
    while (!watch.expired()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(root_names(), before);
    EXPECT_TRUE(ui.shown.empty());

    auto job = app->start_3D_import(model);
    wait(*job);
    // The finished read has only filled the job. Root objects and the notification appear when
    // finish_3D_import is called on this thread.
    EXPECT_EQ(root_names(), before) << "objects made off the main thread";
    app->finish_3D_import(*job);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].info.title, "Imported Object Done");
    EXPECT_EQ(root_names().size(), before.size() + 1);
}

// Creates or replaces: a second skybox leaves one "SkyBox" object and one skybox texture, and
// faces that make no cube map leave the first in place.
TEST_F(AppBackendTest, ASecondSkyboxReplacesTheFirst) {
    std::array<utils::Image, 6> faces;
    faces.fill(utils::Image({2, 2}, utils::pixel::RGBA8));
    const auto textures_before = app->assets_manager->texture_store().textures().size();
    // Collects every root of that name instead of stopping at the first, so a leftover skybox is
    // counted.
    const auto skyboxes = [&] {
        std::vector<std::shared_ptr<engine::IGameObject>> found;
        for (auto& object : controller->scene().scene().root_objects())
            if (object->name() == "SkyBox") found.push_back(object);
        return found;
    };
    // An empty result means the skybox was made; a refusal returns its reason as text.
    EXPECT_FALSE(app->create_skybox(faces));
    const auto first = skyboxes();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(app->create_skybox(faces));
    const auto second = skyboxes();
    ASSERT_EQ(second.size(), 1u);
    // The second call makes a new object rather than changing the old one. Holding the old one in
    // `first` keeps its address from being used again, so the two pointers can be compared.
    EXPECT_NE(second[0], first[0]);
    auto sky = std::dynamic_pointer_cast<engine::SkyboxComponent>(second[0]->get_component(typeid(engine::SkyboxComponent)));
    ASSERT_TRUE(sky);
    const auto textures = app->assets_manager->texture_store().textures();
    // One texture more than at the start, not two: the first skybox's texture has left the store
    // even though `first` still owns its object.
    EXPECT_EQ(textures.size(), textures_before + 1);
    EXPECT_NE(std::find(textures.begin(), textures.end(), sky->skybox().texture), textures.end());

    // One 4 x 4 face among 2 x 2 ones is refused, and the comparison after it is by pointer, so
    // the second skybox must be the same object as before.
    faces[5] = utils::Image({4, 4}, utils::pixel::RGBA8);
    EXPECT_TRUE(app->create_skybox(faces));
    EXPECT_EQ(skyboxes(), second);
    EXPECT_TRUE(ui.shown.empty());
}

// Front, back, left, right, top, bottom land in the slots the environment box shows ahead,
// behind, left, right, above and below: +Z, -Z, -X, +X, +Y, -Y.
TEST_F(AppBackendTest, SkyboxFacesGoToTheirSidesOfTheCube) {
    std::array<utils::Image, 6> faces;
    for (std::size_t f = 0; f < 6; ++f) {
        faces[f] = utils::Image({2, 2}, utils::pixel::RGBA8);
        // Every byte of a face holds its own mark, 10 for face 0 up to 60 for face 5, so one byte
        // read back tells which face a slot received.
        std::fill(faces[f].data.begin(), faces[f].data.end(), static_cast<std::uint8_t>(10 * (f + 1)));
    }
    ASSERT_FALSE(app->create_skybox(faces));
    const auto sky = controller->scene().find_object("SkyBox");
    ASSERT_TRUE(sky);
    auto component = std::dynamic_pointer_cast<engine::SkyboxComponent>(sky->get_component(typeid(engine::SkyboxComponent)));
    ASSERT_TRUE(component);
    const auto slots = component->skybox().texture->read();
    ASSERT_EQ(slots.size(), 6u);
    // Slot +X holds "right" (face 3), -X "left" (2), +Y "top" (4), -Y "bottom" (5), +Z "front" (0), -Z "back" (1).
    const std::array<int, 6> expected{40, 30, 50, 60, 10, 20};
    // Slot 0 must read 40, which is 10 * (3 + 1): face 3, "right".
    for (std::size_t slot = 0; slot < 6; ++slot) EXPECT_EQ(slots[slot]->data.at(0), expected[slot]) << "slot " << slot;
}

TEST_F(AppBackendTest, FacesThatMakeNoCubeMapMakeNothingAndSayWhy) {
    struct Case {
        const char* name;
        std::array<utils::Image, 6> faces;
        const char* reason;
    };
    const auto faces_of = [](utils::ImgSize size) {
        std::array<utils::Image, 6> faces;
        faces.fill(utils::Image(size, utils::pixel::RGBA8));
        return faces;
    };
    // The reasons number faces by cube slot, not by their place in the array passed in. The image
    // at index 5 (bottom) is therefore reported as face 3, and the one at index 2 (left) as face
    // 1; face 0 is the right side.
    std::vector<Case> cases;
    // Five faces of one size and a last, larger one: the upload is sized from the first.
    cases.push_back({"sizes", faces_of({211, 211}), "Cube Face 3 (bottom) Is 512 x 512, Face 0 (right) 211 x 211"});
    cases.back().faces[5] = utils::Image({512, 512}, utils::pixel::RGBA8);
    cases.push_back({"not square", faces_of({8, 4}), "Cube Faces Are 8 x 4, Not Square"});
    cases.push_back({"formats", faces_of({4, 4}), "Cube Face 1 (left) Has Another Pixel Format"});
    // The size stays equal to the others, so only the comparison of formats can refuse this set.
    cases.back().faces[2] = utils::Image({4, 4}, utils::pixel::BGRA8);
    const auto textures_before = app->assets_manager->texture_store().textures().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reason = app->create_skybox(c.faces);
        ASSERT_TRUE(reason);
        EXPECT_EQ(*reason, c.reason);
    }
    // A refusal must come before anything is made: no object in the scene and no texture left in
    // the store.
    for (auto& object : controller->scene().scene().root_objects()) EXPECT_NE(object->name(), "SkyBox");
    EXPECT_EQ(app->assets_manager->texture_store().textures().size(), textures_before);
}

// Create > Lights: every item adds a root object with its light and says so in the log.
TEST_F(AppBackendTest, EachLightOfTheCreateMenuAddsItsObjectAndSaysSo) {
    struct Case {
        const char* name;
        void (vosk::CreationTasks::*add)();
        std::int32_t type;
    };
    // The type numbers do not follow the order of the rows: spot is 2 and point is 1.
    const Case cases[] = {{"Dir Light", &vosk::CreationTasks::add_dir_light, 0},
                          {"Spot Light", &vosk::CreationTasks::add_spot_light, 2},
                          {"Point Light", &vosk::CreationTasks::add_point_light, 1}};
    vosk::CreationTasks tasks(app.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each light, so a line logged for an earlier one cannot satisfy the
        // check.
        ScopedCapture log(utils::app_logger()->name());
        const auto before = root_names().size();
        (tasks.*c.add)();
        ASSERT_EQ(root_names().size(), before + 1);
        // A new root goes to the end of the list, which is how the added light is found.
        const auto object = controller->scene().scene().root_objects().back();
        EXPECT_EQ(object->name(), c.name);
        auto light = std::dynamic_pointer_cast<engine::LightComponent>(object->get_component(typeid(engine::LightComponent)));
        ASSERT_TRUE(light);
        EXPECT_EQ(light->type(), c.type);
        EXPECT_TRUE(log.sink().contains(fmt::format("{} {} Add", c.name, c.name)));
    }
}

TEST_F(AppBackendTest, SubGroupOfTheSelectionGoesOutAndComesBack) {
    // Nothing is selected yet, so the export must fail and leave no file behind.
    app->export_selected_obj_sub_group(tmp / "chair");
    ASSERT_EQ(ui.titles(), std::vector<std::string>{"Export Failed"});
    EXPECT_FALSE(fs::exists(tmp / "chair.sub_grp"));

    auto chair = controller->scene().create_object("Chair", nullptr);
    app->editor_canvas.selected_object = chair;
    app->export_selected_obj_sub_group(tmp / "chair");
    // The export adds the extension itself: "chair" becomes "chair.sub_grp". The import below
    // takes the full file name.
    const auto target = (tmp / "chair").string() + ".sub_grp";
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].info.title, "Export Success");
    EXPECT_EQ(ui.shown[1].info.message, fmt::format("Obj Saved to {}", target));
    ASSERT_TRUE(fs::exists(target));

    const auto before = root_names().size();
    app->import_obj_sub_group(fs::path(target));
    EXPECT_EQ(ui.titles().back(), "Import Success");
    // The exported Chair is still in the scene, so the import adds a second object and does not
    // replace the first.
    EXPECT_EQ(root_names().size(), before + 1);

    app->import_obj_sub_group(tmp / "absent.sub_grp");
    EXPECT_EQ(ui.titles().back(), "Import Failed");
    EXPECT_EQ(ui.shown.back().info.message, "SubGroup Import Failed: Cannot Open File");
}

TEST_F(AppBackendTest, SubGroupsFromMemoryNotifyOnlyWhenAsked) {
    auto chair = controller->scene().create_object("Chair", nullptr);
    app->editor_canvas.selected_object = chair;
    app->export_selected_obj_sub_group(tmp / "chair");
    std::ifstream in(tmp / "chair.sub_grp", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A view into `text`, not a copy; the string has to outlive both `bytes` and the shortened
    // span cut from it.
    const auto bytes = std::as_bytes(std::span(text.data(), text.size()));
    // Removes the export's own message, so that what follows comes from the imports alone.
    ui.shown.clear();

    EXPECT_TRUE(app->import_obj_sub_group(bytes, false));
    EXPECT_TRUE(ui.shown.empty());
    // A package cut inside its tables is refused without an exception.
    const auto cut = bytes.first(text.find("Objs_Table") + 30);
    // The cut keeps 30 bytes from the start of the "Objs_Table" mark: its 10 letters and 20 bytes
    // after them.
    EXPECT_FALSE(app->import_obj_sub_group(cut, false));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_FALSE(app->import_obj_sub_group(cut, true));
    // The whole list is compared, so the quiet failure before it must have added nothing.
    EXPECT_EQ(ui.titles(), std::vector<std::string>{"Import Failed"});
}

}  // namespace
}  // namespace velmar::test
