// The pipe panel over the back end's editor pipe: its filter lines, the recorder controls, deleting
// filters, and the popups that add recordings.
#include "app/backend/backend_fixture.hpp"
#include "backend/system/filter.hpp"
#include "backend/system/pipe_filter.hpp"
#include "backend/system/transform_pipe.hpp"
#include "capture/recording/ext_window_sink.hpp"
#include "capture/recording/record_filter.hpp"
#include "engine/components/pipe_component.hpp"
#include "support/recording_app_service.hpp"
#include "support/state_streamer.hpp"
#include "support/ui_driver.hpp"
#include "ui/panels/pipe_panel.hpp"
#include "ui/popups/popup.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

namespace velmar::ui {
namespace {

using test::StateStreamer;

// Drives the pipe panel over the editor pipe of a real back end and checks its text, the filters
// in the pipe, the streamers and the popup queue. One frame function renders the panel in the
// window of this name and runs the popups after it; the helpers read the text, press a button on
// one filter's line or pick from the add list. A first frame is drawn before a press, because
// buttons are found through the window by name. The pipe owns the filters, but the test holds the
// streamers and can let them go.
constexpr const char* window = "T";

// A filter of the window recording's name that only keeps its state.
struct WindowRecordingFilter final : backend::Filter, backend::IPipeFilter, vosk::IWindowRecording {
    // The name picks the panel: the register is keyed by it, so the filter gets the window
    // recording's controls.
    WindowRecordingFilter() : IPipeFilter(vosk::ext_window_filter_name) {}
    void init(std::unique_ptr<backend::IFilterCommon>&&) override {}
    void record() override { recording = true; }
    void stop() override { recording = false; }
    bool is_recording() const override { return recording; }
    bool recording = false;
};

struct NamedFilter final : backend::Filter, backend::IPipeFilter {
    explicit NamedFilter(std::string name) : IPipeFilter(std::move(name)) {}
    void init(std::unique_ptr<backend::IFilterCommon>&&) override {}
};

// Stands in for the window-size popup.
struct SizePopup final : IPopUp {
    SizePopup() : IPopUp("Presentation Window Size", true) {}
    void exec_code() override {
        if (ImGui::Button("Close")) close_popup();
    }
};

class PipePanelTest : public test::AppBackendTest {
protected:
    void SetUp() override {
        AppBackendTest::SetUp();
        popups = std::make_unique<PopupContext>(service);
        panel = std::make_shared<Pipe>([this] { return popups.get(); },
                                       [this]() -> std::unique_ptr<IPopUp> {
                                           ++size_popups;
                                           return std::make_unique<SizePopup>();
                                       });
    }
    void TearDown() override {
        // The panel's functions reach into the fixture's popup context, so the panel goes first.
        panel.reset();
        popups.reset();
        AppBackendTest::TearDown();
    }

    std::shared_ptr<engine::PipeComponent> component() {
        return engine::get_components<engine::PipeComponent>(*app->editor_canvas.pipe_object).front();
    }
    // The reference outlives the temporary shared pointer because the pipe object keeps its
    // component.
    backend::TransformPipe& pipe() { return component()->pipe(); }

    // A recorder of `url` at width x height, appended to the editor pipe; the streamer is the test's.
    std::shared_ptr<StateStreamer> add_recorder(const std::string& url, std::uint32_t width = 1920,
                                                std::uint32_t height = 1080) {
        auto streamer = std::make_shared<StateStreamer>();
        media::VideoInfo video;
        video.dimension = {width, height};
        // Ownership of the filter passes to the pipe. The caller should keep the returned pointer,
        // since the filter does not keep the streamer alive.
        pipe().add_filter(std::make_unique<vosk::RecordFilter>(streamer, vosk::RecordingConfig{url, video, {}}));
        return streamer;
    }
    // Right after add_filter this is the new filter, as filters are appended. The pointer is the
    // pipe's and is not to be used once the filter is deleted.
    backend::Filter* last_filter() { return pipe().filters().back(); }

