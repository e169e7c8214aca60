#include "media/audio/audio_mixer.hpp"
#include "media/audio/audio_splitter.hpp"
#include "media/manager/media_manager.hpp"
#include "media/streamers/media_streamer_impl.hpp"
#include "media/core/task_scheduler.hpp"

#include "media/fake_media.hpp"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::media;
using namespace std::chrono_literals;
using velmar::test::audio_payload;
using velmar::test::eventually;
using velmar::test::RecordingSink;
using velmar::test::Written;

namespace {

VideoFrame producer_frame(std::uint64_t ts) {
    return VideoFrame{{ts, utils::pixel::RGBA8},
                      make_default_clone_resource(std::make_unique<utils::Image>(utils::ImgSize{2, 2}, utils::pixel::RGBA8))};
}

AudioFrame working_frame() { return AudioFrame{{999, StereoFloatPlanar}, audio_payload(working_audio_params(), 1024)}; }

std::string kinds(const std::vector<Written>& written) {
    std::string out;
    for (const auto& w : written) out += w.kind;
    return out;
}

}  // namespace

TEST(MediaStreamer, VideoIsStampedByTheStreamersClock) {
    TaskScheduler scheduler(2);
    auto sink = std::make_shared<RecordingSink>(1, 0);
    MediaStreamerImpl streamer(sink, &scheduler);
    IVideoSink* video = streamer.video_sink();
    video->write_frame(producer_frame(5));  // stopped: dropped
    // The stamps are checked against the times seen around the writes, so a slow machine only
    // widens the bounds.
    using clock = std::chrono::steady_clock;
    auto micros = [](clock::duration d) {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
    };
    const auto before_start = clock::now();
    streamer.start();
    EXPECT_TRUE(streamer.is_running() && video->is_running());
    EXPECT_EQ(sink->states(), std::vector<MediaState>{MediaState::running});
    video->write_frame(producer_frame(777'777'777));
    const auto after_first = clock::now();
    std::this_thread::sleep_for(40ms);
    const auto before_second = clock::now();
    video->write_frame(producer_frame(1));
    const auto after_second = clock::now();
    ASSERT_TRUE(eventually([&] {
        streamer.update();
        return sink->written().size() == 2;
    }, 30'000ms));
    const auto written = sink->written();
    // Near 0, whatever the producer said.
    EXPECT_LE(written[0].timestamp, micros(after_first - before_start) + 1'000);
    const auto gap = written[1].timestamp - written[0].timestamp;
    EXPECT_GE(gap + 1'000, micros(before_second - after_first));
    EXPECT_LE(gap, micros(after_second - before_start) + 1'000);
}

TEST(MediaStreamer, StatesReachTheSinkOnlyOnStartFromStoppedAndStop) {
    TaskScheduler scheduler(2);
    auto sink = std::make_shared<RecordingSink>(1, 1);
    MediaStreamerImpl streamer(sink, &scheduler);
    streamer.start();
    streamer.pause();
    EXPECT_TRUE(streamer.is_paused());
    streamer.video_sink()->write_frame(producer_frame(0));  // paused: dropped
    streamer.start();
    streamer.stop();
    EXPECT_TRUE(streamer.is_stopped());
    streamer.start();
    EXPECT_EQ(sink->states(), (std::vector<MediaState>{MediaState::running, MediaState::paused, MediaState::running}));
    streamer.stop();

    auto audio_only = std::make_shared<RecordingSink>(0, 3);
    MediaStreamerImpl second(audio_only, &scheduler);
    EXPECT_THROW(second.video_sink(), std::out_of_range);
    EXPECT_EQ(second.audio_sink_count(), 3u);
    EXPECT_EQ(second.audio_input_count(), 3u);
    EXPECT_THROW(second.audio_sink(3), std::out_of_range);
    EXPECT_THROW(second.set_audio_sink_enabled(3, true), std::out_of_range);
    EXPECT_EQ(second.audio_stream_info(0).sample_rate, 48000u);
}

TEST(MediaStreamer, PulledAudioGetsBackToBackTimestamps) {
    TaskScheduler scheduler(2);
    auto sink = std::make_shared<RecordingSink>(0, 2);
    MediaStreamerImpl streamer(sink, &scheduler);
    auto input = std::make_shared<AudioQueue>(10);
    auto other = std::make_shared<AudioQueue>(2);
    streamer.audio_sink(0)->set_input(input);
    streamer.audio_sink(1)->set_input(other);
    EXPECT_EQ(streamer.audio_sink(0)->input(), input);
    EXPECT_TRUE(streamer.set_audio_sink_enabled(1, false));
    EXPECT_FALSE(streamer.audio_sink_enabled(1));

    streamer.audio_sink(0)->write_frame(working_frame());
    streamer.audio_sink(0)->pull();  // not running: the input is emptied
    EXPECT_EQ(frames_held(*input), 0u);

    streamer.start();
    for (int i = 0; i < 4; ++i) streamer.audio_sink(0)->write_frame(working_frame());
    for (int i = 0; i < 3; ++i) append_frame(*other, working_frame());
    ASSERT_TRUE(eventually([&] {
        streamer.update();
        return sink->written().size() == 4;
    }));
    const auto written = sink->written();
    const std::uint64_t t = written[0].timestamp;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(written[i].index, 0);
        EXPECT_EQ(written[i].timestamp, t + 21'333 * i);
    }
    EXPECT_EQ(frames_held(*other), 2u);  // a disabled sink is not pulled: its queue keeps the newest
    streamer.stop();
}

// Each take starts at its own zero: frames stamped in a take before (left queued when it
// stopped) are not written into the next, and a pause from stopped does not bring back the old
// take's origin.
TEST(MediaStreamer, EveryTakeStartsAtItsOwnZero) {
    TaskScheduler scheduler(2);
    auto sink = std::make_shared<RecordingSink>(0, 1);
    MediaStreamerImpl streamer(sink, &scheduler);
    auto input = std::make_shared<AudioQueue>(10);
    streamer.audio_sink(0)->set_input(input);

    // Take one, with a pause; its last audio is stamped but not yet written when it stops.
    streamer.start();
    streamer.pause();
    streamer.start();
    std::this_thread::sleep_for(80ms);
    streamer.audio_sink(0)->write_frame(working_frame());
    streamer.audio_sink(0)->pull();
    streamer.stop();
    streamer.stop();

    // Take two, as the menu starts it again.
    streamer.start();
    streamer.audio_sink(0)->write_frame(working_frame());
    ASSERT_TRUE(eventually([&] {
        streamer.update();
        return !sink->written().empty();
    }));
    EXPECT_LT(sink->written().front().timestamp, 40'000u);
    std::this_thread::sleep_for(80ms);
    streamer.stop();

    // Take three: "Pause" on a stopped recorder leaves it stopped; "Record" then opens a new take
    // at zero.
    const auto before = sink->written().size();
    streamer.pause();
    EXPECT_TRUE(streamer.is_stopped());
    streamer.start();
    streamer.audio_sink(0)->write_frame(working_frame());
    ASSERT_TRUE(eventually([&] {
        streamer.update();
        return sink->written().size() > before;
    }));
    EXPECT_LT(sink->written()[before].timestamp, 40'000u);
    EXPECT_EQ(sink->states().back(), MediaState::running);
    streamer.stop();
}

// A slow render delivers a take's first picture a frame or more after the start; that picture was
// on show at the start, so it opens the take at zero. A resumed take keeps its clock.
TEST(MediaStreamer, ATakesFirstPictureOpensItAtZeroHoweverLateItComes) {
    TaskScheduler scheduler(2);
    auto sink = std::make_shared<RecordingSink>(1, 0);
    MediaStreamerImpl streamer(sink, &scheduler);
    IVideoSink* video = streamer.video_sink();
    const auto write_after = [&](std::chrono::milliseconds late) {
        std::this_thread::sleep_for(late);
        const auto before = sink->written().size();
        video->write_frame(producer_frame(5));
        EXPECT_TRUE(eventually([&] {
            streamer.update();
            return sink->written().size() > before;
        }, 30'000ms));
        return sink->written().back().timestamp;
    };
    for (int take = 0; take < 2; ++take) {
        SCOPED_TRACE(take);
        streamer.start();
        EXPECT_EQ(write_after(300ms), 0u);
        EXPECT_GE(write_after(40ms), 340'000u);
        streamer.pause();
        streamer.start();
        EXPECT_GE(write_after(0ms), 340'000u) << "a resumed take starts again";
        streamer.stop();
    }
}

TEST(SinkWriter, SweepsGiveEveryStreamAFairShare) {
    TaskScheduler scheduler(2);
    FramesBuffer frames(8, 10);
    auto sink = std::make_shared<RecordingSink>(1, 1);
    sink->set_state(MediaState::running);
    SinkWriter writer(&frames, &scheduler);
    writer.set_sink(sink);
    for (int i = 0; i < 5; ++i) frames.push_video(producer_frame(i), 0);
    for (int i = 0; i < 7; ++i) frames.push_audio(working_frame(), 0);
    writer.start();
    writer.tick();
    ASSERT_TRUE(eventually([&] { return sink->written().size() == 12; }));
    EXPECT_EQ(kinds(sink->written()), "VVAAAVVAAAVA");
    writer.stop();
}

TEST(SinkWriter, FlipsFramesWhenAsked) {
    TaskScheduler scheduler(2);
    FramesBuffer frames(3, 3);
    class Keep final : public IVideoSinkStream {
    public:
        std::int32_t index() const override { return 0; }
        bool write(VideoFrame&& frame) override {
            std::lock_guard lock(mutex);
            kept.push_back(std::move(frame));
            return true;
        }
        using IVideoSinkStream::write;
        VideoInfo info() const override { return {}; }
        std::vector<VideoFrame> kept;
        std::mutex mutex;
    };
    class OneStreamSink final : public IMediaSink {
    public:
        std::shared_ptr<Keep> stream = std::make_shared<Keep>();
        std::uint32_t video_stream_count() const override { return 1; }
        std::uint32_t audio_stream_count() const override { return 0; }
        std::shared_ptr<IVideoSinkStream> video_stream(std::uint32_t) override { return stream; }
        std::shared_ptr<IAudioSinkStream> audio_stream(std::uint32_t) override { return nullptr; }
        void update() override {}
        std::vector<std::int32_t> kinds() const override { return {}; }
        bool set_state(const MediaState&) override { return true; }
        MediaState state() const override { return MediaState::running; }
    };
    auto sink = std::make_shared<OneStreamSink>();
    SinkWriter writer(&frames, &scheduler);
    writer.set_sink(sink);
    writer.set_flip_vertical(true);
    auto frame = producer_frame(0);
    frame.payload->data[0] = 7;  // top-left pixel
    frames.push_video(std::move(frame), 0);
    writer.start();
    writer.tick();
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(sink->stream->mutex);
        return sink->stream->kept.size() == 1;
    }));
    const auto& image = *sink->stream->kept[0].payload;
    EXPECT_EQ(image.data[0], 0);
    EXPECT_EQ(image.data[image.meta.row_step], 7);  // now the bottom row
    writer.stop();
}

TEST(MediaManager, TickDrivesPlayersStreamersAndAudioNodes) {
    MediaManager manager;
    auto mixed = std::make_shared<AudioQueue>(50);
    auto copy = std::make_shared<AudioQueue>(50);
    auto mixer = manager.create_audio_mixer(mixed, working_audio_params());
    auto splitter = manager.create_audio_splitter(mixed, working_audio_params());
    splitter->add_output(copy, working_audio_params());
    // The mixer emits silence on the steady clock; the splitter passes it on; all on the tick.
    ASSERT_TRUE(eventually([&] { return frames_held(*copy) >= 2; }));

    auto sink = std::make_shared<RecordingSink>(1, 1);
    auto streamer = manager.create_streamer(sink);
    streamer->audio_sink(0)->set_input(copy);
    streamer->start();
    ASSERT_TRUE(eventually([&] { return kinds(sink->written()).find('A') != std::string::npos; }));

    // A released mixer leaves the tick: no more audio reaches the sink.
    mixer.reset();
    // A queued step may still run and the copies drain; a loaded machine drains them late.
    std::size_t before = 0;
    ASSERT_TRUE(eventually(
        [&] {
            if (frames_held(*mixed) != 0 || frames_held(*copy) != 0) return false;
            const auto now = sink->written().size();
            const bool settled = now == before;
            before = now;
            std::this_thread::sleep_for(30ms);
            return settled;
        },
        5000ms));
    before = sink->written().size();
    std::this_thread::sleep_for(100ms);  // the mixer would have made four or five frames
    EXPECT_EQ(sink->written().size(), before);

    std::weak_ptr<IMediaStreamer> gone = streamer;
    streamer.reset();
    // A tick that holds the streamer for its update is the last owner until it ends.
    ASSERT_TRUE(eventually([&] { return gone.expired(); }));
    EXPECT_EQ(sink->states().back(), MediaState::paused);
}
