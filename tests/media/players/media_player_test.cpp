/*
 * Drives a media player against scripted sources whose timestamps, in microseconds, decide when a
 * frame is due. After play(), a test calls update() repeatedly so that the player reads from the
 * source, and takes pictures with current_frame() or audio from an attached queue. The reading and
 * filtering run on a scheduler in the background, so results are polled with eventually() and
 * counters shared with filters are atomic. Frames left over from a run stay queued after stop(),
 * followed by a blank one, which is why several loops treat frames taken after the stop
 * differently. The closing test swaps the scripted parts for a generated file and lets the manager
 * do the updating.
 */
#include "media/players/file_media_source.hpp"
#include "media/manager/media_manager.hpp"
#include "media/players/media_player_impl.hpp"
#include "media/core/task_scheduler.hpp"

#include "media/fake_media.hpp"
#include "media/media_files.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace velmar;
using namespace velmar::media;
using namespace std::chrono_literals;
using velmar::test::eventually;
using velmar::test::ScopedCapture;
using velmar::test::ScriptedAudioStream;
using velmar::test::ScriptedSource;
using velmar::test::ScriptedVideoStream;

namespace {

// Evenly spaced timestamps starting at 0: stamps(90'000, 3) gives 0, 90'000, 180'000. A count of 0
// gives an empty list.
std::vector<std::uint64_t> stamps(std::uint64_t step, int count) {
    std::vector<std::uint64_t> out;
    for (int i = 0; i < count; ++i) out.push_back(step * static_cast<std::uint64_t>(i));
    return out;
}

// With `ends` false the stream runs out of frames without reporting an end, so the player keeps
// playing until the test stops it. With true it reports the end and the player stops itself.
std::shared_ptr<ScriptedSource> video_source(SourceKinds kinds, std::vector<std::uint64_t> times, bool ends = false) {
    auto source = std::make_shared<ScriptedSource>(std::move(kinds));
    source->video.push_back(std::make_shared<ScriptedVideoStream>(std::move(times), utils::ImgSize{4, 2}, ends));
    return source;
}

// Counts its runs and writes the count into the first byte.
class CountingFilter final : public IVideoSource::IFilter {
public:
    explicit CountingFilter(std::atomic<int>* runs) : runs_(runs) {}
    // Increments before writing, so the first run writes 1 into data[1]. The byte holds the count
    // modulo 256.
    void apply(utils::Image* image) override { image->data[1] = static_cast<std::uint8_t>(++*runs_); }

private:
    // Not owned: the counter belongs to the test and has to be alive whenever the filter runs.
    std::atomic<int>* runs_;
};

// Holds up every fourth run, as a 4K picture holds up its run while the next one is processed.
class SlowRunsFilter final : public IVideoSource::IFilter {
public:
    void apply(utils::Image*) override {
        // Runs 0, 4, 8 and so on sleep for 30 ms, six times the 5 ms frame spacing of the test
        // that uses this, so later frames finish first. The counter is atomic because runs
        // overlap.
        if (runs_++ % 4 == 0) std::this_thread::sleep_for(30ms);
    }

private:
    std::atomic<int> runs_{0};
};

// Declared first in the tests that use it, so it is destroyed last: the players hold a pointer to
// the scheduler.
struct Fixture {
    TaskScheduler scheduler{2};
};

}  // namespace

