// The fill picture's clock and pixels, and the placeholder's pass-through.
#include "sub_modules/surface_2d_template/template_sources.hpp"
#include "template_fakes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace velmar::interf_2D::test {
namespace {

using impl::FillMSourceTemplate;
using impl::HolderSourceTemplate;

// Each call pulls a fresh frame from stream 0, so the tests read the source's clock only through
// what a consumer of the stream gets.
std::uint64_t stamp(media::IMediaSource& source) {
    auto result = source.video_stream(0)->next_frame();
    EXPECT_EQ(result.status, media::FrameStatus::ready);
    return result.frame->meta.timestamp;
}

TEST(FillSource, AnswersOneWhiteStreamAndNoAudio) {
    FillMSourceTemplate fill;
    EXPECT_EQ(fill.video_stream_count(), 1u);
    EXPECT_EQ(fill.audio_stream_count(), 0u);
    // There is one stream, yet index 5 is answered with it too: an index past the count gives the
    // same stream, not null.
    EXPECT_EQ(fill.video_stream(0), fill.video_stream(5));
    EXPECT_EQ(fill.audio_stream(0), nullptr);
    EXPECT_EQ(fill.kinds(), (media::SourceKinds{0}));
    EXPECT_FALSE(fill.video_frame());

    auto frame = fill.video_stream(0)->next_frame().frame;
    // An assertion that ends the test, because the lines below dereference the frame.
    ASSERT_TRUE(frame);
    const auto& picture = *frame->payload;
    EXPECT_EQ(picture.meta.size.width, 1920u);
    EXPECT_EQ(picture.meta.size.height, 1080u);
    EXPECT_EQ(picture.meta.format, utils::pixel::RGBA8);
    EXPECT_EQ(frame->meta.format, utils::pixel::RGBA8);
    // 1920 x 1080 pixels of 4 bytes make 8,294,400 bytes. This has to stop the test on a mismatch:
    // all_of is true for an empty range, so the white check below would pass with no pixels at
    // all.
    ASSERT_EQ(picture.data.size(), 1920u * 1080u * 4u);
    EXPECT_TRUE(std::all_of(picture.data.begin(), picture.data.end(), [](std::uint8_t b) { return b == 255; }));
}

TEST(FillSource, ClockRunsWhilePlayingHoldsWhilePausedAndRestartsOnPlay) {
    using namespace std::chrono_literals;
    FillMSourceTemplate fill;
    EXPECT_EQ(fill.state(), media::MediaState::stopped);
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(stamp(fill), 0u);  // never started

    EXPECT_TRUE(fill.set_state(media::MediaState::running));
    std::this_thread::sleep_for(40ms);
    EXPECT_TRUE(fill.set_state(media::MediaState::paused));
    EXPECT_EQ(fill.state(), media::MediaState::paused);
    const auto paused = stamp(fill);
    // Timestamps count microseconds. The sleep lasts at least 40 ms, hence 40,000 as the lower
    // bound; the upper bound of one second leaves room for a slow machine.
    EXPECT_GE(paused, 40000u);
    EXPECT_LT(paused, 1000000u);
    // A clock still running would move on by at least 10,000 here, so the equality below can tell
    // a held clock from a slow one.
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(stamp(fill), paused);  // held

    fill.set_state(media::MediaState::running);
    EXPECT_LT(stamp(fill), paused);  // starts again near zero
    fill.set_state(media::MediaState::stopped);
    // Stopping gives zero again, unlike pausing, which keeps the time reached.
    EXPECT_EQ(stamp(fill), 0u);
    // An unknown state changes nothing and is still answered true.
    EXPECT_TRUE(fill.set_state(static_cast<media::MediaState>(7)));
    EXPECT_EQ(fill.state(), media::MediaState::stopped);
}

TEST(HolderSource, PassesEverythingToTheHeldSource) {
    HolderSourceTemplate holder;
    auto held = std::make_shared<SolidSource>(utils::ImgSize{4, 2}, 9, 2);
    holder.set_source(held);
    EXPECT_EQ(holder.video_stream_count(), 2u);
    EXPECT_EQ(holder.audio_stream_count(), 0u);
    EXPECT_EQ(holder.kinds(), (media::SourceKinds{1}));
    // The pointers are compared, so the holder has to hand out the held source's own stream and
    // not a wrapper around it.
    EXPECT_EQ(holder.video_stream(0), held->video_stream(0));
    EXPECT_TRUE(holder.set_state(media::MediaState::paused));
    EXPECT_EQ(held->state(), media::MediaState::paused);
    EXPECT_EQ(holder.state(), media::MediaState::paused);
    EXPECT_EQ(holder.video_stream(0)->next_frame().frame->payload->data[0], 9);

    holder.set_source(std::make_shared<FillMSourceTemplate>());
    // A count of one means that only the test's own pointer is left, so none of the calls above
    // kept a further reference either.
    EXPECT_EQ(held.use_count(), 1);  // the old source is released
    EXPECT_EQ(holder.video_stream_count(), 1u);
}

}  // namespace
}  // namespace velmar::interf_2D::test
