// The microphone source and its creator over SDL's disk driver, which captures from a file.
#include "media/creators/audio_mic_source.hpp"
#include "media/audio/sdl_system.hpp"
#include "media/fake_creators.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

namespace velmar::test {
namespace {

using namespace std::chrono_literals;

// `delay_ms` between chunks: 1 ms delivers dozens in a moment, 20 s none within a test.
struct DiskMic {
    // Members are built from top to bottom and destroyed in reverse, so the folder must come
    // first: the variables below build their paths from it, and they are gone before it is.
    TempDir dir;
    ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv out{"SDL_DISKAUDIOFILE", (dir / "out.raw").string()};
    ScopedEnv in{"SDL_DISKAUDIOFILEIN", (dir / "in.raw").string()};
    // Left without a value here because the constructor chooses it; the other three are the same
    // for each test.
    ScopedEnv delay;
    explicit DiskMic(const char* delay_ms = "1") : delay("SDL_DISKAUDIODELAY", delay_ms) {
        // 64 chunks of 1024 stereo samples at a constant level: 1024 * 2 * 64 = 131072 floats,
        // which at 4 bytes each make a file of 524288 bytes.
        std::vector<float> samples(1024 * 2 * 64, 0.5F);
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before a test can open the device that reads it.
        std::ofstream(dir / "in.raw", std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 4));
    }
};

TEST(AudioMicSource, ConfigurationsItOwns) {
    AudioMicSource creator;
    EXPECT_EQ(creator.name(), "Audio Mic Source");
    EXPECT_TRUE(creator.owns_config(R"({"Device_Index":0,"Device_Name":"mic"})"));
    EXPECT_FALSE(creator.owns_config(R"({"Device_Name":"mic"})"));
    // Valid JSON of the wrong shape, then text that is no JSON at all: both must give a plain
    // false, since an exception here would fail the test.
    EXPECT_FALSE(creator.owns_config(R"([1])"));
    EXPECT_FALSE(creator.owns_config("Linux Camera Device\nx"));
}

TEST(AudioMicSource, MakesASilentLiveSourceAndItsConfiguration) {
    DiskMic disk;
    AudioMicSource creator;
    auto query = std::make_shared<ScriptedQuery>();
    // The scripted query holds no choice yet, so this first attempt ends in an error. It still has
    // to offer the device list, which is checked through what the query recorded.
    EXPECT_EQ(creator.query_create(query).error, "No Audio Device Found");
    const auto devices = media::list_audio_capture_devices();
    ASSERT_FALSE(devices.empty());
    ASSERT_EQ(query->asked.at(0), devices);
    // An index into the offered list, not a device name; the record below must therefore carry
    // devices[0] and Device_Index 0.
    query->choices.push_back(0);
    auto made = creator.query_create(query);
    ASSERT_TRUE(made.value) << made.error;
    auto& record = std::get<0>(*made.value);
    EXPECT_EQ(record.name, devices[0]);
    // Compared as dumped text, so the saved form is pinned exactly and not only its values.
    EXPECT_EQ(record.config, nlohmann::json({{"Device_Index", 0}, {"Device_Name", devices[0]}}).dump());
    EXPECT_FALSE(record.creator_flag);
    EXPECT_EQ(std::get<property::Text>(record.properties.at("Device_Name")).value, devices[0]);

    auto& source = *record.source;
    EXPECT_EQ(source.video_stream_count(), 0u);
    EXPECT_EQ(source.audio_stream_count(), 1u);
    EXPECT_EQ(source.kinds(), (media::SourceKinds{0}));
    EXPECT_EQ(source.state(), media::MediaState::stopped);
    // Index 7 is past the single stream the source reports, yet it must give the very same stream
    // as index 0.
    auto stream = source.audio_stream(7);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream, source.audio_stream(0));
    EXPECT_EQ(stream->sample_rate(), 48000u);
    EXPECT_EQ(stream->audio_format(), media::StereoFloatPlanar);
    // Nothing is captured before it plays.
    EXPECT_EQ(stream->next_frame().status, media::FrameStatus::unavailable);

