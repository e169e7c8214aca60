/*
 * Checks how the mix context wires players to streamers: each audio source becomes a mixer input,
 * and the sum goes through the splitter to the first audio sink of each connected streamer. The
 * tests play both ends by hand, pushing frames into the queues the context gave the sources and
 * taking the mix from the sinks' input queues. The mix arrives in its own time, so frames are
 * awaited with eventually(), while connections are checked at once through the input and output
 * counts.
 */
#include "media/audio/audio_mixer.hpp"
#include "media/audio/audio_play_device.hpp"
#include "media/audio/audio_splitter.hpp"
#include "media/manager/media_manager.hpp"
#include "media/streamers/media_streamer_impl.hpp"
#include "media/manager/play_stream_mix.hpp"

#include "media/fake_media.hpp"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::media;
using velmar::test::eventually;
using velmar::test::RecordingSink;
using velmar::vosk::DefaultPlayStreamContext;

namespace {

// Produces no frames itself: adding its player to the mix gives it a queue, which the test fetches
// through output() and fills. It reports itself as playing the whole time, whatever is done to the
// player.
class QueueAudioSource final : public IAudioSource {
public:
    bool is_playing() const override { return true; }
    bool is_stopped() const override { return false; }
    bool is_paused() const override { return false; }
    std::uint64_t samples_per_frame() const override { return 1024; }
    std::uint64_t sample_rate() const override { return 48000; }
    AudioFormat format() const override { return StereoFloatPlanar; }
    std::optional<AudioFrame> silent_frame() const override { return std::nullopt; }
    void set_output(std::shared_ptr<AudioQueue> output) override { output_ = std::move(output); }
    std::shared_ptr<AudioQueue> output() const override { return output_; }

private:
    std::shared_ptr<AudioQueue> output_;
};

// The sources are made in the constructor and the vector is never resized, so the pointers from
// audio_source() stay valid as long as the player lives. An index out of range throws, as
// video_source() does for every index.
class AudioOnlyPlayer final : public IMediaPlayer {
public:
    explicit AudioOnlyPlayer(int streams) : sources(static_cast<std::size_t>(streams)) {}
    std::size_t video_source_count() const override { return 0; }
    IVideoSource* video_source(unsigned) override { throw std::out_of_range("no video"); }
    std::size_t audio_source_count() const override { return sources.size(); }
    IAudioSource* audio_source(unsigned i) override { return &sources.at(i); }
    void reserved() override {}
    void play() override {}
    void pause() override {}
    void stop() override {}
    bool is_playing() const override { return true; }
    bool is_paused() const override { return false; }
    bool is_stopped() const override { return false; }
    std::vector<QueueAudioSource> sources;
};

// 1024 samples for each of two channels are 2048 floats, or 8192 bytes. All of them get the same
// value, so the order of the channels in the payload does not matter.
ResourcePtr<AudioSample> constant(float value) {
    auto payload = velmar::test::audio_payload(working_audio_params(), 1024);
    std::vector<float> values(2048, value);
    std::memcpy(payload->data.data(), values.data(), 8192);
    return payload;
}

// Reads only the first sample, which is enough for frames that hold one value throughout. The copy
// avoids reading the byte storage through a float pointer.
float first_value(const AudioFrame& frame) {
    float v = 0;
    std::memcpy(&v, frame.payload->data.data(), 4);
    return v;
}

}  // namespace

TEST(PlayStreamMix, PlayersAreSummedIntoEveryStreamersFirstSink) {
    MediaManager manager;
    // The context gets a plain pointer to the manager, so the manager is declared first and
    // destroyed last.
    DefaultPlayStreamContext mix(&manager);
    EXPECT_TRUE(mix.playback_enabled());
    EXPECT_TRUE(mix.wrap().play_device().is_playing());

    MediaStreamerImpl streamer_impl(std::make_shared<RecordingSink>(0, 3), manager.scheduler());
    // The streamer is a local object, so the pointer's deleter does nothing; the default one would
    // delete something that was never allocated.
    std::shared_ptr<IMediaStreamer> streamer(&streamer_impl, [](IMediaStreamer*) {});
    mix.add_streamer("rec", streamer);
    auto tap = streamer->audio_sink(0)->input();
    ASSERT_TRUE(tap);
    EXPECT_FALSE(streamer->audio_sink(1)->input());  // only sink 0 is fed
    // No players: silence with timestamp 0.
    std::optional<AudioFrame> frame;
    ASSERT_TRUE(eventually([&] { return (frame = take_oldest(*tap)).has_value(); }));
    EXPECT_EQ(frame->meta.timestamp, 0u);
    EXPECT_EQ(first_value(*frame), 0.0F);

    auto one = std::make_shared<AudioOnlyPlayer>(1);
    auto two = std::make_shared<AudioOnlyPlayer>(2);
    EXPECT_EQ(mix.add_player("one", one), one);
    mix.add_player("two", two);
    // Inputs are counted per audio source, not per player: one from the first and two from the
    // second.
    EXPECT_EQ(mix.wrap().mixer().input_count(), 3u);
    auto a = one->sources[0].output();
    auto b = two->sources[0].output();
    auto c = two->sources[1].output();
    ASSERT_TRUE(a && b && c);
    {
        // Filled together, so the mixer meets a frame in every input.
        QueueHold ha(*a), hb(*b), hc(*c);
        // 0.25 + 0.5 + 0.125 is 0.875, and all four are exact in binary, so the sum can be
        // compared for equality. The different timestamps show which one the mixed frame takes.
        a->buffer.push_back(AudioFrame{{7, StereoFloatPlanar}, constant(0.25F)});
        b->buffer.push_back(AudioFrame{{8, StereoFloatPlanar}, constant(0.5F)});
        c->buffer.push_back(AudioFrame{{9, StereoFloatPlanar}, constant(0.125F)});
    }
    ASSERT_TRUE(eventually([&] {
        // Silent frames stamped 0 from before the push may still be queued; they are taken and
        // skipped until a frame with another stamp comes.
        while (auto f = take_oldest(*tap))
            if (f->meta.timestamp != 0) return (frame = std::move(f)).has_value();
        return false;
    }));
    // The stamp of the input added first, which is also the lowest of the three.
    EXPECT_EQ(frame->meta.timestamp, 7u);
    EXPECT_EQ(first_value(*frame), 0.875F);

    // Speakers off: the device pauses once, streamers still get the mix.
    mix.set_playback_enabled(false);
    mix.set_playback_enabled(false);
    EXPECT_FALSE(mix.playback_enabled());
    EXPECT_FALSE(mix.wrap().play_device().is_playing());
    // Empties the queue of frames mixed earlier, so that whatever it holds next arrived with the
    // speakers off.
    while (take_oldest(*tap)) {
    }
    EXPECT_TRUE(eventually([&] { return frames_held(*tap) > 0; }));
    mix.set_playback_enabled(true);
    EXPECT_TRUE(mix.wrap().play_device().is_playing());

    mix.reset();
    EXPECT_EQ(mix.wrap().mixer().input_count(), 0u);
    EXPECT_EQ(mix.stream_splitter().output_count(), 0u);
    // Resetting drops the players and streamers, but the play device keeps its own input.
    EXPECT_TRUE(mix.wrap().play_device().input());
}

