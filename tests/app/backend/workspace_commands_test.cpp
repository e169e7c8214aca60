#include "backend_fixture.hpp"
#include "app/app_service_impl.hpp"
#include "app/fuzz/pointer_harness.hpp"
#include "support/fuzz_corpus.hpp"

#include "engine/core/render_backend_holder.hpp"
#include "utils/images/pixel_format.hpp"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>

#include <filesystem>
#include <fstream>

namespace velmar::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

void write_text(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A saved root "show.final" holding the default scene and a sphere; afterwards the scene gets an
// extra object, which a load must drop.
class WorkspaceCommandTest : public AppBackendTest {
protected:
    void SetUp() override {
        AppBackendTest::SetUp();
        root = tmp / "show.final";
        app->make_primitive_factory()->create_sphere();
        app->save_worskpace(root.string());
        ASSERT_TRUE(ui.shown.empty()) << ui.shown[0].info.message;
        app->current_workspace.reset();
        ui.saved_to.clear();
        controller->scene().create_object("Extra", nullptr);
    }

    std::vector<std::string> saved_scene() const {
        return {"Main Camera", "Window Screen", "Editor Pipe", "Cube", "Spot Light", "Sphere"};
    }
    std::vector<std::string> unloaded_scene() const {
        auto names = saved_scene();
        names.push_back("Extra");
        return names;
    }

    fs::path root;
};

TEST_F(WorkspaceCommandTest, SaveWritesThePointerFileTheWorkspaceAndTheUiState) {
    EXPECT_EQ(slurp(root / "show.wbkt"), R"({"tool_ui":"tool_ui","workspace":"workspace"})");
    EXPECT_EQ(fs::file_size(root / "show.wbkt"), 45u);
    EXPECT_TRUE(fs::is_regular_file(root / "workspace" / "master.json"));
    EXPECT_TRUE(fs::is_regular_file(root / "workspace" / "bin_data"));
    EXPECT_TRUE(fs::is_regular_file(root / "tool_ui" / "window.state"));

    // Saving again (a trailing '/' names the same root) sets the current workspace.
    app->save_worskpace(root.string() + "/");
    EXPECT_THAT(ui.saved_to, ElementsAre((root / "tool_ui").string()));
    ASSERT_TRUE(app->get_workspace_ui_dir());
    EXPECT_EQ(*app->get_workspace_ui_dir(), root / "tool_ui");
    EXPECT_FALSE(fs::exists(root / ".wbkt"));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(WorkspaceCommandTest, LoadsFromThePointerFileTheRootOrTheBareWorkspaceFolder) {
    struct Case {
        const char* what;
        fs::path path;
        bool through_pointer;
    } const cases[] = {
        {"pointer file", root / "show.wbkt", true},
        {"root folder", root, true},
        {"bare workspace folder", root / "workspace", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app->current_workspace.reset();
        ui.loaded_from.clear();
        controller->scene().create_object("Extra", nullptr);

        app->load_workspace_(c.path.string());
        EXPECT_TRUE(ui.shown.empty()) << (ui.shown.empty() ? "" : ui.shown[0].info.message);
        EXPECT_EQ(root_names(), saved_scene());
        if (c.through_pointer) {
            EXPECT_EQ(app->current_workspace, root);
            EXPECT_THAT(ui.loaded_from, ElementsAre((root / "tool_ui").string()));
        } else {
            EXPECT_FALSE(app->current_workspace);
            EXPECT_TRUE(ui.loaded_from.empty());
        }
    }
}

TEST_F(WorkspaceCommandTest, BadStartWorkspacesAreReportedAndReadNothing) {
    // A valid workspace beside the root: a pointer that escapes to it must not load it.
    fs::copy(root / "workspace", tmp / "outside", fs::copy_options::recursive);
    const auto bad = tmp / "bad";
    struct Case {
        const char* what;
        std::string file;
        std::string content;  // not written when empty
    } const cases[] = {
        {"climbs out of the root", "up.wbkt", R"({"workspace":"../outside"})"},
        {"climbs out to /etc", "etc.wbkt", R"({"workspace":"../../etc"})"},
        {"absolute path", "abs.wbkt", R"({"workspace":")" + (tmp / "outside").string() + R"("})"},
        {"UI folder outside", "ui.wbkt", R"({"workspace":"../show.final/workspace","tool_ui":"../x"})"},
        {"not JSON", "text.wbkt", "this is no workspace"},
        {"workspace not a string", "number.wbkt", R"({"workspace":5})"},
        {"missing pointer file", "gone.wbkt", ""},
        {"not a pointer file", "notes.txt", "hello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.shown.clear();
        ui.loaded_from.clear();
        if (!c.content.empty()) write_text(bad / c.file, c.content);

        EXPECT_NO_THROW(app->load_workspace_((bad / c.file).string()));
        ASSERT_EQ(ui.titles(), std::vector<std::string>{"Load Failed"});
        EXPECT_FALSE(ui.shown[0].info.message.empty());
        EXPECT_EQ(root_names(), unloaded_scene());
        EXPECT_FALSE(app->current_workspace);
        EXPECT_TRUE(ui.loaded_from.empty());
        EXPECT_FALSE(fs::exists(tmp / "x"));
    }
    // The last case: the message names the file and says what it is not.
    EXPECT_EQ(ui.shown[0].info.message, (bad / "notes.txt").string() + " is not a workspace (.wbkt)");
}

// A table that cannot be read is found before the open workspace goes: "Load Failed", and the
// scene keeps its objects.
TEST(PointerFileFuzzCorpus, EveryInputIsReadOrRefusedWithoutAFault) {
    EXPECT_GT(replay_corpus(VELMAR_POINTER_CORPUS, read_pointer_bytes), 0U);
}

TEST_F(WorkspaceCommandTest, ADamagedTableLeavesTheOpenSceneInPlace) {
    const auto bin_data = root / "workspace" / "bin_data";
    auto bytes = slurp(bin_data);
    const auto objs = bytes.find("Objs_Table;Version=0.0.1\n");
    ASSERT_NE(objs, std::string::npos);
    // An object without a name.
    write_text(bin_data,
               bytes.substr(0, objs) + "Objs_Table;Version=0.0.1\nSize=13\n{\"objs\":[{}]}End_Objs\nObjs_Table_End\n");

    app->load_workspace_((root / "show.wbkt").string());
    ASSERT_EQ(ui.titles(), std::vector<std::string>{"Load Failed"});
    EXPECT_EQ(root_names(), unloaded_scene());
}

TEST_F(WorkspaceCommandTest, APathBehindASymlinkLoopThrows) {
    fs::create_symlink(tmp / "loop_b", tmp / "loop_a");
    fs::create_symlink(tmp / "loop_a", tmp / "loop_b");
    EXPECT_THROW(app->load_workspace_((tmp / "loop_a" / "show.wbkt").string()), fs::filesystem_error);
    EXPECT_THROW(app->load_workspace_((tmp / "loop_a").string()), fs::filesystem_error);
}

TEST_F(WorkspaceCommandTest, FailedSavesAreReportedAndChangeNothing) {
    // A folder where the pointer file belongs makes its write fail.
    const auto blocked = tmp / "blocked";
    fs::create_directories(blocked / "blocked.wbkt");
    const fs::path cases[] = {tmp / "no" / "such" / "parent", blocked};
    for (const auto& target : cases) {
        SCOPED_TRACE(target.string());
        ui.shown.clear();
        app->save_worskpace(target.string());
        ASSERT_EQ(ui.titles(), std::vector<std::string>{"Save Failed"});
        EXPECT_FALSE(app->current_workspace);
        EXPECT_FALSE(fs::exists(target / "workspace"));
        EXPECT_TRUE(ui.saved_to.empty());
    }
    EXPECT_FALSE(fs::exists(tmp / "no"));
}

}  // namespace
}  // namespace velmar::test

namespace velmar::test {
namespace {

// The default preset of "filter_presets" is applied (here: a broken one, so its application
// shows as a warning) only when the pointer file itself was opened.
TEST_F(WorkspaceCommandTest, TheDefaultFilterPresetIsAppliedWhenThePointerFileIsOpened) {
    write_text(root / "filter_presets" / "broken.json", "not json");
    write_text(root / "filter_presets" / "def_val.def__", R"({"id":0})");
    struct Case {
        const char* what;
        fs::path path;
        bool applied;
    } const cases[] = {
        {"pointer file", root / "show.wbkt", true},
        {"root folder", root, false},
        {"bare workspace folder", root / "workspace", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app->current_workspace.reset();
        ui.shown.clear();
        app->load_workspace_(c.path.string());
        EXPECT_EQ(ui.titles(), c.applied ? std::vector<std::string>{"Warning"} : std::vector<std::string>{});
    }
}

// A damaged default file is no default: the workspace loads without a message.
TEST_F(WorkspaceCommandTest, ADamagedDefaultPresetFileDoesNotFailTheLoad) {
    write_text(root / "filter_presets" / "Warm.json", "[]");
    for (const char* damaged : {"{", R"({"id":"0"})", R"([0])"}) {
        SCOPED_TRACE(damaged);
        write_text(root / "filter_presets" / "def_val.def__", damaged);
        app->current_workspace.reset();
        ui.shown.clear();
        app->load_workspace_((root / "show.wbkt").string());
        EXPECT_EQ(ui.titles(), std::vector<std::string>{});
        EXPECT_TRUE(app->current_workspace);
    }
}

// The back end's media sources go with the workspace and come back through their creators.
TEST_F(WorkspaceCommandTest, MediaSourcesAreSavedAndLoadedWithTheWorkspace) {
    ASSERT_TRUE(app->media);
    const auto clip = tmp / "clip.nut";
    ASSERT_EQ(std::system(("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc=s=16x16:r=10:d=1 "
                           "-c:v rawvideo -pix_fmt rgb24 '" + clip.string() + "'").c_str()),
              0);
    vosk::SourceCreator* files = app->media->source_creators[1].get();
    ASSERT_EQ(files->name(), "File Source");
    auto made = files->create("File Media Source\n" + clip.string(), "intro", {});
    ASSERT_TRUE(made.value) << made.error;
    app->media->sources.add(files->name(), std::get<0>(*made.value));
    app->save_worskpace(root.string());
    ASSERT_TRUE(fs::is_regular_file(root / "workspace" / "media_assets" / "sources.json"));

    app->media->sources.remove(std::get<0>(*made.value).source);
    app->load_workspace_(root.string());
    const auto back = app->media->sources.entries("File Source");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].name, "intro");
    EXPECT_NE(back[0].source, std::get<0>(*made.value).source);
    EXPECT_TRUE(ui.shown.empty());

    // A source whose file has gone is reported and left out.
    fs::remove(clip);
    app->load_workspace_(root.string());
    ASSERT_EQ(ui.titles(), (std::vector<std::string>{"Error"}));
    EXPECT_EQ(ui.shown[0].info.message, "File Doesn't Exists " + clip.string());
    EXPECT_TRUE(app->media->sources.entries("File Source").empty());
}

}  // namespace
}  // namespace velmar::test

namespace velmar::test {
namespace {

// A clip made by the ffmpeg CLI, filed as a "File Source" of the back end with a player over it.
std::weak_ptr<media::IMediaSource> add_clip_source(vosk::AppBackend& app, const fs::path& clip, const std::string& name) {
    EXPECT_EQ(std::system(("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc=s=16x16:r=10:d=1 "
                           "-c:v rawvideo -pix_fmt rgb24 '" + clip.string() + "'").c_str()),
              0);
    vosk::SourceCreator* files = app.media->source_creators[1].get();
    auto made = files->create("File Media Source\n" + clip.string(), name, {});
    EXPECT_TRUE(made.value) << made.error;
    if (!made.value) return {};
    const auto& record = std::get<0>(*made.value);
    app.media->sources.add(files->name(), record);
    EXPECT_TRUE(app.media->players.add({app.media->engine.create_player(name, record.source), name, true}));
    return record.source;
}

std::size_t saved_sources(const fs::path& root) {
    const auto sources = nlohmann::json::parse(slurp(root / "workspace" / "media_assets" / "sources.json"));
    std::size_t count = 0;
    for (const auto& group : sources.at("source_group")) count += group.at("srcs").size();
    return count;
}

// Opening another workspace gives its media alone: nothing of the one before is listed, played or
// saved again, and opening one twice does not double it.
TEST_F(WorkspaceCommandTest, OpeningAnotherWorkspaceReplacesTheMediaOfTheOneBefore) {
    ASSERT_TRUE(app->media);
    // B: a workspace without "media_assets", as the shipped sample is.
    const auto b = tmp / "b.final";
    app->save_worskpace(b.string());
    fs::remove_all(b / "workspace" / "media_assets");

    std::weak_ptr<media::IMediaSource> made[] = {add_clip_source(*app, tmp / "a1.nut", "clipA"),
                                                 add_clip_source(*app, tmp / "a2.nut", "clipB")};
    app->save_worskpace(root.string());
    ASSERT_EQ(saved_sources(root), 2u);

    app->load_workspace_((root / "show.wbkt").string());
    ASSERT_EQ(app->media->sources.entries("File Source").size(), 2u);
    std::vector<std::weak_ptr<media::IMediaSource>> loaded;
    for (const auto& entry : app->media->sources.entries("File Source")) loaded.push_back(entry.source);
    ASSERT_EQ(app->media->list_players().size(), 2u);

    app->load_workspace_((b / "b.wbkt").string());
    EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].info.message;
    EXPECT_TRUE(app->media->sources.entries("File Source").empty());
    EXPECT_TRUE(app->media->list_players().empty());
    // No player of A's sources is left to hold them.
    for (const auto& source : made) EXPECT_TRUE(source.expired());
    for (const auto& source : loaded) EXPECT_TRUE(source.expired());
    app->save_worskpace(b.string());
    EXPECT_EQ(saved_sources(b), 0u);

    for (int round = 0; round < 2; ++round) app->load_workspace_((root / "show.wbkt").string());
    EXPECT_EQ(app->media->sources.entries("File Source").size(), 2u);
    EXPECT_EQ(app->media->list_players().size(), 2u);
    EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].info.message;
}

// B opened over A through its pointer file fails in its workspace: A's scene, name, window state
// and default preset all stay.
TEST_F(WorkspaceCommandTest, AFailedPointerFileLoadKeepsTheOpenWorkspacesNameWindowStateAndPresets) {
    app->load_workspace_((root / "show.wbkt").string());
    ASSERT_EQ(app->current_workspace, root);
    const auto b = tmp / "b.final";
    fs::copy(root, b, fs::copy_options::recursive);
    fs::rename(b / "show.wbkt", b / "b.wbkt");
    write_text(b / "workspace" / "bin_data", slurp(b / "workspace" / "bin_data").substr(0, 200));
    // A default preset of B that would show if it were applied.
    write_text(b / "filter_presets" / "broken.json", "not json");
    write_text(b / "filter_presets" / "def_val.def__", R"({"id":0})");
    ui.loaded_from.clear();
    controller->scene().create_object("Extra", nullptr);

    for (const auto& path : {b / "b.wbkt", b}) {
        SCOPED_TRACE(path.string());
        ui.shown.clear();
        app->load_workspace_(path.string());
        EXPECT_EQ(ui.titles(), std::vector<std::string>{"Load Failed"});
        EXPECT_EQ(root_names(), unloaded_scene());
        EXPECT_EQ(app->current_workspace, root);
        EXPECT_TRUE(ui.loaded_from.empty());
    }
}

// "Save" of an open workspace writes it where it is; saving it under a new root takes its presets
// and its default preset along, so reopening the new one brings the filters back.
TEST_F(WorkspaceCommandTest, SaveKeepsThePlaceAndANewRootCarriesTheFilterPresets) {
    write_text(root / "filter_presets" / "Warm.json", "[]");
    write_text(root / "filter_presets" / "Cold.json", "[]");
    write_text(root / "filter_presets" / "def_val.def__", R"({"id":1})");
    app->load_workspace_((root / "show.wbkt").string());
    ASSERT_EQ(app->current_workspace, root);
    const auto before = app->video_filter_presets.list_presets();

    vosk::WorkspaceTasks tasks(app.get());  // no UI state: a popup could not be shown
    ui.saved_to.clear();
    tasks.save_workspace();
    EXPECT_THAT(ui.saved_to, ElementsAre((root / "tool_ui").string()));
    EXPECT_EQ(app->current_workspace, root);

    const auto next = tmp / "next.final";
    app->save_worskpace(next.string());
    EXPECT_TRUE(ui.shown.empty());
    app->current_workspace.reset();
    app->load_workspace_((next / "next.wbkt").string());
    ASSERT_EQ(app->current_workspace, next);
    const auto after = app->video_filter_presets.list_presets();
    EXPECT_EQ(after.names, before.names);
    ASSERT_TRUE(after.has_default);
    EXPECT_EQ(after.default_index, 1);
    EXPECT_EQ(slurp(next / "filter_presets" / "def_val.def__"), R"({"id":1})");
}

// A default preset cut short or lacking a key is a warning naming it; the workspace opens.
TEST_F(WorkspaceCommandTest, ADefaultPresetThatCannotBeAppliedIsAWarningAndTheWorkspaceOpens) {
    for (const char* damaged : {R"([{"ID":"Video Filters","Name":"Scr)", R"([{"ID":"Video Filters"}])"}) {
        SCOPED_TRACE(damaged);
        write_text(root / "filter_presets" / "Stage.json", damaged);
        write_text(root / "filter_presets" / "def_val.def__", R"({"id":0})");
        app->current_workspace.reset();
        ui.shown.clear();
        app->load_workspace_((root / "show.wbkt").string());
        ASSERT_EQ(ui.titles(), std::vector<std::string>{"Warning"});
        EXPECT_NE(ui.shown[0].info.message.find("\"Stage\""), std::string::npos) << ui.shown[0].info.message;
        EXPECT_EQ(app->current_workspace, root);
        EXPECT_EQ(root_names(), saved_scene());
    }
}

// Whatever cannot be read fails the load with the open workspace on screen, and the message names
// the file in a short sentence of our own.
TEST_F(WorkspaceCommandTest, AnUnreadableFileLeavesTheOpenSceneAndIsNamedInTheMessage) {
    const auto copy = tmp / "copy.final";
    const auto ws = copy / "workspace";
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string message;
    } const cases[] = {
        {"no bin_data", [&] { fs::remove(ws / "bin_data"); },
         "\"bin_data\" is missing: the workspace cannot be opened without it."},
        {"no master.json", [&] { fs::remove(ws / "master.json"); }, "\"master.json\" is missing or cannot be read."},
        {"master.json cut", [&] { write_text(ws / "master.json", "{\"Save_Type\": \"bin"); },
         "\"master.json\" is damaged: it is not complete JSON."},
        {"sources.json cut", [&] { write_text(ws / "media_assets" / "sources.json", "{\"source_group\":["); },
         "\"media_assets/sources.json\" is damaged: it is not complete JSON."},
        {"JSON form without Objs",
         [&] {
             fs::remove(ws / "bin_data");
             write_text(ws / "master.json", "{}");
         },
         "\"master.json\" is damaged: an entry is missing or of the wrong kind."},
        {"JSON form, textures cut",
         [&] {
             fs::remove(ws / "bin_data");
             write_text(ws / "master.json", R"({"Objs":[{"name":"Lone","Components":[]}]})");
             write_text(ws / "textures.json", "{");
         },
         "\"textures.json\" is damaged: it is not complete JSON."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app->load_workspace_(root.string());  // the saved scene, and an object added since
        controller->scene().create_object("Extra", nullptr);
        fs::remove_all(copy);
        fs::copy(root, copy, fs::copy_options::recursive);
        c.damage();
        ui.shown.clear();
        app->load_workspace_((copy / "show.wbkt").string());
        ASSERT_EQ(ui.titles(), std::vector<std::string>{"Load Failed"});
        EXPECT_EQ(ui.shown[0].info.message, c.message);
        EXPECT_EQ(root_names(), unloaded_scene());
        EXPECT_EQ(app->current_workspace, root);
    }
    // A JSON form that reads loads in place of the scene.
    fs::remove_all(ws);
    write_text(ws / "master.json", R"({"Objs":[{"name":"Lone","Components":[]}]})");
    ui.shown.clear();
    app->load_workspace_(ws.string());
    EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].info.message;
    EXPECT_THAT(root_names(), ElementsAre("Main Camera", "Window Screen", "Editor Pipe", "Lone"));
}

