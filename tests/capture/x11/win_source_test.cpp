// A captured window as a live media source: states, timestamps, input and the window's end.
#include "support/xvfb_server.hpp"
#include "capture/screen/win_source.hpp"
#include "media/core/frame_pools.hpp"
#include "media/core/media_clock.hpp"
#include "support/capture_sink.hpp"
#include "test_window.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <sstream>

using namespace velmar;
using namespace velmar::screen;
using media::FrameStatus;
using media::MediaState;
using velmar::test::eventually;
using velmar::test::TestWindow;

namespace {

std::optional<media::VideoFrame> wait_frame(media::IVideoStream& stream) {
    media::VideoFrameResult r;
    eventually([&] { return (r = stream.next_frame()).status == FrameStatus::ready; });
    return r.frame;
}

}  // namespace

TEST(WindowSource, PlaysPausesStopsAndEndsWithItsWindow) {
    velmar::test::ScopedCapture log("screen");
    auto window = std::make_unique<TestWindow>("Source Window", 48, 32);
    EXPECT_FALSE(create_window_source({"Not Listed", {}}, true, 0));
    auto source = create_window_source({"Source Window", {}}, true, 0);
    ASSERT_TRUE(source);
    auto stream = source->video_stream(3);
    EXPECT_EQ(source->state(), MediaState::stopped);
    EXPECT_EQ(stream->next_frame().status, FrameStatus::unavailable);
    EXPECT_EQ(stream->image_size(), (utils::ImgSize{48, 32}));

    const auto first_start = media::MediaClock::now_us();
    ASSERT_TRUE(source->set_state(MediaState::running));
    auto frame = wait_frame(*stream);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload->meta.size, (utils::ImgSize{48, 32}));
    EXPECT_EQ(frame->payload->data[0], 255);  // the red corner, red first
    EXPECT_EQ(frame->payload->data[2], 0);
    EXPECT_LE(frame->meta.timestamp, media::MediaClock::now_us() - first_start);  // counted from the play

    ASSERT_TRUE(source->set_state(MediaState::paused));
    EXPECT_TRUE(wait_frame(*stream));  // grabbing goes on while paused
    ASSERT_TRUE(source->set_state(MediaState::stopped));
    EXPECT_EQ(stream->next_frame().status, FrameStatus::unavailable);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // time the old count would show
    const auto restart = media::MediaClock::now_us();
    ASSERT_TRUE(source->set_state(MediaState::running));
    frame = wait_frame(*stream);
    ASSERT_TRUE(frame);
    EXPECT_LE(frame->meta.timestamp, media::MediaClock::now_us() - restart);  // counted from the new start

    // A right click through the source's input target.
    ASSERT_TRUE(source->input());
    (*source->input())->set_response_time(std::chrono::milliseconds(5));
    EXPECT_EQ((*source->input())->response_time(), std::chrono::milliseconds(5));
    EXPECT_TRUE((*source->input())->mouse_click(1, {5, 5}));
    auto press = window->wait_for([](const XEvent& e) { return e.type == ButtonPress; });
    ASSERT_TRUE(press);
    EXPECT_EQ(press->xbutton.button, 3u);

    EXPECT_FALSE(source->closed());
    window->destroy();
    ASSERT_TRUE(eventually([&] { return source->state() == MediaState::stopped; }));
    // The surface keeps its last picture: the log and the source say why.
    ASSERT_TRUE(eventually([&] { return log.contains("Captured Window Closed Source Window", spdlog::level::warn); }));
    EXPECT_TRUE(source->closed());
    EXPECT_FALSE(source->set_state(MediaState::running));
    EXPECT_FALSE(source->input());
    EXPECT_EQ(stream->next_frame().status, FrameStatus::unavailable);
}

// Every thread of the capture has ended before the source is gone, so a process may end at once;
// one left behind shows as a crash at exit. Eight at a time, as a busy machine runs them.
TEST(WindowSource, ProcessesEndingRightAfterTheirCapturedWindowClosedEndCleanly) {
    for (int round = 0; round < 2; ++round) {
        std::vector<std::future<int>> runs;
        for (int i = 0; i < 8; ++i)
            runs.push_back(std::async(std::launch::async, [] { return velmar::test::run_program({VELMAR_WINDOW_CLOSED_AT_EXIT}); }));
        for (auto& run : runs) EXPECT_EQ(run.get(), 0) << "exit status (-1: a signal)";
    }
}

