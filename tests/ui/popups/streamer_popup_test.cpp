// The "Streamer PopUp": profiles, destination checks and the recorder request it hands on.
#include "support/capture_sink.hpp"
#include "support/recording_app_service.hpp"
#include "support/temp_dir.hpp"
#include "support/ui_driver.hpp"
#include "ui/popups/popup.hpp"
#include "ui/popups/streamer_popup.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace velmar::ui {
namespace {

// Drives the streamer dialog frame by frame and checks its stored settings and the calls that
// reach a recording app service. A test pushes a dialog into the queue, clicks and types by window
// name and label, then reads the dialog object, the queue size or the recorded calls. The folder
// dialog is answered from the service's chosen_path, which therefore has to be set before "Choose
// Location" is clicked. The constant below picks the window in those calls and must equal the
// dialog's popup_name().
constexpr const char* popup = "Streamer PopUp";

class StreamerPopupTest : public ::testing::Test {
protected:
    std::function<void()> ui() {
        return [this] { popups.run_popups(); };
    }
    // Pushes a popup without a pipe and draws it; the popup stays owned by the queue.
    CreateStreamerPopUp* open(bool start) {
        auto made = std::make_unique<CreateStreamerPopUp>(start);
        // Taken before the move, since made is null afterwards; valid only while the queue keeps
        // the popup.
        CreateStreamerPopUp* raw = made.get();
        popups.push_popup(std::move(made));
        // A window that Dear ImGui has to auto-size stays hidden on its first frame; after the
        // second it can be clicked.
        driver.frame(ui());
        driver.frame(ui());
        return raw;
    }
    // rfind from position 0 matches only at the start, so it is a prefix test. Other recorded
    // calls are dropped, and comparing the whole result also rules out a request sent twice.
    std::vector<std::string> recorder_calls() const {
        std::vector<std::string> found;
        for (const auto& call : service->calls())
            if (call.rfind("modification.", 0) == 0) found.push_back(call);
        return found;
    }