TEST(PlayStreamMix, NamesKeepTheirFirstPlayerAndRemovalDetachesItsAudio) {
    MediaManager manager;
    DefaultPlayStreamContext mix(&manager);
    auto first = std::make_shared<AudioOnlyPlayer>(1);
    auto second = std::make_shared<AudioOnlyPlayer>(1);
    auto silent = std::make_shared<AudioOnlyPlayer>(0);
    mix.add_player("p", first);
    mix.add_player("p", second);  // connected too, but the entry keeps the first
    mix.add_player("quiet", silent);
    // One input from each player named "p" and none from the player without audio.
    EXPECT_EQ(mix.wrap().mixer().input_count(), 2u);
    // Players are removed by identity, not by name: the second shares the name "p", yet passing it
    // changes nothing.
    mix.remove_player(second);  // no entry of its own
    EXPECT_EQ(mix.wrap().mixer().input_count(), 2u);
    mix.remove_player(first);  // drops the sinks of both, and their queues leave the mixer
    EXPECT_EQ(mix.wrap().mixer().input_count(), 0u);

    MediaStreamerImpl no_audio(std::make_shared<RecordingSink>(1, 0), manager.scheduler());
    std::shared_ptr<IMediaStreamer> plain(&no_audio, [](IMediaStreamer*) {});
    mix.add_streamer("video only", plain);
    EXPECT_EQ(mix.stream_splitter().output_count(), 0u);
    // A sink at another rate would need a converted mix: it is left unconnected.
    MediaStreamerImpl other_rate(std::make_shared<RecordingSink>(0, 1, 44100), manager.scheduler());
    std::shared_ptr<IMediaStreamer> odd(&other_rate, [](IMediaStreamer*) {});
    mix.add_streamer("44k", odd);
    EXPECT_EQ(mix.stream_splitter().output_count(), 0u);
    EXPECT_FALSE(odd->audio_sink(0)->input());

    MediaStreamerImpl with_audio(std::make_shared<RecordingSink>(0, 1), manager.scheduler());
    std::shared_ptr<IMediaStreamer> rec(&with_audio, [](IMediaStreamer*) {});
    // Switched off beforehand to show that adding the streamer switches its first audio sink on.
    rec->set_audio_sink_enabled(0, false);
    mix.add_streamer("rec", rec);
    EXPECT_TRUE(rec->audio_sink_enabled(0));
    // Only this streamer counts; the two added before it left the splitter without outputs.
    EXPECT_EQ(mix.stream_splitter().output_count(), 1u);
    mix.remove_streamer(rec);
    EXPECT_EQ(mix.stream_splitter().output_count(), 0u);
}

// Two recorders to one destination share a streamer name: both record the mix.
TEST(PlayStreamMix, StreamersUnderOneNameEachGetTheMix) {
    MediaManager manager;
    DefaultPlayStreamContext mix(&manager);
    MediaStreamerImpl first_impl(std::make_shared<RecordingSink>(0, 1), manager.scheduler());
    MediaStreamerImpl second_impl(std::make_shared<RecordingSink>(0, 1), manager.scheduler());
    std::shared_ptr<IMediaStreamer> first(&first_impl, [](IMediaStreamer*) {});
    std::shared_ptr<IMediaStreamer> second(&second_impl, [](IMediaStreamer*) {});
    mix.add_streamer("/shows/take.mp4", first);
    mix.add_streamer("/shows/take.mp4", second);
    EXPECT_EQ(mix.stream_splitter().output_count(), 2u);
    auto a = first->audio_sink(0)->input();
    auto b = second->audio_sink(0)->input();
    ASSERT_TRUE(a && b);
    // Each streamer has a queue of its own, so a frame taken by one is not lost to the other.
    EXPECT_NE(a, b);
    EXPECT_TRUE(eventually([&] { return frames_held(*a) > 0 && frames_held(*b) > 0; }));

    mix.remove_streamer(first);
    EXPECT_EQ(mix.stream_splitter().output_count(), 1u);
    // Still the same queue object: removing one streamer does not reconnect the other under that
    // name.
    EXPECT_EQ(second->audio_sink(0)->input(), b);
    mix.reset();
    EXPECT_EQ(mix.stream_splitter().output_count(), 0u);
}
