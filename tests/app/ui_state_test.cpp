// The editor's UI state on a headless Dear ImGui context: the full-screen layout and its saved
// open flags, disabling the editor, the menu bar's order, and popups queued from another thread.
#include "app/im_context_base.hpp"
#include "app/ui_service_impl.hpp"
#include "support/capture_sink.hpp"
#include "utils/app_logger.hpp"
#include "support/recording_app_service.hpp"
#include "support/temp_dir.hpp"
#include "support/ui_driver.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <thread>

namespace velmar::vosk::test {
namespace {

class PlainWidget final : public velmar::ui::WidgetInterface {
public:
    using WidgetInterface::WidgetInterface;
    void run_widgets() override { ImGui::TextUnformatted("body"); }
};

// Registers windows under the standard names; the first three start open.
class TestLoader final : public velmar::ui::ImWidgetLoader {
public:
    void load_widgets(const std::shared_ptr<IAppService>&, velmar::ui::LayoutManager& layouts,
                      velmar::ui::PopupContext&, const std::shared_ptr<vid::IFltCreator>&) override {
        for (const char* name : {"Screen Display", "Camera Move Widget", "Video Player", "SceneGraph"}) {
            auto widget = std::make_shared<PlainWidget>(name);
            layouts.add_widget(widget, "");
        }
        layouts.find_widget("SceneGraph")->set_open(false);
    }
};

class UiStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());  // "Init_Settings.ini" is written here
        service = std::make_shared<velmar::test::RecordingAppService>();
        state = std::make_unique<ImContextBase>(service, nullptr, std::make_unique<TestLoader>(), dir.path());
    }
    void TearDown() override {
        state.reset();
        std::filesystem::current_path(previous);
    }
    std::map<std::string, bool> open_flags() {
        std::map<std::string, bool> flags;
        for (const auto& w : state->layouts().all_widgets()) flags[w->window_name()] = w->is_open();
        return flags;
    }
    bool frame() {
        return driver.frame([&] { state->draw_frame(); });
    }

    velmar::test::UiDriver driver{800, 600};
    velmar::test::TempDir dir;
    std::filesystem::path previous;
    std::shared_ptr<velmar::test::RecordingAppService> service;
    std::unique_ptr<ImContextBase> state;
};

TEST_F(UiStateTest, TheFullScreenLayoutShowsOnlyTheScreenAndRestoresEveryFlagAndPlace) {
    ASSERT_TRUE(frame());
    ASSERT_TRUE(frame());
    const auto screen = state->layouts().find_widget("Screen Display");
    const auto placed = screen->last_rect();
    ASSERT_NE(placed, (velmar::ui::WindowRect{0, 0, 800, 600}));
    const auto before = open_flags();
    state->enter_full_screen_layout();
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Init_Settings.ini"));
    const auto inside = open_flags();
    for (const auto& [name, open] : inside) EXPECT_EQ(open, name == "Screen Display") << name;
    ASSERT_TRUE(frame());
    ASSERT_TRUE(frame());
    EXPECT_EQ(screen->last_rect(), (velmar::ui::WindowRect{0, 0, 800, 600}));

    // A window registered meanwhile has no saved flag: it keeps its own instead of failing.
    auto late = std::make_shared<PlainWidget>("Skybox");
    state->layouts().add_widget(late, "");
    EXPECT_NO_THROW(state->leave_full_screen_layout());
    EXPECT_TRUE(late->is_open());
    auto after = open_flags();
    after.erase("Skybox");
    EXPECT_EQ(after, before);
    EXPECT_FALSE(state->in_full_screen_layout());
    EXPECT_FALSE(state->is_screen_pinned());

    // Back in its place with its title bar, not pinned over the viewport behind the others.
    ASSERT_TRUE(frame());
    ASSERT_TRUE(frame());
    EXPECT_EQ(screen->last_rect(), placed);
    ImGuiWindow* window = ImGui::FindWindowByName("Screen Display");
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->Flags & ImGuiWindowFlags_NoTitleBar);
}

// "Choose Display" leaves with the full-screen layout: "Cancel" asks to leave it, and once left
// (Escape, or the cancel's answer) the popup closes itself.
TEST_F(UiStateTest, ChooseDisplayCanBeCancelledAndGoesWithTheLayout) {
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "Cancel" : "left otherwise");
        ASSERT_TRUE(frame());
        state->enter_full_screen_layout();
        bool chosen = false;
        state->push_full_screen_popup([&] { chosen = true; });
        ASSERT_TRUE(frame());
        ASSERT_TRUE(frame());
        ASSERT_TRUE(driver.window_active("Choose Display"));
        const auto calls = service->calls().size();
        if (cancel) {
            ASSERT_TRUE(driver.click("Choose Display", "Cancel", [&] { state->draw_frame(); }));
            ASSERT_EQ(service->calls().size(), calls + 1);
            EXPECT_EQ(service->calls().back(), "full_screen false");
        }
        // What the application service does with that answer.
        state->leave_full_screen_layout();
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame());
        EXPECT_EQ(state->popup_queue().size(), 0u);
        EXPECT_FALSE(driver.window_active("Choose Display"));
        EXPECT_FALSE(chosen);
    }
}

TEST_F(UiStateTest, DisablingKeepsTheScreenEnabledAndEnablingRestoresAll) {
    state->disable_editor();
    for (const auto& w : state->layouts().all_widgets())
        EXPECT_EQ(w->is_enabled(), w->window_name() == "Screen Display") << w->window_name();
    for (const auto& menu : state->menus().menus()) EXPECT_FALSE(menu->is_enabled());
    state->enable_editor();
    for (const auto& w : state->layouts().all_widgets()) EXPECT_TRUE(w->is_enabled());
    for (const auto& menu : state->menus().menus()) EXPECT_TRUE(menu->is_enabled());
}

TEST_F(UiStateTest, TheMenuBarHasItsSevenMenusInOrderAndTakesTheMouse) {
    std::vector<std::string> titles;
    for (const auto& menu : state->menus().menus()) titles.push_back(menu->menu_title());
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "View", "Create", "Presentation & Recording", "Widgets",
                                                "Settings", "Help"}));
    ImGui::GetIO().MousePos = ImVec2(17, 12);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame());
    ImGuiWindow* hovered = ImGui::GetCurrentContext()->HoveredWindow;
    ASSERT_TRUE(hovered);
    EXPECT_STREQ(hovered->Name, "##MainMenuBar");
    // A click on "File" opens its menu, which stays open after the release.
    ImGui::GetIO().MouseDown[0] = true;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame());
    ImGui::GetIO().MouseDown[0] = false;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame());
    EXPECT_EQ(ImGui::GetCurrentContext()->OpenPopupStack.Size, 1);
}

TEST_F(UiStateTest, NotificationsFromAnotherThreadQueueAndSaveStateMakesItsFolder) {
    ui::UIService service_impl(state.get());
    std::thread worker([&] { service_impl.show_notification({"Update Available", "New", "OK", "Cancel"}, {}); });
    worker.join();
    EXPECT_EQ(state->popup_queue().size(), 1u);

    velmar::test::ScopedCapture cap(utils::app_logger()->name());
    const auto folder = dir.path() / "root" / "tool_ui";
    service_impl.save_ui_state(folder.string());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(cap.contains("Directory Created " + folder.string()));
    velmar::test::ScopedCapture again(utils::app_logger()->name());
    service_impl.save_ui_state(folder.string());
    EXPECT_FALSE(again.contains("Directory Created"));
}

}  // namespace
}  // namespace velmar::vosk::test