    // One editor frame: the panel inside window "T", then the popup queue.
    std::function<void()> ui() {
        return [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
            ImGui::SetNextWindowSize(ImVec2(1000, 700), ImGuiCond_Always);
            ImGui::Begin(window);
            // The log covers the panel alone: it starts inside the window and ends before End and
            // before the popups are run.
            if (log_next) ImGui::LogToBuffer();
            panel->render(component());
            if (log_next) {
                // Copied before LogFinish, which empties the buffer.
                logged = GImGui->LogBuffer.c_str();
                ImGui::LogFinish();
                // One request logs one frame; left set, later presses would overwrite the text.
                log_next = false;
            }
            ImGui::End();
            popups->run_popups();
        };
    }
    // What the panel draws as text in one frame, a line per row.
    std::string drawn() {
        log_next = true;
        driver.frame(ui());
        return logged;
    }
    // Presses a control of the line of `filter`.
    void press(const backend::Filter* filter, const char* label) {
        ImGuiWindow* found = ImGui::FindWindowByName(window);
        ASSERT_NE(found, nullptr);
        // Hashes the pointer's own bytes, as PushID does with a pointer, so two filters of one
        // name have separate buttons. The type matters: the same filter seen through its
        // IPipeFilter base has another address and would give another id.
        const ImGuiID line = ImHashData(&filter, sizeof(filter), found->ID);
        ImGui::ActivateItem(ImHashStr(label, 0, line));
        driver.frame(ui());
    }
    // Chooses `entry` of the "Add Record Filter" list.
    void choose(const char* entry) {
        ASSERT_TRUE(driver.click(window, "Add Record Filter", ui()));
        driver.frame(ui());
        const auto& stack = GImGui->OpenPopupStack;
        ASSERT_FALSE(stack.empty());
        ASSERT_NE(stack.back().Window, nullptr);
        const std::string list = stack.back().Window->Name;
        ASSERT_TRUE(driver.click(list, entry, ui()));
        driver.frame(ui());
        // A chosen entry may open a popup of its own, so the stack need not be empty; the list
        // just must not be on top.
        EXPECT_TRUE(GImGui->OpenPopupStack.empty() || GImGui->OpenPopupStack.back().Window->Name != list)
            << "choosing a line closes the list";
    }

    test::UiDriver driver;
    std::shared_ptr<test::RecordingAppService> service = std::make_shared<test::RecordingAppService>();
    std::unique_ptr<PopupContext> popups;
    std::shared_ptr<Pipe> panel;
    int size_popups = 0;
    bool log_next = false;
    std::string logged;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(PipePanelTest, OnlyThePipesOwnFiltersGetLines) {
    // The editor pipe starts with the picking filter alone.
    ASSERT_EQ(pipe().filters().size(), 1u);
    driver.frame(ui());
    std::string text = drawn();
    EXPECT_FALSE(has(text, "Delete Filter")) << text;
    EXPECT_TRUE(has(text, "Add Record Filter")) << text;

    // A pipe filter without a panel shows its name and the button only.
    pipe().add_filter(std::make_unique<NamedFilter>("Edge Glow"));
    text = drawn();
    EXPECT_TRUE(has(text, "Edge Glow [ Delete Filter ]\n[ Add Record Filter ]")) << text;
    EXPECT_FALSE(has(text, "Status")) << text;
}

TEST_F(PipePanelTest, RecorderShowsDestinationSizeAndStateAndItsButtonsDriveTheStreamer) {
    auto streamer = add_recorder("/rec/take.mp4", 1920, 1080);
    driver.frame(ui());
    std::string text = drawn();
    // Values are logged before their labels; the three buttons share a line.
    EXPECT_TRUE(has(text,
                    "Video Recorder [ Delete Filter ]\n"
                    "{ /rec/take.mp4 } Video URL\n"
                    "1920 1080 Video Size\n"
                    "Kept: the picture is fitted inside the frame with bars Aspect\n"
                    "Stop Status\n"
                    "[ Record ] [ Pause ] [ Stop ]\n"
                    "[ Add Record Filter ]"))
        << text;

    struct Step {
        const char* button;
        media::MediaState state;
        const char* shown;
    };
    // The order matters: each press starts from the state the one before it left, so the recorder
    // goes from stopped to running, paused and stopped again.
    const Step steps[] = {{"Record", media::MediaState::running, "Recording Status"},
                          {"Pause", media::MediaState::paused, "Pause Status"},
                          {"Stop", media::MediaState::stopped, "Stop Status"}};
    backend::Filter* recorder = last_filter();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        press(recorder, step.button);
        EXPECT_EQ(streamer->state, step.state);
        text = drawn();
        EXPECT_TRUE(has(text, step.shown)) << text;
    }

