// The tasks behind the menus queue their dialogs while the editor's UI state lives, and only then.
#include "app/app_service_impl.hpp"
#include "app/im_context_base.hpp"
#include "support/capture_sink.hpp"
#include "support/recording_app_service.hpp"
#include "support/temp_dir.hpp"
#include "support/ui_driver.hpp"
#include "utils/logging/app_logger.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>

namespace velmar::vosk::test {
namespace {

// ImContextBase takes a widget loader; this one adds nothing, leaving the popup queue as the only
// thing drawn here.
class NoWidgets final : public velmar::ui::ImWidgetLoader {
public:
    void load_widgets(const std::shared_ptr<IAppService>&, velmar::ui::LayoutManager&, velmar::ui::PopupContext&,
                      const std::shared_ptr<vid::IFltCreator>&) override {}
};

// The tasks hold the UI state weakly, so `state` is what keeps it alive between a task's call and
// the frames that show its dialog. Replacing `state` means assigning `ui_state` again in all three
// tasks.
class PopupTasksTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        // Files written by relative path land in the temporary folder. TearDown goes back before
        // `dir` is destroyed, so the process is not left standing in a deleted folder.
        std::filesystem::current_path(dir.path());
        state = std::make_shared<ImContextBase>(service, nullptr, std::make_unique<NoWidgets>(), dir.path());
        workspace.ui_state = state;
        creation.ui_state = state;
        settings.ui_state = state;
    }
    void TearDown() override {
        state.reset();
        std::filesystem::current_path(previous);
    }
    // The name of the popup the queue shows after `task` ran.
    std::string shown_after(const std::function<void()>& task) {
        task();
        // A task only queues its dialog; it opens when run_popups is called inside a frame. The
        // extra frames let its window exist before the stack is read.
        for (int i = 0; i < 3; ++i) driver.frame([&] { state->popup_queue().run_popups(); });
        ImGuiContext& g = *GImGui;
        // Entry 0 is the outermost popup, and its Window stays null until the popup has been
        // begun. An empty name therefore means that nothing opened, and the caller's comparison
        // fails instead of crashing.
        return g.OpenPopupStack.Size > 0 && g.OpenPopupStack[0].Window ? g.OpenPopupStack[0].Window->Name : "";
    }

    velmar::test::UiDriver driver{800, 600};
    velmar::test::TempDir dir;
    std::filesystem::path previous;
    std::shared_ptr<velmar::test::RecordingAppService> service = std::make_shared<velmar::test::RecordingAppService>();
    std::shared_ptr<ImContextBase> state;
    WorkspaceTasks workspace{nullptr};
    CreationTasks creation{nullptr};
    SettingsTasks settings;
};

TEST_F(PopupTasksTest, EachTaskQueuesItsDialog) {
    const std::vector<std::pair<std::function<void()>, std::string>> cases{
        {[&] { workspace.open_workspace(); }, "Open Workspace"},
        {[&] { workspace.save_workspace(); }, "Save WorkSpace"},  // no workspace open: asks where
        {[&] { workspace.save_workspace_as(); }, "Save WorkSpace"},
        {[&] { workspace.import_sub_group(); }, "Load SubGroup"},
        {[&] { workspace.export_sub_group(); }, "Export Object SubGroup"},
        {[&] { creation.create_skybox(); }, "SkyBox Create"},
        {[&] { creation.import_3d_object(); }, "Import 3D"},
        {[&] { settings.show_configurations(); }, "Configurations"},
        {[&] { settings.show_display_information(); }, "Displays Information"},
    };
    for (const auto& [task, name] : cases) {
        velmar::test::TempDir settings_home;
        // Set before the state is built, so a lookup through XDG_CONFIG_HOME finds an empty folder
        // in each case.
        velmar::test::ScopedEnv config("XDG_CONFIG_HOME", settings_home.path().string());
        // A dialog stays in the queue while it is shown, so each case needs a fresh state: the
        // size of 1 checked below would otherwise include the dialogs of earlier cases.
        state = std::make_shared<ImContextBase>(service, nullptr, std::make_unique<NoWidgets>(), dir.path());
        workspace.ui_state = state;
        creation.ui_state = state;
        settings.ui_state = state;
        EXPECT_EQ(shown_after(task), name);
        EXPECT_EQ(state->popup_queue().size(), 1u);
    }
}

TEST_F(PopupTasksTest, WithoutTheUiStateNothingIsQueuedAndTheWorkspaceTasksSaySo) {
    velmar::test::ScopedCapture capture(utils::app_logger()->name());
    // An empty weak_ptr fails to lock just as an expired one does. The real state stays alive, so
    // its queue can still be checked for stray dialogs.
    std::weak_ptr<ImContextBase> gone;
    workspace.ui_state = gone;
    creation.ui_state = gone;
    settings.ui_state = gone;
    workspace.open_workspace();
    workspace.export_sub_group();
    creation.create_skybox();
    settings.show_configurations();
    EXPECT_EQ(state->popup_queue().size(), 0u);
    EXPECT_TRUE(capture.contains("IMContext Not Lock"));
    // The two messages differ by a space and neither contains the other, so one logged line cannot
    // satisfy both checks.
    EXPECT_TRUE(capture.contains("IM Context Not Lock"));
}

TEST_F(PopupTasksTest, TheFullScreenChooserSwitchesOnlyOnceADisplayIsChosen) {
    service->displays = {"HDMI-1"};
    // The chooser only lives within the full-screen layout.
    state->enter_full_screen_layout();
    int switched = 0;
    // The callback only counts, which separates showing the chooser (0 switches) from choosing a
    // display (exactly 1).
    EXPECT_EQ(shown_after([&] { state->push_full_screen_popup([&] { ++switched; }); }), "Choose Display");
    EXPECT_EQ(switched, 0);
    // The popup is drawn only by run_popups, so the click needs it in its own frames as well.
    ASSERT_TRUE(driver.click("Choose Display", "HDMI-1", [&] { state->popup_queue().run_popups(); }));
    EXPECT_EQ(switched, 1);
    EXPECT_TRUE(service->called("display.move_to_display HDMI-1"));
}

}  // namespace
}  // namespace velmar::vosk::test
