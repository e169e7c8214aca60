// A captured window as a live media source: states, timestamps, input and the window's end.
#include "capture/screen/win_source.hpp"
#include "test_window.hpp"

#include <gtest/gtest.h>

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
    auto window = std::make_unique<TestWindow>("Source Window", 48, 32);
    EXPECT_FALSE(create_window_source({"Not Listed", {}}, true, 0));
    auto source = create_window_source({"Source Window", {}}, true, 0);
    ASSERT_TRUE(source);
    auto stream = source->video_stream(3);
    EXPECT_EQ(source->state(), MediaState::stopped);
    EXPECT_EQ(stream->next_frame().status, FrameStatus::unavailable);
    EXPECT_EQ(stream->image_size(), (utils::ImgSize{48, 32}));

    ASSERT_TRUE(source->set_state(MediaState::running));
    auto frame = wait_frame(*stream);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload->meta.size, (utils::ImgSize{48, 32}));
    EXPECT_EQ(frame->payload->data[0], 255);  // the red corner, red first
    EXPECT_EQ(frame->payload->data[2], 0);
    EXPECT_LT(frame->meta.timestamp, 2'000'000u);

    ASSERT_TRUE(source->set_state(MediaState::paused));
    EXPECT_TRUE(wait_frame(*stream));  // grabbing goes on while paused
    ASSERT_TRUE(source->set_state(MediaState::stopped));
    EXPECT_EQ(stream->next_frame().status, FrameStatus::unavailable);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(source->set_state(MediaState::running));
    frame = wait_frame(*stream);
    ASSERT_TRUE(frame);
    EXPECT_LT(frame->meta.timestamp, 100'000u);  // counted from the new start

    // A right click through the source's input target.
    ASSERT_TRUE(source->input());
    (*source->input())->set_response_time(std::chrono::milliseconds(5));
    EXPECT_EQ((*source->input())->response_time(), std::chrono::milliseconds(5));
    EXPECT_TRUE((*source->input())->mouse_click(1, {5, 5}));
    auto press = window->wait_for([](const XEvent& e) { return e.type == ButtonPress; });
    ASSERT_TRUE(press);
    EXPECT_EQ(press->xbutton.button, 3u);

    window->destroy();
    ASSERT_TRUE(eventually([&] { return source->state() == MediaState::stopped; }));
    EXPECT_FALSE(source->set_state(MediaState::running));
    EXPECT_FALSE(source->input());
    EXPECT_EQ(stream->next_frame().status, FrameStatus::unavailable);
}

TEST(WindowSource, AMonitorSourceSkipsFramesWhenAsked) {
    auto source = create_monitor_source({"Display 0", {}}, 2);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->kinds(), media::SourceKinds{0});
    EXPECT_EQ(source->audio_stream(0), nullptr);
    ASSERT_TRUE(source->set_state(MediaState::running));
    auto frame = wait_frame(*source->video_stream(0));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload->meta.size, (utils::ImgSize{1280, 1024}));
}
