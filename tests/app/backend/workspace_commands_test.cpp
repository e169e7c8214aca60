#include "backend_fixture.hpp"
#include "app/fuzz/pointer_harness.hpp"
#include "support/fuzz_corpus.hpp"

#include <gmock/gmock.h>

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
// shows) only when the pointer file itself was opened.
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
        EXPECT_EQ(ui.titles(), c.applied ? std::vector<std::string>{"Load Failed"} : std::vector<std::string>{});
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
    EXPECT_EQ(app->media->sources.entries("File Source").size(), 1u);
}

}  // namespace
}  // namespace velmar::test