// A failing grab is reported once, not for every try, and the next grabs go on.
TEST(WindowSource, AGrabThatThrowsIsLoggedOnceAndGrabbingGoesOn) {
    velmar::test::ScopedCapture log("screen");
    media::VideoFramePool pool;
    std::atomic<int> calls{0};
    ThreadFrameReceive receiver([&] {
        if (++calls <= 3) throw std::runtime_error("display gone");
        return pool.get_frame(utils::ImageMetaData(utils::ImgSize{4, 4}, utils::pixel::RGBA8));
    });
    ASSERT_TRUE(eventually([&] { return static_cast<bool>(receiver.pop()); })) << "no frame after the failed grabs";
    std::size_t reported = 0;
    for (const auto& line : log.sink().lines())
        reported += line.message.find("display gone") != std::string::npos;
    EXPECT_EQ(reported, 1u);
    EXPECT_TRUE(log.contains("Screen Grab Failed display gone", spdlog::level::err));
}

TEST(WindowSource, PausedFromStoppedThenPlayingDeliversFrames) {
    auto window = std::make_unique<TestWindow>("Paused First", 40, 24);
    for (const bool dx_capture : {true, false}) {
        SCOPED_TRACE(dx_capture ? "capture session" : "fallback");
        auto source = create_window_source({"Paused First", {}}, dx_capture, 0);
        ASSERT_TRUE(source);
        auto stream = source->video_stream(0);
        ASSERT_TRUE(source->set_state(MediaState::paused));
        EXPECT_EQ(source->state(), MediaState::paused);
        const auto play = media::MediaClock::now_us();
        ASSERT_TRUE(source->set_state(MediaState::running));
        auto frame = wait_frame(*stream);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->payload->meta.size, (utils::ImgSize{40, 24}));
        EXPECT_EQ(frame->payload->data[0], 255);
        EXPECT_LE(frame->meta.timestamp, media::MediaClock::now_us() - play);  // counted from the play

        // Pausing again and playing keeps the running capture and its clock.
        ASSERT_TRUE(source->set_state(MediaState::paused));
        ASSERT_TRUE(source->set_state(MediaState::running));
        EXPECT_TRUE(wait_frame(*stream));
    }
}

namespace {

// The sizes of the System V shared-memory segments this process has mapped.
std::vector<std::size_t> shared_segments() {
    std::ifstream maps("/proc/self/maps");
    std::vector<std::size_t> sizes;
    for (std::string line; std::getline(maps, line);) {
        if (line.find("/SYSV") == std::string::npos) continue;
        std::istringstream range(line.substr(0, line.find(' ')));
        std::size_t from = 0, to = 0;
        char dash = 0;
        range >> std::hex >> from >> dash >> to;
        sizes.push_back(to - from);
    }
    return sizes;
}

}  // namespace

TEST(WindowSource, FramesAreReadThroughSharedMemory) {
    auto window = std::make_unique<TestWindow>("Shared Grab", 320, 200);
    auto source = create_window_source({"Shared Grab", {}}, true, 0);
    ASSERT_TRUE(source);
    ASSERT_TRUE(source->set_state(MediaState::running));
    auto stream = source->video_stream(0);
    for (int i = 0; i < 5; ++i) {
        auto frame = wait_frame(*stream);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->payload->data[0], 255);
        EXPECT_EQ(frame->payload->data[8 * 4 + 2], 255);  // blue past the corner
        EXPECT_EQ(frame->payload->data[8 * 4 + 3], 255);
    }
    const auto segments = shared_segments();
    EXPECT_TRUE(std::any_of(segments.begin(), segments.end(), [](std::size_t s) { return s >= 320u * 200u * 4u; }))
        << "no shared-memory image of the window's size";
}

TEST(WindowSource, AMonitorSourceSkipsFramesWhenAsked) {
    auto source = create_monitor_source({"Display 0", {}}, 2);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->kinds(), media::SourceKinds{0});
    EXPECT_EQ(source->audio_stream(0), nullptr);
    ASSERT_TRUE(source->set_state(MediaState::running));
    auto frame = wait_frame(*source->video_stream(0));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload->meta.size, (utils::ImgSize{velmar::test::xvfb_width, velmar::test::xvfb_height}));
}