    test::UiDriver driver;
    // Declared before popups, which is built from it.
    std::shared_ptr<test::RecordingAppService> service = std::make_shared<test::RecordingAppService>();
    PopupContext popups{service};
    test::TempDir dir;
};

TEST(StreamerProfile, LabelsGiveTheirRatesAndTheDefaultProfileIsApplied) {
    EXPECT_EQ(video_bitrate_of("15 Mbps"), 15'000'000u);
    EXPECT_EQ(video_bitrate_of("10 Mbps"), 10'000'000u);
    EXPECT_EQ(video_bitrate_of("9.5 Mbps"), 9'500'000u);
    EXPECT_EQ(video_bitrate_of("6.5 Mbps"), 6'500'000u);
    EXPECT_EQ(video_bitrate_of("Custom"), 2'000'000u);
    // Labels match exactly: a lower-case m is an unknown label and gets the same fallback rate as
    // "Custom".
    EXPECT_EQ(video_bitrate_of("15 mbps"), 2'000'000u);
    EXPECT_EQ(audio_bitrate_of("Stereo"), 384'000u);
    EXPECT_EQ(audio_bitrate_of("Mono"), 128'000u);
    EXPECT_EQ(audio_bitrate_of("5.1"), 512'000u);
    EXPECT_EQ(audio_bitrate_of("Custom"), 128'000u);

    const CreateStreamerPopUp p(false);
    EXPECT_EQ(p.popup_name(), popup);
    EXPECT_EQ(p.profile_label(), "Full HD, 1920x1080, 30 FPS");
    EXPECT_EQ(p.video().bit_rate, 10'000'000u);
    // Half the frame rate: 30 FPS gives 15.
    EXPECT_EQ(p.video().gop, 15u);
    EXPECT_EQ(p.video().time_base_num, 1u);
    EXPECT_EQ(p.video().time_base_den, 30u);
    EXPECT_EQ(p.video().dimension, (utils::ImgSize{1920, 1080}));
    EXPECT_EQ(p.fps(), 30);
    ASSERT_EQ(p.audios().size(), 1u);
    EXPECT_EQ(p.audios()[0].bit_rate, 384'000u);
    EXPECT_EQ(p.audios()[0].sample_rate, 48'000u);
    EXPECT_EQ(p.audios()[0].time_base_den, 48'000u);
}

TEST_F(StreamerPopupTest, ChosenFolderAndFileNameMakeTheDestination) {
    service->chosen_path = dir.path().string();
    auto* p = open(true);
    ASSERT_TRUE(driver.click(popup, "Choose Location", ui()));
    const std::string folder = dir.path().string() + "/";
    EXPECT_EQ(p->folder(), folder) << "a separator is added once";
    ASSERT_FALSE(service->file_requests().empty());
    EXPECT_EQ(service->file_requests().back().title, "Choose Destination Directory");
    EXPECT_FALSE(service->file_requests().back().pick_file);
    // The folder now comes back with its slash already on it and must stay unchanged.
    service->chosen_path = folder;
    ASSERT_TRUE(driver.click(popup, "Choose Location", ui()));
    EXPECT_EQ(p->folder(), folder);

    ASSERT_TRUE(driver.type_into(popup, " Filename", "take.mp4", ui()));
    ASSERT_TRUE(driver.click(popup, "Create Stream", ui()));
    EXPECT_EQ(recorder_calls(), std::vector<std::string>{"modification.add_file_recorder_on_selection " + folder +
                                                         "take.mp4 start"});
    EXPECT_EQ(popups.size(), 0u);
}

// Each row breaks one condition and meets the others, so the warning can only come from that
// check. All rows share one driver and one queue, so each round closes its windows before the next
// begins.
TEST_F(StreamerPopupTest, RefusedDestinationsOpenTheirWarningAndKeepThePopup) {
    struct Case {
        const char* what;
        std::optional<std::string> folder;  // chosen in the folder dialog
        const char* file;
        const char* warning;
    };
    const Case cases[] = {
        {"folder without write access", "/nonexistent/folder", "take.mp4", "No Write Permission Warning"},
        {"no folder chosen", std::nullopt, "take.mp4", "Destination Directory Empty Warning"},
        {"no file name", dir.path().string(), "", "Filename Empty Warning"},
        {"another extension", dir.path().string(), "take.mkv", "Filename Verification Warning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service->chosen_path = c.folder;
        open(false);
        if (c.folder) ASSERT_TRUE(driver.click(popup, "Choose Location", ui()));
        if (*c.file) ASSERT_TRUE(driver.type_into(popup, " Filename", c.file, ui()));
        ASSERT_TRUE(driver.click(popup, "Create Stream", ui()));
        driver.frame(ui());
        EXPECT_TRUE(driver.window_active(c.warning));
        // The warning is not a queue entry; the one counted is the dialog itself.
        EXPECT_EQ(popups.size(), 1u);
        ASSERT_TRUE(driver.click(c.warning, "OK", ui()));
        driver.frame(ui());
        driver.frame(ui());
        EXPECT_FALSE(driver.window_active(c.warning));
        ASSERT_TRUE(driver.click(popup, "Close", ui()));
        EXPECT_EQ(popups.size(), 0u);
    }
    EXPECT_TRUE(recorder_calls().empty());
}

// Folder and file name are never filled in, yet only the URL is asked for, and it is handed on
// unchanged, with no separator or extension check.
TEST_F(StreamerPopupTest, UrlModeChecksOnlyTheUrl) {
    open(false);
    ASSERT_TRUE(driver.click(popup, "URL", ui()));
    ASSERT_TRUE(driver.click(popup, "Create Stream", ui()));
    driver.frame(ui());
    EXPECT_TRUE(driver.window_active("Destination URL Empty Warning"));
    ASSERT_TRUE(driver.click("Destination URL Empty Warning", "OK", ui()));
    ASSERT_TRUE(driver.type_into(popup, " Destination Url", "rtmp://host/live", ui()));
    ASSERT_TRUE(driver.click(popup, "Create Stream", ui()));
    EXPECT_EQ(recorder_calls(),
              std::vector<std::string>{"modification.add_file_recorder_on_selection rtmp://host/live no-start"});
}

TEST_F(StreamerPopupTest, FpsAndGopFieldsKeepTheGopAtOneOrMoreButLeaveTheTimeBase) {
    struct Case {
        const char* field;
        const char* typed;
        int fps;
        std::uint32_t gop;
        bool warned;
    };
    // A typed rate sets the GOP to half of it, rounded down: 25 gives 12, and 1 gives 0, which is
    // raised to 1. A rate of 0 or -4 becomes 1 with a warning and leaves the GOP at 15. A GOP of 0
    // or -3 becomes 1 with a warning and leaves the rate at 30.
    for (const Case c : {Case{"FPS", "25", 25, 12, false}, Case{"FPS", "1", 1, 1, false},
                         Case{"FPS", "0", 1, 15, true}, Case{"FPS", "-4", 1, 15, true},
                         Case{"GOP", "7", 30, 7, false}, Case{"GOP", "1", 30, 1, false},
                         Case{"GOP", "0", 30, 1, true}, Case{"GOP", "-3", 30, 1, true}}) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        // A fresh UI each time: the "Advanced" header keeps its open state within one.
        test::UiDriver fresh;
        // Each row has its own queue, so no dialog has to be closed between rows.
        PopupContext queue{service};
        const auto draw = [&] { queue.run_popups(); };
        auto made = std::make_unique<CreateStreamerPopUp>(false);
        auto* p = made.get();
        queue.push_popup(std::move(made));
        fresh.frame(draw);
        fresh.frame(draw);
        ASSERT_TRUE(fresh.click(popup, "Advanced", draw));
        // Starts once the dialog is open, so it records only what the typing causes.
        test::ScopedCapture log("");
        ASSERT_TRUE(fresh.type_into(popup, c.field, c.typed, draw));
        EXPECT_EQ(p->fps(), c.fps);
        EXPECT_EQ(p->video().gop, c.gop);
        EXPECT_EQ(p->video().time_base_den, 30u);
        EXPECT_EQ(log.sink().contains("cannot be"), c.warned);
    }
}

}  // namespace
}  // namespace velmar::ui
