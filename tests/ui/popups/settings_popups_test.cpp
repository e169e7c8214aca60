// The configuration, display, window-size and about dialogs, driven headless over a recording
// application service and a throw-away settings folder.
#include "ui/popup_frames.hpp"
#include "support/capture_sink.hpp"
#include "support/user_home.hpp"
#include "ui/popups/about_popup.hpp"
#include "ui/popups/configurations_popup.hpp"
#include "ui/popups/display_popups.hpp"
#include "ui/popups/window_ext_popup.hpp"
#include "utils/settings/engine_config.hpp"
#include "utils/settings/offline_models.hpp"
#include "utils/settings/win_settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace velmar::ui {
namespace {

using test::PopupFrames;
using utils::FrameBufferStyle;

// The combo list of a combo drawn inside a popup.
constexpr const char* combo_list = "##Combo_01";

class ConfigurationsTest : public ::testing::Test {
protected:
    void SetUp() override { ui.push(std::make_unique<ConfigurationsPopup>()); }

    test::UserHome user;
    PopupFrames ui;
};

TEST_F(ConfigurationsTest, AsyncSchedulingGatesTheAdvancedRowsAndIsStoredAtOnce) {
    auto config = utils::load_engine_config();
    config.async_scheduling = false;
    config.max_threads = 3;
    ASSERT_TRUE(utils::write_engine_config(config));
    // The files are read when the popup opens.
    ASSERT_TRUE(ui.click("Close"));
    ui.push(std::make_unique<ConfigurationsPopup>());
    EXPECT_FALSE(ui.drawn("Advance Settings"));
    EXPECT_FALSE(ui.drawn("FrameBuffer Style"));

    ASSERT_TRUE(ui.click("Async Scheduling"));
    EXPECT_TRUE(utils::load_engine_config().async_scheduling);
    EXPECT_EQ(utils::load_engine_config().max_threads, 3u);  // written back as read
    EXPECT_TRUE(ui.drawn("Advance Settings"));
    EXPECT_FALSE(ui.drawn("FrameBuffer Style"));

    // The check box lives in the popup only: toggling it stores nothing.
    const auto before = utils::load_engine_config();
    ASSERT_TRUE(ui.click("Advance Settings"));
    EXPECT_TRUE(ui.drawn("FrameBuffer Style"));
    ASSERT_TRUE(ui.click("Advance Settings"));
    ASSERT_TRUE(ui.click("Advance Settings"));
    EXPECT_EQ(utils::load_engine_config(), before);

    ASSERT_TRUE(ui.click("FrameBuffer Style"));
    EXPECT_TRUE(ui.shown(combo_list));
    ASSERT_TRUE(ui.click("Double Buffering", combo_list));
    EXPECT_EQ(utils::load_engine_config().fb_style, FrameBufferStyle::Double);
    EXPECT_TRUE(ui.drawn("Double Buffering"));
}

// The files are read when the popup opens.
TEST_F(ConfigurationsTest, TheStylePreviewNamesTheStoredStyle) {
    ASSERT_TRUE(ui.click("Close"));
    for (const auto& [style, preview] : std::vector<std::pair<FrameBufferStyle, std::string>>{
             {FrameBufferStyle::Triple, "Triple Buffering"},
             {FrameBufferStyle::Double, "Double Buffering"},
             {FrameBufferStyle::Automatic, "Automatic"}}) {
        auto config = utils::load_engine_config();
        config.fb_style = style;
        ASSERT_TRUE(utils::write_engine_config(config));
        ui.push(std::make_unique<ConfigurationsPopup>());
        ASSERT_TRUE(ui.click("Advance Settings"));
        EXPECT_TRUE(ui.drawn(preview)) << ui.frame();
        ASSERT_TRUE(ui.click("Close"));
    }
}

// A damaged "engine_config_" is read, and its error logged, once per opening, not on every frame.
TEST_F(ConfigurationsTest, ADamagedEngineConfigIsLoggedOncePerOpening) {
    ASSERT_TRUE(ui.click("Close"));
    std::filesystem::create_directories(user.settings());
    std::ofstream(user.settings() / "engine_config_") << R"({"fb_style":{"fb_style":"double_"}})";
    test::ScopedCapture log("");
    ui.push(std::make_unique<ConfigurationsPopup>());
    for (int i = 0; i < 10; ++i) ui.frame();
    std::size_t errors = 0;
    for (const auto& line : log.sink().lines()) errors += line.level == spdlog::level::err;
    EXPECT_EQ(errors, 1u);
    EXPECT_TRUE(ui.drawn("Async Scheduling"));  // the defaults are shown
    ASSERT_TRUE(ui.click("Close"));
    EXPECT_EQ(ui.popups.size(), 0u);
}

// Each setting whose write fails: a warning over the popup names the file, the popup shows what
// is stored, and "OK" returns to it.
TEST_F(ConfigurationsTest, AFailedWriteIsReportedAndTheStoredValueShown) {
    struct Case {
        const char* what;
        std::function<void()> break_store;
        const char* control;
        const char* file;
        std::function<void()> expect_unchanged;
    };
    // A folder where the settings file should be: written by no one, root included.
    const auto unwritable = [&](const char* file) {
        std::filesystem::remove(user.settings() / file);
        std::filesystem::create_directories(user.settings() / file);
    };
    const Case cases[] = {
        {"engine config", [&] { unwritable("engine_config_"); },
         "Async Scheduling", "engine_config_",
         [&] {
             EXPECT_TRUE(std::filesystem::is_directory(user.settings() / "engine_config_"));
             EXPECT_TRUE(ui.drawn("Advance Settings"));  // still the stored "on"
         }},
        {"models folder reset", [&] { unwritable("offline_models"); },
         "Default", "offline_models",
         [&] { EXPECT_TRUE(std::filesystem::is_directory(user.settings() / "offline_models")); }},
        {"capture method", [&] { ui.service->dx_capture_stored = false; },
         "Enable Windows 8 and Up Window Capturing", "win_settings",
         [&] { EXPECT_TRUE(ui.service->dx_capture_state); }},
    };
    ASSERT_TRUE(ui.click("Close"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(user.settings());
        c.break_store();
        ui.push(std::make_unique<ConfigurationsPopup>());
        ASSERT_TRUE(ui.click(c.control));
        ASSERT_TRUE(ui.shown("Save Failed"));
        EXPECT_TRUE(ui.drawn(std::string("Could not write the settings file \"") + c.file + "\""));
        c.expect_unchanged();
        ASSERT_TRUE(ui.click("OK", "Save Failed"));
        ui.frame();
        EXPECT_FALSE(ui.shown("Save Failed"));
        EXPECT_TRUE(ui.shown("Configurations"));
        ASSERT_TRUE(ui.click("Close"));
        EXPECT_EQ(ui.popups.size(), 0u);
        std::filesystem::remove_all(user.settings());
        ui.service->dx_capture_stored = true;
    }
}

TEST_F(ConfigurationsTest, FolderChoicesAreStoredAndTheModelsFolderResets) {
    ui.service->chosen_path = "/srv/defaults";
    ASSERT_TRUE(ui.click("Change Default"));
    EXPECT_TRUE(ui.service->called("set_default_dir /srv/defaults"));
    EXPECT_TRUE(ui.drawn("/srv/defaults"));

    ui.service->chosen_path = "/srv/models";
    ASSERT_TRUE(ui.click("Change Folder"));
    ui.frame();
    EXPECT_EQ(utils::read_offline_models(), "/srv/models");
    EXPECT_TRUE(ui.drawn("/srv/models"));
    ASSERT_TRUE(ui.click("Default"));
    EXPECT_EQ(utils::read_offline_models(), user.settings() / "models_cache");

    const auto requests = ui.service->file_requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].title, "Choose Directory");
    EXPECT_FALSE(requests[0].pick_file);
    EXPECT_EQ(requests[0].initial_folder, "/tmp");  // what the folder field showed
    EXPECT_EQ(requests[1].initial_folder, (user.settings() / "models_cache").string());
}

