// The editor's UI state on a headless Dear ImGui context: the full-screen layout and its saved
// open flags, disabling the editor, the menu bar's order, and popups queued from another thread.
#include "app/im_context_base.hpp"
#include "app/ui_context.hpp"
#include "ui/layer/context_wrap.hpp"
#include "app/ui_service_impl.hpp"
#include "support/capture_sink.hpp"
#include "utils/logging/app_logger.hpp"
#include "support/recording_app_service.hpp"
#include "support/temp_dir.hpp"
#include "support/ui_driver.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <stdexcept>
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

// A message queued while the program starts (a start workspace that fails to load, an update
// check that cannot reach its host) opens on the very first frame, with the menu bar around it.
TEST_F(UiStateTest, AMessageQueuedBeforeTheFirstFrameOpensOnIt) {
    ui::UIService service_impl(state.get());
    service_impl.show_notification({"Load Failed", "Table Not Found Mesh_Table", "OK", std::nullopt}, {});
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame());
    const ImGuiWindow* popup = ImGui::FindWindowByName("Load Failed");
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->Active);
    const ImGuiWindow* bar = ImGui::FindWindowByName("##MainMenuBar");
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->Active);
}

// Parts of the frame that throw: each costs only itself.
class ThrowingWidget final : public velmar::ui::WidgetInterface {
public:
    using WidgetInterface::WidgetInterface;
    void run_widgets() override {
        // Left open when the throw comes: a scope, a style, a child and a table.
        ImGui::PushID("inner");
        ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.5f);
        ImGui::BeginChild("child", ImVec2(100, 100));
        ImGui::BeginTable("table", 2);
        ImGui::TableNextColumn();
        throw std::runtime_error("boom");
    }
};

class ThrowingPopup final : public velmar::ui::IPopUp {
public:
    ThrowingPopup() : IPopUp("Broken", true) {}
    void exec_code() override {
        ImGui::TextUnformatted("half");
        throw std::runtime_error("no buttons");
    }
};

class ThrowingLoader final : public velmar::ui::ImWidgetLoader {
public:
    void load_widgets(const std::shared_ptr<IAppService>&, velmar::ui::LayoutManager& layouts,
                      velmar::ui::PopupContext&, const std::shared_ptr<vid::IFltCreator>&) override {
        layouts.add_widget(std::make_shared<ThrowingWidget>("Screen Display"), "");
        layouts.add_widget(std::make_shared<PlainWidget>("Camera Move Widget"), "");
    }
};

TEST_F(UiStateTest, AWindowOrPopupThatThrowsLeavesTheRestOfTheFrame) {
    state = std::make_unique<ImContextBase>(service, nullptr, std::make_unique<ThrowingLoader>(), dir.path());
    velmar::test::ScopedCapture log("imui");
    state->popup_queue().push_popup(std::make_unique<ThrowingPopup>());
    ui::UIService service_impl(state.get());
    service_impl.show_notification({"After", "next in line", "OK", std::nullopt}, {});
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The frame's own guard catches nothing: every failure stayed inside its part.
        ASSERT_TRUE(frame());
        for (const char* drawn : {"Camera Move Widget", "##MainMenuBar"}) {
            const ImGuiWindow* window = ImGui::FindWindowByName(drawn);
            ASSERT_TRUE(window) << drawn;
            EXPECT_TRUE(window->Active) << drawn;
        }
        EXPECT_EQ(GImGui->CurrentWindowStack.Size, 0);
    }
    // The popup that cannot draw is given up, and the next one shows.
    const ImGuiWindow* after = ImGui::FindWindowByName("After");
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->Active);
    EXPECT_EQ(state->popup_queue().size(), 1u);
    EXPECT_TRUE(log.contains("UI Broken Failed: no buttons", spdlog::level::err));
    // A window failing on every frame is reported once.
    int reports = 0;
    for (const auto& line : log.sink().lines()) reports += line.message.find("UI Screen Display Failed: boom") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

// The library's own layout file lives in the per-user settings folder, not in the program's
// folder that every user of the build shares.
TEST(ImguiLayoutFile, TheLibrarysLayoutFileIsKeptPerUser) {
    velmar::test::TempDir home;
    velmar::test::ScopedEnv config("XDG_CONFIG_HOME", home.path().string());
    const std::string expected = (home.path() / "Orvanta" / "imgui.ini").string();
    EXPECT_EQ(imgui_layout_file(), expected);
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "Orvanta"));
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(nullptr);
    {
        const auto holder = create_imgui_context();
        ASSERT_NE(ImGui::GetIO().IniFilename, nullptr);
        EXPECT_EQ(std::string(ImGui::GetIO().IniFilename), expected);
    }
    ImGui::SetCurrentContext(previous);
}

}  // namespace
}  // namespace velmar::vosk::test