    // A taken name: the sink writes beside it, and the panel says where.
    streamer->written = "/rec/take_1.mp4";
    text = drawn();
    EXPECT_TRUE(has(text, "{ /rec/take_1.mp4 } Video URL")) << text;
}

TEST_F(PipePanelTest, RecorderWhoseStreamerIsGoneShowsOnlyUrlAndSize) {
    auto streamer = add_recorder("rtmp://host/live", 1280, 720);
    // Drops the last owner of the streamer, so the filter is left with its own configuration:
    // address and size still show, state and buttons do not.
    streamer.reset();
    driver.frame(ui());
    const std::string text = drawn();
    EXPECT_TRUE(has(text, "rtmp://host/live")) << text;
    EXPECT_TRUE(has(text, "1280 720 Video Size")) << text;
    EXPECT_FALSE(has(text, "Status")) << text;
    EXPECT_FALSE(has(text, "Pause")) << text;
}

TEST_F(PipePanelTest, DeleteTakesOutThePressedFilterAndStopsItsRecording) {
    auto first = add_recorder("/rec/a.mp4");
    backend::Filter* first_filter = last_filter();
    auto second = add_recorder("/rec/b.mp4");
    backend::Filter* second_filter = last_filter();
    // Both run first, so that a stop is seen as a change and the untouched one can be told apart.
    first->start();
    second->start();
    const backend::Filter* picking = pipe().filters().front();
    driver.frame(ui());

    // Both are named "Video Recorder": the second's button takes out the second.
    press(second_filter, "Delete Filter");
    // Comparing whole lists checks the order and the picking filter too. The const_cast just
    // matches the element type of the expected vector.
    EXPECT_EQ(pipe().filters(), (std::vector<backend::Filter*>{const_cast<backend::Filter*>(picking), first_filter}));
    EXPECT_TRUE(second->is_stopped()) << "what it wrote is finished";
    EXPECT_TRUE(first->is_running());
    std::string text = drawn();
    EXPECT_FALSE(has(text, "/rec/b.mp4")) << text;
    EXPECT_TRUE(has(text, "/rec/a.mp4")) << text;

    // A paused recording is stopped too; one whose streamer is gone just leaves.
    first->pause();
    press(first_filter, "Delete Filter");
    EXPECT_TRUE(first->is_stopped());
    auto gone = add_recorder("/rec/c.mp4");
    backend::Filter* gone_filter = last_filter();
    gone.reset();
    driver.frame(ui());
    press(gone_filter, "Delete Filter");
    EXPECT_EQ(pipe().filters().size(), 1u);
    text = drawn();
    EXPECT_FALSE(has(text, "Delete Filter")) << text;
}

TEST_F(PipePanelTest, FileOpensTheStreamerPopupForTheSelectionWithoutStarting) {
    driver.frame(ui());
    choose("File");
    EXPECT_EQ(popups->size(), 1u);
    driver.frame(ui());
    const char* streamer_popup = "Streamer PopUp";
    ASSERT_TRUE(driver.window_active(streamer_popup));
    ASSERT_TRUE(driver.click(streamer_popup, "URL", ui()));
    ASSERT_TRUE(driver.type_into(streamer_popup, " Destination Url", "rtmp://host/live", ui()));
    ASSERT_TRUE(driver.click(streamer_popup, "Create Stream", ui()));
    // The service records calls as text: the destination typed above, then no-start because the
    // popup must not begin recording by itself.
    EXPECT_TRUE(service->called("modification.add_file_recorder_on_selection rtmp://host/live no-start"))
        << "no component, start flag clear";
    EXPECT_EQ(popups->size(), 0u);
}

TEST_F(PipePanelTest, ExternalWindowOpensTheWindowSizePopupAndAddsNoFilter) {
    driver.frame(ui());
    choose("External Window");
    EXPECT_EQ(size_popups, 1);
    EXPECT_EQ(popups->size(), 1u);
    driver.frame(ui());
    EXPECT_TRUE(driver.window_active("Presentation Window Size"));
    EXPECT_EQ(pipe().filters().size(), 1u);

    // Without a maker the entry opens nothing.
    ASSERT_TRUE(driver.click("Presentation Window Size", "Close", ui()));
    panel = std::make_shared<Pipe>([this] { return popups.get(); });
    driver.frame(ui());
    choose("External Window");
    EXPECT_EQ(popups->size(), 0u);
}

TEST_F(PipePanelTest, WindowRecordingPanelShowsItsStateAndRecordsAndStops) {
    pipe().add_filter(std::make_unique<WindowRecordingFilter>());
    // The cast is right because the filter was appended on the line before; the pointer lets the
    // test read recording directly.
    auto* filter = static_cast<WindowRecordingFilter*>(last_filter());
    driver.frame(ui());
    std::string text = drawn();
    // Unlike the recorder's, these buttons stand on separate rows, and there is no Pause.
    EXPECT_TRUE(has(text, "Window Ext Filter [ Delete Filter ]\nStop Status\n[ Record ]\n[ Stop ]\n")) << text;

    press(filter, "Record");
    EXPECT_TRUE(filter->recording);
    EXPECT_TRUE(has(drawn(), "Recording Status"));
    press(filter, "Stop");
    EXPECT_FALSE(filter->recording);
    EXPECT_TRUE(has(drawn(), "Stop Status"));
}

TEST(PipeUIFilterRegister, HoldsBothRecordingPanelsAndKeepsAnEntryAlreadyThere) {
    bool kept = false;
    PipeUIFilterRegister filters;
    // Placed before loading: a loader that overwrote the entry would leave kept false when it is
    // called below.
    filters.emplace("Video Recorder", [&](backend::IPipeFilter*) { kept = true; });
    Load_PipeUI_Filters(filters);
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_TRUE(filters.count("Window Ext Filter"));
    // Null will do as the filter, since the test's own function ignores it.
    filters.at("Video Recorder")(nullptr);
    EXPECT_TRUE(kept);
}

}  // namespace
}  // namespace velmar::ui