    // The frame length is the chunk the device was opened with: nothing is started to learn it.
    EXPECT_EQ(stream->samples_per_frame(), 1024u);
    // Asking for the frame length must leave no trace: the source is still stopped and still has
    // no frame to give.
    EXPECT_EQ(source.state(), media::MediaState::stopped);
    EXPECT_EQ(stream->next_frame().status, media::FrameStatus::unavailable);

    EXPECT_TRUE(source.set_state(media::MediaState::running));
    EXPECT_EQ(source.state(), media::MediaState::running);
    // At 48000 Hz a chunk of 1024 samples lasts about 21 ms, so a real card would deliver only two
    // or three in this time. The 1 ms delay brings in far more than the four that are kept, which
    // makes the count below exact.
    std::this_thread::sleep_for(60ms);  // dozens of 1 ms chunks arrive
    EXPECT_TRUE(source.set_state(media::MediaState::paused));
    EXPECT_EQ(source.state(), media::MediaState::paused);
    // Paused, the frames captured before still come out: only the newest four of them.
    int ready = 0;
    // Zero lets the first frame pass the order check whatever its time is; the check after the
    // loop then proves that a real timestamp was seen.
    std::uint64_t last = 0;
    // The loop ends because the source is paused: no new chunk refills the queue while it is being
    // emptied.
    for (auto r = stream->next_frame(); r.status == media::FrameStatus::ready; r = stream->next_frame()) {
        EXPECT_GE(r.frame->meta.timestamp, last);
        last = r.frame->meta.timestamp;
        EXPECT_EQ(r.frame->payload->meta.samples, 1024u);
        ++ready;
    }
    EXPECT_EQ(ready, 4);
    EXPECT_GT(last, 0u);
    // A refused state must return false and leave the source in the state it had, here paused.
    EXPECT_FALSE(source.set_state(static_cast<media::MediaState>(7)));
    EXPECT_EQ(source.state(), media::MediaState::paused);
}

TEST(AudioMicSource, TheFrameLengthIsKnownAtOnceFromADeviceThatDeliversNothing) {
    DiskMic disk("20000");
    // The record is built directly from the parameters and a device name, without a creator or a
    // query in between.
    AudioSourceRecord source(media::working_audio_params(), media::list_audio_capture_devices().at(0));
    auto stream = source.audio_stream(0);
    // (Never running: SDL's capture thread would sleep out the whole delay when the device closes.)
    for (const auto state : {media::MediaState::stopped, media::MediaState::paused}) {
        // Each state is set before the clock starts, so only the question for the frame length is
        // timed.
        source.set_state(state);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(stream->samples_per_frame(), 1024u);
        // The first chunk would come after 20 s, so an answer that waited for captured data would
        // miss this bound by far.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
        EXPECT_EQ(source.state(), state);
    }
    EXPECT_EQ(stream->next_frame().status, media::FrameStatus::unavailable);
}

TEST(AudioMicSource, CreateOpensTheDeviceAtTheSavedIndex) {
    DiskMic disk;
    AudioMicSource creator;
    // This value differs from the name in the configuration on purpose: the properties handed in
    // must win over anything derived from the configuration.
    PropertyMap props{{"Device_Name", property::Text{"kept"}}};
    // The saved name describes no real device, so success shows that the index alone selects the
    // device and that the name is carried along unchecked.
    auto made = creator.create(R"({"Device_Index":0,"Device_Name":"whatever it was"})", "my mic", props);
    ASSERT_TRUE(made.value) << made.error;
    EXPECT_EQ(std::get<0>(*made.value).name, "my mic");
    EXPECT_EQ(std::get<0>(*made.value).config, R"({"Device_Index":0,"Device_Name":"whatever it was"})");
    EXPECT_EQ(std::get<property::Text>(std::get<0>(*made.value).properties.at("Device_Name")).value, "kept");
    // Bad configurations throw here and do not come back as an error result: an index past the
    // device list, a missing index, and text that does not parse each have their own exception
    // type.
    EXPECT_THROW(creator.create(R"({"Device_Index":5,"Device_Name":"x"})", "n", {}), std::out_of_range);
    EXPECT_THROW(creator.create(R"({"Device_Name":"x"})", "n", {}), nlohmann::json::exception);
    EXPECT_THROW(creator.create("not json", "n", {}), nlohmann::json::parse_error);
}

}  // namespace
}  // namespace velmar::test