TEST_F(ConfigurationsTest, TheCaptureBoxShowsAndStoresTheCaptureMethod) {
    ASSERT_TRUE(ui.click("Enable Windows 8 and Up Window Capturing"));
    EXPECT_TRUE(ui.service->called("set_dx_capture false"));
    ASSERT_TRUE(ui.click("Close"));
    EXPECT_EQ(ui.popups.size(), 0u);

    // Opened again, the box shows the stored value: a second click turns it on again.
    ui.push(std::make_unique<ConfigurationsPopup>());
    ASSERT_TRUE(ui.click("Enable Windows 8 and Up Window Capturing"));
    EXPECT_TRUE(ui.service->called("set_dx_capture true"));
}

TEST(DisplayPopups, TheInformationIsAskedOnceAndTheChooserFollowsChanges) {
    PopupFrames ui;
    ui.service->displays = {"HDMI-1", "DP-2"};
    ui.push(std::make_unique<DisplayInfoPopUp>());
    EXPECT_TRUE(ui.drawn("Current Display\nHDMI-1"));
    EXPECT_TRUE(ui.drawn("Connected Displays\nHDMI-1\nDP-2"));
    ui.service->displays = {"HDMI-1", "DP-2", "DP-3"};
    EXPECT_FALSE(ui.frame().find("DP-3") != std::string::npos);
    ASSERT_TRUE(ui.click("Close"));
    EXPECT_EQ(ui.popups.size(), 0u);

    int chosen = 0;
    ui.push(make_full_screen_popup([&] { ++chosen; }));
    EXPECT_EQ(ui.front_name(), "Choose Display");
    EXPECT_TRUE(ui.drawn("DP-3"));
    ui.service->displays = {"HDMI-1"};
    ui.frame();
    // One display, one button, and the way out.
    EXPECT_FALSE(ui.drawn("DP-2"));
    EXPECT_TRUE(ui.drawn("Cancel"));
    ASSERT_TRUE(ui.click("HDMI-1"));
    EXPECT_TRUE(ui.service->called("display.move_to_display HDMI-1"));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(ui.popups.size(), 0u);

    // Without a function the choice still moves the window.
    ui.push(make_full_screen_popup({}));
    ASSERT_TRUE(ui.click("HDMI-1"));
    EXPECT_EQ(ui.popups.size(), 0u);
}

