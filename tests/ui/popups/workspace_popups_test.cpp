// The workspace and sub-group dialogs up to the back end: their dialog requests and the warnings
// that keep them open.
#include "ui/popup_frames.hpp"
#include "support/temp_dir.hpp"
#include "ui/popups/workspace_popups.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmar::ui {
namespace {

using test::PopupFrames;

// Opens the workspace and sub-group dialogs one at a time and checks the file requests they send,
// the warnings they raise and when they close. Each case gets a new PopupFrames, so no service
// setting, queued popup or drawn text carries over. A test sets the service's folders first,
// pushes the dialog, then clicks and reads back what was requested or drawn. The tables hold
// factories instead of popups, because a push takes over a unique_ptr and a const table could not
// give one away.
TEST(WorkspacePopups, DialogButtonsAskForTheirFilesAndFolders) {
    struct Case {
        std::function<std::unique_ptr<IPopUp>()> make;
        const char* button;
        const char* title;
        bool pick_file;
        // Empty for the sub-group dialogs: they pass no starting folder although the service has a
        // default one.
        std::optional<std::string> initial;
        std::vector<std::string> filters;
        int kind;
    };
    const std::vector<Case> cases{
        {[] { return std::make_unique<LoadWorkspacePopup>(); }, "Choose 3D Template", "Open Workspace", true,
         "/srv/shows", {".wbkt"}, 6},
        {[] { return std::make_unique<SaveWorkspacePopup>(); }, "Choose Location", "Save Destination Directory", false,
         "/srv/shows", {}, 6},
        {[] { return std::make_unique<ImportSubGroupPopUp>(); }, "Import SubGroup", "Choose File", true, std::nullopt,
         {"sub_grp"}, 9},
        {[] { return std::make_unique<ExportSubGroupPopUp>(); }, "Choose Location", "Choose Location", false,
         std::nullopt, {"sub_grp"}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        PopupFrames ui;
        ui.service->default_folder = "/srv/shows";
        ui.push(c.make());
        ASSERT_TRUE(ui.click(c.button));
        const auto requests = ui.service->file_requests();
        // Guards the indexing below and also rules out a second request from the same click.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].title, c.title);
        EXPECT_EQ(requests[0].pick_file, c.pick_file);
        EXPECT_EQ(requests[0].initial_folder, c.initial);
        EXPECT_EQ(requests[0].filters, c.filters);
        EXPECT_EQ(requests[0].kind, c.kind);
    }
}

// With a workspace open, "Save" under a new name starts beside it, not in the default folder.
TEST(WorkspacePopups, SavingStartsInTheFolderOfTheOpenWorkspace) {
    PopupFrames ui;
    ui.service->default_folder = "/srv/default";
    // The stored path is a folder inside the workspace, so the start folder lies two levels up:
    // /srv/shows/gala/tool_ui gives /srv/shows. The default folder differs, so falling back to it
    // would fail the test.
    ui.service->workspace_ui = std::filesystem::path("/srv/shows/gala/tool_ui");
    ui.push(std::make_unique<SaveWorkspacePopup>());
    ASSERT_TRUE(ui.click("Choose Location"));
    const auto requests = ui.service->file_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].initial_folder, std::optional<std::string>("/srv/shows"));
}