TEST(MediaPlayer, SourceKindsSizeTheReadAhead) {
    struct Case {
        SourceKinds kinds;
        const char* log;
        std::size_t frames_read;  // 90 ms apart: live reads to the clock, recorded 100 ms ahead
    };
    // A pass reads until a frame lies beyond its limit, and that frame counts as taken. Near clock
    // 0, live takes 0 and 90 ms and stops, which is 2. With 100 ms of read-ahead, 90 ms is still
    // inside and 180 ms is the first beyond, which is 3. Kind 0 wins when both are given, and no
    // kinds reads like live but logs nothing.
    const Case cases[] = {
        {{0}, "Media Source Live", 2},
        {{0, 1}, "Media Source Live", 2},
        {{1}, "Media Source Recorded", 3},
        {{}, nullptr, 2},
    };
    for (const auto& c : cases) {
        Fixture f;
        ScopedCapture log("media");
        auto source = video_source(c.kinds, stamps(90'000, 10));
        MediaPlayerImpl player(source, &f.scheduler);
        // Checked before play(): the kind is logged while the player is constructed.
        if (c.log != nullptr) EXPECT_TRUE(log.contains(c.log, spdlog::level::info)) << c.log;
        if (c.log == nullptr) {
            EXPECT_FALSE(log.contains("Media Source Live"));
            EXPECT_FALSE(log.contains("Media Source Recorded"));
        }
        player.play();
        ASSERT_TRUE(eventually([&] {
            player.update();
            return source->video[0]->taken() >= c.frames_read;
        }));
        // The poll above ends as soon as enough frames are taken. One more update with time around
        // it gives a player that reads too far the chance to show it, so the equality below tests
        // the upper bound too.
        std::this_thread::sleep_for(5ms);
        player.update();
        std::this_thread::sleep_for(5ms);
        EXPECT_EQ(source->video[0]->taken(), c.frames_read);
        player.stop();
    }
}

TEST(MediaPlayer, FramesAreHandedOutWhenDueAndOnce) {
    Fixture f;
    auto source = video_source({0}, {0, 30'000});
    MediaPlayerImpl player(source, &f.scheduler);
    EXPECT_TRUE(player.is_stopped());
    ASSERT_EQ(player.video_source_count(), 1u);
    // One stream means index 0 is the last valid one.
    EXPECT_THROW(player.video_source(1), std::out_of_range);
    IVideoSource* video = player.video_source(0);
    EXPECT_EQ(video->image_size(), (utils::ImgSize{4, 2}));
    EXPECT_EQ(video->pixel_format(), utils::pixel::RGBA8);
    try {
        video->next_frame();
        ADD_FAILURE() << "next_frame returned";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Don't User Next Frame, Its Removed");
    }

    player.play();
    EXPECT_TRUE(player.is_playing() && video->is_playing());
    const auto started = std::chrono::steady_clock::now();
    std::optional<VideoFrame> first;
    // The frame is kept from the same call that found it, because current_frame() hands it out
    // once and a second call would come back empty.
    ASSERT_TRUE(eventually([&] {
        player.update();
        first = video->current_frame();
        return first.has_value();
    }));
    EXPECT_EQ(first->meta.timestamp, 0u);
    EXPECT_EQ(first->meta.format, utils::pixel::RGBA8);
    std::optional<VideoFrame> second;
    // If the first frame were handed out again, this loop would end on it and the timestamp check
    // below would see 0 instead of 30'000.
    ASSERT_TRUE(eventually([&] {
        player.update();
        second = video->current_frame();
        return second.has_value();
    }));
    EXPECT_EQ(second->meta.timestamp, 30'000u);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 30ms);  // not before it was due
}

// Frames are processed on several queues at once: a slow one must not come out after the frames
// that followed it (the picture would jump back).
TEST(MediaPlayer, FramesComeOutInOrderWhenOneTakesLonger) {
    Fixture f;
    // Forty frames from 0 to 195 ms, with an end so that the player stops itself and finishes the
    // loop below.
    auto source = video_source({0}, stamps(5'000, 40), true);
    MediaPlayerImpl player(source, &f.scheduler);
    IVideoSource* video = player.video_source(0);
    video->add_filter(std::make_unique<SlowRunsFilter>());
    player.play();
    std::vector<std::uint64_t> seen;
    ASSERT_TRUE(eventually([&] {
        player.update();
        // Drains whatever is ready. Frames taken once the player has stopped are left out, since
        // the blank end frame is stamped 0 and would look like a jump back.
        while (auto frame = video->current_frame())
            if (!player.is_stopped()) seen.push_back(frame->meta.timestamp);
        return player.is_stopped();
    }));
    // Late frames may be missing, so the count is not fixed at 40, but with too few the order
    // check would prove nothing.
    ASSERT_GT(seen.size(), 5u);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]) << "frame " << i;
}

TEST(MediaPlayer, PauseResendsTheLastFrameFilteredAnew) {
    Fixture f;
    auto source = video_source({0}, {0});
    MediaPlayerImpl player(source, &f.scheduler);
    IVideoSource* video = player.video_source(0);
    std::atomic<int> runs{0};
    auto* filter = video->add_filter(std::make_unique<CountingFilter>(&runs));
    ASSERT_EQ(video->filters().size(), 1u);

    player.play();
    // A frame has to come out before the pause, otherwise there would be no last frame to send
    // again.
    ASSERT_TRUE(eventually([&] {
        player.update();
        return video->current_frame().has_value();
    }));
    player.pause();
    EXPECT_TRUE(player.is_paused() && video->is_paused());
    EXPECT_EQ(source->states().back(), MediaState::paused);
    // Each update while paused re-sends a copy of the last frame through the filters.
    std::vector<int> seen;
    ASSERT_TRUE(eventually([&] {
        player.update();
        if (auto frame = video->current_frame()) seen.push_back(frame->payload->data[1]);
        return seen.size() >= 3;
    }));
    // Strictly rising counts show that the filter ran anew for each copy. Sending the already
    // filtered picture again would repeat the same number.
    EXPECT_LT(seen[0], seen[1]);
    EXPECT_LT(seen[1], seen[2]);
    // The chain owns the filter, and the raw pointer returned by add_filter() serves as the key
    // for removing it.
    video->remove_filter(filter);
    EXPECT_TRUE(video->filters().empty());
    player.stop();
}

TEST(MediaPlayer, StopEndsOnABlankFrameAndTellsTheSource) {
    Fixture f;
    auto source = video_source({0}, {0, 1});
    MediaPlayerImpl player(source, &f.scheduler);
    IVideoSource* video = player.video_source(0);
    player.play();
    // Deliberately never calls current_frame(), so both frames are still queued when the player
    // stops.
    ASSERT_TRUE(eventually([&] {
        player.update();
        return source->video[0]->taken() == 2;
    }));
    // taken() counts frames read from the stream, not frames that have been through processing, so
    // without this wait one could be missing from the queue at the stop.
    std::this_thread::sleep_for(10ms);  // the processing runs finish
    player.stop();
    EXPECT_TRUE(player.is_stopped() && video->is_stopped());
    EXPECT_EQ(source->states(), (std::vector<MediaState>{MediaState::running, MediaState::stopped}));
    // The queued frames come out at once, then the blank frame of the stream's size.
    std::vector<std::uint64_t> out;
    std::optional<VideoFrame> last;
    while (auto frame = video->current_frame()) {
        out.push_back(frame->meta.timestamp);
        last = std::move(frame);
    }
    // 0 and 1 are the source's frames, and the closing 0 is the blank one.
    EXPECT_EQ(out, (std::vector<std::uint64_t>{0, 1, 0}));
    EXPECT_EQ(last->payload->meta.size, (utils::ImgSize{4, 2}));
    EXPECT_EQ(last->meta.format, utils::pixel::RGBA8);

    // Opaque black: a surface leaves fully transparent texels out, so a transparent end picture
    // would take the whole surface out of the scene. Also when the pooled blank comes back as a
    // consumer's filter left it (keyed to transparent, tinted).
    const auto opaque_black = [](const utils::Image& image) {
        // In RGBA8 every fourth byte is alpha: bytes 3, 7, 11 and so on must be 255, the others 0.
        // An empty image fails, so a missing picture cannot pass as black.
        for (std::size_t i = 0; i < image.data.size(); ++i)
            if (image.data[i] != (i % 4 == 3 ? 255 : 0)) return false;
        return !image.data.empty();
    };
    EXPECT_TRUE(opaque_black(*last->payload));
    // Leaves the picture fully transparent with one tinted byte, then reset() lets go of it so
    // that it can return to the pool. The next stop may receive this same image and has to repaint
    // it, alpha included.
    std::fill(last->payload->data.begin(), last->payload->data.end(), std::uint8_t{0});
    last->payload->data[1] = 200;
    last.reset();
    // No update() comes between play and stop, so the run ends on a blank without the test asking
    // for any reading.
    player.play();
    player.stop();
    while (auto frame = video->current_frame()) last = std::move(frame);
    ASSERT_TRUE(last && last->payload);
    EXPECT_EQ(last->meta.timestamp, 0u);
    EXPECT_TRUE(opaque_black(*last->payload));
}

TEST(MediaPlayer, StreamsWhoseTimestampsStandStillAreReadAFewFramesAPass) {
    // Every frame stamped 0 never reaches the clock: each pass must end by itself, or the pool
    // thread spins and stopping the player waits for ever.
    Fixture f;
    // Video and audio both get 5000 frames stamped 0, as either kind of stream could keep a pass
    // going.
    auto source = std::make_shared<ScriptedSource>(SourceKinds{0});
    source->video.push_back(std::make_shared<ScriptedVideoStream>(std::vector<std::uint64_t>(5000, 0),
                                                                  utils::ImgSize{4, 2}, false));
    source->audio.push_back(std::make_shared<ScriptedAudioStream>(working_audio_params(), 1024,
                                                                  std::vector<std::uint64_t>(5000, 0)));
    MediaPlayerImpl player(source, &f.scheduler);
    player.play();
    std::this_thread::sleep_for(5ms);  // the clock is past every frame's timestamp
    ASSERT_TRUE(eventually([&] {
        player.update();
        return source->video[0]->taken() >= 2;
    }));
    // No updates happen here, so only passes already started can go on reading. One that failed to
    // end by itself would run far past the limit of 100.
    std::this_thread::sleep_for(20ms);
    EXPECT_LT(source->video[0]->taken(), 100u);
    EXPECT_LT(source->audio[0]->taken(), 100u);
    player.stop();
    EXPECT_TRUE(player.is_stopped());
}

TEST(MediaPlayer, EndOfStreamStopsThePlayerOnTheNextUpdate) {
    Fixture f;
    ScopedCapture log("media");
    auto source = video_source({0}, {0}, true);
    MediaPlayerImpl player(source, &f.scheduler);
    player.play();
    ASSERT_TRUE(eventually([&] {
        player.update();
        return player.is_stopped();
    }));
    EXPECT_TRUE(log.contains("Source Fetcher EOF", spdlog::level::info));
    EXPECT_EQ(source->states().back(), MediaState::stopped);
    // An end reported before a stop does not stop the next play.
    player.play();
    std::this_thread::sleep_for(1ms);  // a pass at clock 0 would read nothing
    player.update();
    // The first run accounts for one end report, so the second belongs to this run. No update()
    // follows it, which leaves the report unhandled when the player stops.
    ASSERT_TRUE(eventually([&] { return source->video[0]->reports_end() >= 2; }));
    player.stop();
    source->video[0]->set_ends(false);
    player.play();
    // Had the old report survived stop() and play(), this update would act on it and stop the
    // player, although the stream no longer ends.
    player.update();
    EXPECT_TRUE(player.is_playing());
    player.stop();
}

TEST(MediaPlayer, FilterChainEdits) {
    Fixture f;
    // The source has no frames and the player is never started: this is about the chain's
    // bookkeeping, and the filters do not run.
    MediaPlayerImpl player(video_source({0}, {}), &f.scheduler);
    IVideoSource* video = player.video_source(0);
    std::atomic<int> runs{0};
    std::unique_ptr<IVideoSource::IFilter> extra = std::make_unique<CountingFilter>(&runs);
    // A refused insert must leave the caller's pointer untouched, so that the same filter can be
    // offered again further down.
    EXPECT_FALSE(video->insert_filter(0, std::move(extra)));  // empty chain: nothing inserted
    ASSERT_TRUE(extra);                                       // and the caller still owns it
    auto* a = video->add_filter(std::make_unique<CountingFilter>(&runs));
    auto* b = *video->try_add_filter(std::make_unique<CountingFilter>(&runs));
    // The index must name an existing filter. With two in the chain, 2 is one past the end and is
    // refused, while 1 puts the new filter in front of b.
    EXPECT_FALSE(video->insert_filter(2, std::move(extra)));
    ASSERT_TRUE(extra);
    auto c = video->insert_filter(1, std::move(extra));
    ASSERT_TRUE(c);
    EXPECT_EQ(video->filters(), (std::vector<IVideoSource::IFilter*>{a, *c, b}));
    EXPECT_EQ(video->filter_list().size(), 3u);
    // Removing a moves the others up: c is now at 0 and b at 1.
    video->remove_filter_at(0);
    video->remove_filter_at(7);  // out of range: nothing
    video->remove_filter(a);     // already gone: nothing
    EXPECT_EQ(video->filters(), (std::vector<IVideoSource::IFilter*>{*c, b}));
}

TEST(MediaPlayer, AudioIsConvertedAndForwardedToTheOutput) {
    Fixture f;
    auto source = std::make_shared<ScriptedSource>(SourceKinds{0});
    // Stream 0 in 44.1 kHz stereo 16-bit, stream 1 already in the working format.
    source->audio.push_back(std::make_shared<ScriptedAudioStream>(AudioParams(StereoS16Interleaved, 44100), 1024,
                                                                  stamps(23'219, 5)));
    // The steps are the length of 1024 samples: 1024 / 48000 s is 21'333 µs here, and 1024 / 44100
    // s is 23'219 µs for stream 0.
    source->audio.push_back(std::make_shared<ScriptedAudioStream>(working_audio_params(), 1024, stamps(21'333, 3)));
    MediaPlayerImpl player(source, &f.scheduler);
    ASSERT_EQ(player.audio_source_count(), 2u);
    EXPECT_THROW(player.audio_source(2), std::out_of_range);
    IAudioSource* converted = player.audio_source(0);
    IAudioSource* passed = player.audio_source(1);
    EXPECT_EQ(converted->format(), StereoFloatPlanar);
    EXPECT_EQ(converted->sample_rate(), 48000u);
    EXPECT_EQ(converted->samples_per_frame(), 1024u);
    auto silent = converted->silent_frame();
    ASSERT_TRUE(silent && silent->payload);
    // 1024 samples × 2 channels × 4 bytes per float is 8192 bytes of zeros.
    EXPECT_EQ(silent->payload->data, std::vector<std::uint8_t>(8192, 0));

    // A full queue drops its oldest frames. 20 places are more than these short streams fill, so
    // the frame stamped 0 is still there to be taken.
    auto out0 = std::make_shared<AudioQueue>(20);
    auto out1 = std::make_shared<AudioQueue>(20);
    converted->set_output(out0);
    passed->set_output(out1);
    EXPECT_EQ(converted->output(), out0);
    player.play();
    ASSERT_TRUE(eventually([&] {
        player.update();
        return frames_held(*out0) >= 2 && frames_held(*out1) >= 2;
    }));
    auto frame = take_oldest(*out0);
    EXPECT_EQ(frame->meta.timestamp, 0u);
    EXPECT_EQ(frame->meta.format, StereoFloatPlanar);
    EXPECT_EQ(frame->payload->meta.params, working_audio_params());
    EXPECT_EQ(frame->payload->meta.samples, 1024u);
    auto same = take_oldest(*out1);
    EXPECT_EQ(same->meta.timestamp, 0u);  // the source's own first timestamp
    EXPECT_EQ(take_oldest(*out1)->meta.timestamp, 21'333u);
    player.stop();
}

TEST(MediaPlayer, PlaysAGeneratedFileThroughTheManager) {
    // 0.2 s at 100 pictures a second is about 20 small pictures, with a stereo tone at 44.1 kHz
    // beside them.
    const auto path = velmar::test::MediaFiles::get().make(
        "player.mkv",
        "-f lavfi -i testsrc=s=32x16:r=100:d=0.2 -f lavfi -i sine=f=440:r=44100:d=0.2 -ac 2 -c:v mpeg4 -c:a aac");
    // Declared before the player, so it outlives it. No test code calls update() here.
    MediaManager manager;
    std::shared_ptr<IMediaSource> source = create_media_source_from_file(path, utils::pixel::RGBA8);
    auto player = manager.create_player(source);
    ASSERT_EQ(player->video_source_count(), 1u);
    ASSERT_EQ(player->audio_source_count(), 1u);
    EXPECT_EQ(player->media_source().lock(), source);
    auto audio = std::make_shared<AudioQueue>(50);
    player->audio_source(0)->set_output(audio);
    IVideoSource* video = player->video_source(0);
    EXPECT_EQ(video->image_size(), (utils::ImgSize{32, 16}));

    player->play();
    int frames = 0;
    std::uint64_t last = 0;
    // The manager's tick fetches; the file ends after 0.2 s and the player stops itself.
    ASSERT_TRUE(eventually([&] {
        while (auto frame = video->current_frame()) {
            ++frames;
            EXPECT_EQ(frame->payload->meta.size, (utils::ImgSize{32, 16}));
            EXPECT_EQ(frame->payload->meta.format, utils::pixel::RGBA8);
            // The blank frame after the stop is stamped 0, so the order is checked only while the
            // player has not stopped.
            if (!player->is_stopped()) EXPECT_GE(frame->meta.timestamp, last);
            last = frame->meta.timestamp;
        }
        return player->is_stopped();
    }));
    // Far below the roughly 20 pictures in the clip, so a slow machine that skips late ones still
    // passes.
    EXPECT_GT(frames, 3);
    EXPECT_GT(frames_held(*audio), 0u);
    // The clock stops first; the source is told once the last pass is done.
    EXPECT_TRUE(eventually([&] { return source->state() == MediaState::stopped; }));
}