// The "Dimension" pair, not the "Select Dimension" combo.
bool dimension_field(PopupFrames& ui) {
    const std::string& text = ui.frame();
    const auto first = text.find("Dimension");
    return first != std::string::npos && text.find("Dimension", first + 1) != std::string::npos;
}

TEST(WindowSizePopup, PresetsSetTheSizeAndOnlyCustomCanBeTyped) {
    PopupFrames ui;
    auto owned = std::make_unique<WindowExtPopUp>();
    auto* popup = owned.get();
    ui.push(std::move(owned));
    EXPECT_EQ(popup->chosen_size().width, 1920u);
    EXPECT_FALSE(dimension_field(ui));

    ASSERT_TRUE(ui.click("Select Dimension"));
    // Byte order of the labels: "HD+" before "HD,".
    EXPECT_TRUE(ui.drawn("Custom\nFHD, 1920x1080\nHD+, 1600x900\nHD, 1280x720\nSVGA, 800x600")) << ui.frame();
    ASSERT_TRUE(ui.click("Custom", combo_list));
    EXPECT_EQ(popup->chosen_size().width, 800u);
    EXPECT_EQ(popup->chosen_size().height, 600u);
    EXPECT_TRUE(dimension_field(ui));

    ASSERT_TRUE(ui.click("Select Dimension"));
    ASSERT_TRUE(ui.click("WXGA1, 1366x768", combo_list));
    EXPECT_EQ(popup->chosen_size().width, 1366u);
    EXPECT_EQ(popup->chosen_size().height, 768u);
    EXPECT_FALSE(dimension_field(ui));

    // Closing destroys the popup: nothing of it may be read afterwards.
    ASSERT_TRUE(ui.driver.press(ui.front_name(), "Close"));
    ui.frame();
}

TEST(AboutPopup, ShowsTheAboutRecordUnderItsTitle) {
    PopupFrames ui;
    ui.push(std::make_unique<AboutPopUp>());
    EXPECT_EQ(ui.front_name(), "About Orvanta ");
    EXPECT_TRUE(ui.shown("About Orvanta "));
    EXPECT_TRUE(ui.drawn("Orvanta (Ambrel Edition) - Windows 8 Version\nVersion  0.1.26-beta\nOK"));
    ASSERT_TRUE(ui.click("OK"));
    EXPECT_EQ(ui.popups.size(), 0u);
}

}  // namespace
}  // namespace velmar::ui