// The opening dialogs refuse an empty path and a wrong (also upper-case) extension, and stay open.
TEST(WorkspacePopups, OpeningDialogsWarnAndStayOpen) {
    struct Case {
        std::function<std::unique_ptr<IPopUp>()> make;
        const char* field;
        std::string typed;
        const char* warning_window;
        std::string warning;
    };
    const std::string not_loaded = ". Workspace not loaded.";
    const std::vector<Case> cases{
        {[] { return std::make_unique<LoadWorkspacePopup>(); }, " Workspace", "", "Path Empty Warning",
         "Workspace Path not given. Workspace not loaded."},
        {[] { return std::make_unique<LoadWorkspacePopup>(); }, " Workspace", "/srv/shows/demo", "File Verify Warning",
         "Only .wbkt  files are supported. Change Filename" + not_loaded},
        {[] { return std::make_unique<LoadWorkspacePopup>(); }, " Workspace", "/srv/shows/demo.WBKT",
         "File Verify Warning", "Only .wbkt  files are supported. Change Filename" + not_loaded},
        {[] { return std::make_unique<ImportSubGroupPopUp>(); }, "SubGroup", "", "Path Empty Warning",
         "Workspace Path not given. Workspace not loaded."},
        {[] { return std::make_unique<ImportSubGroupPopUp>(); }, "SubGroup", "/srv/chair.obj", "File Verify Warning",
         "Only .sub_grp  files are supported. Change Filename" + not_loaded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        PopupFrames ui;
        ui.push(c.make());
        // Read before a warning opens, to check at the end that this same window is still showing.
        const std::string host = ui.front_name();
        // A row with an empty path leaves the field as the dialog made it.
        if (!c.typed.empty()) ASSERT_TRUE(ui.type(c.field, c.typed));
        ASSERT_TRUE(ui.click("Open"));
        EXPECT_TRUE(ui.shown(c.warning_window));
        EXPECT_TRUE(ui.drawn(c.warning)) << ui.frame();
        ASSERT_TRUE(ui.click("OK", c.warning_window));
        ui.frame();
        EXPECT_FALSE(ui.shown(c.warning_window));
        // The warning does not count in the queue; the one entry is the dialog, which survives the
        // OK.
        EXPECT_EQ(ui.popups.size(), 1u);
        EXPECT_TRUE(ui.shown(host));
    }
}

// Both saving dialogs use the same labels and texts, so one body covers them: first a good folder
// without a name, then a name with a folder that does not exist.
TEST(WorkspacePopups, SavingDialogsWarnAboutAMissingNameAndAnUnwritableFolder) {
    for (const auto& make : std::vector<std::function<std::unique_ptr<IPopUp>()>>{
             [] { return std::make_unique<SaveWorkspacePopup>(); },
             [] { return std::make_unique<ExportSubGroupPopUp>(); }}) {
        test::TempDir tmp;
        PopupFrames ui;
        // Has to be set before the dialog opens, since its folder field is filled from this
        // default.
        ui.service->default_folder = tmp.path();
        ui.push(make());
        // The folder field starts with the default directory.
        EXPECT_TRUE(ui.drawn(tmp.path().string()));
        ASSERT_TRUE(ui.click("Save"));
        EXPECT_TRUE(ui.shown("Name Empty Warning"));
        EXPECT_TRUE(ui.drawn("Workspace Name is empty. Aborting Save"));
        ASSERT_TRUE(ui.click("OK", "Name Empty Warning"));

        // A folder that is not there cannot be written to.
        ui.service->chosen_path = (tmp / "gone").string();
        ASSERT_TRUE(ui.click("Choose Location"));
        ASSERT_TRUE(ui.type(" Workspace Name", "demo"));
        ASSERT_TRUE(ui.click("Save"));
        EXPECT_TRUE(ui.shown("No Write Permission Warning"));
        EXPECT_TRUE(ui.drawn("Save Folder does not have write permission. Aborting Save"));
        EXPECT_EQ(ui.popups.size(), 1u);
        // The refusal comes before any writing, so the missing folder is not created on the way.
        EXPECT_FALSE(std::filesystem::exists(tmp / "gone"));
    }
}

TEST(WorkspacePopups, ACancelledDialogLeavesTheTypedPathAndACancelClosesThePopup) {
    PopupFrames ui;
    ui.push(std::make_unique<LoadWorkspacePopup>());
    // Typed first, so that a cancelled dialog which cleared the field would be noticed.
    ASSERT_TRUE(ui.type(" Workspace", "/srv/typed.wbkt"));
    ASSERT_TRUE(ui.click("Choose 3D Template"));  // no choice delivered: the user cancelled
    EXPECT_TRUE(ui.drawn("/srv/typed.wbkt"));
    ui.service->chosen_path = "/srv/picked.wbkt";
    ASSERT_TRUE(ui.click("Choose 3D Template"));
    EXPECT_TRUE(ui.drawn("/srv/picked.wbkt"));
    // The picked path replaces the typed one and is not appended to it.
    EXPECT_FALSE(ui.drawn("/srv/typed.wbkt"));
    ASSERT_TRUE(ui.click("Cancel"));
    EXPECT_EQ(ui.popups.size(), 0u);
}

TEST(WorkspacePopups, JoinFolderPutsOneSeparatorBetweenFolderAndName) {
    EXPECT_EQ(join_folder("/home/u/Documents", "demo"), "/home/u/Documents/demo");
    EXPECT_EQ(join_folder("/srv/shows/", "demo"), "/srv/shows/demo");
    // An empty name still gets the separator, so the result is the folder with a slash at its end.
    EXPECT_EQ(join_folder("/srv/shows", ""), "/srv/shows/");
}

}  // namespace
}  // namespace velmar::ui