// Saving and opening again keeps the materials and the tables as they were, round after round,
// from a fresh start whose editor made its own "Default" before the workspace opened.
TEST_F(WorkspaceCommandTest, SaveAndReopenKeepTheMaterialsAndTheTablesByteForByte) {
    auto& materials = engine::require_render_backend().material_manager();
    const auto names = [&] {
        auto list = materials.material_names();
        std::sort(list.begin(), list.end());
        return list;
    };
    const auto saved_bin = slurp(root / "workspace" / "bin_data");
    app.reset();
    controller.reset();
    for (const auto& name : materials.material_names())
        if (const auto found = materials.find_material(name))
            if (const auto material = found->lock()) materials.remove_material(material->id());
    controller.emplace();
    app = std::make_unique<vosk::AppBackend>(&*controller, nullptr);
    app->set_ui_service([this]() -> vosk::ui::IService& { return ui; });

    app->load_workspace_((root / "show.wbkt").string());
    const auto opened = names();
    EXPECT_EQ(opened, (std::vector<std::string>{"Default", "default_material"}));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        app->save_worskpace(root.string());
        EXPECT_TRUE(slurp(root / "workspace" / "bin_data") == saved_bin);
        app->load_workspace_((root / "show.wbkt").string());
        EXPECT_EQ(names(), opened);
    }
    EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].info.message;
}

// The sky goes with the scene that made it.
TEST_F(WorkspaceCommandTest, AWorkspaceWithoutASkyOpenedOverOneWithASkyShowsNone) {
    std::array<utils::Image, 6> faces;
    faces.fill(utils::Image({2, 2}, utils::pixel::RGBA8));
    ASSERT_FALSE(app->create_skybox(faces));
    const auto& sky = engine::require_render_backend().render_system().env_box();
    ASSERT_TRUE(sky && sky->texture);
    app->load_workspace_((fs::path(VELMAR_SAMPLE_DIR) / "sample.wbkt").string());
    ASSERT_TRUE(ui.shown.empty()) << ui.shown[0].info.message;
    EXPECT_FALSE(sky && sky->texture);
}

}  // namespace
}  // namespace velmar::test
