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

struct DiskMic {
    TempDir dir;
    ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv out{"SDL_DISKAUDIOFILE", (dir / "out.raw").string()};
    ScopedEnv in{"SDL_DISKAUDIOFILEIN", (dir / "in.raw").string()};
    ScopedEnv delay{"SDL_DISKAUDIODELAY", "1"};
    DiskMic() {
        std::vector<float> samples(1024 * 2 * 64, 0.5F);
        std::ofstream(dir / "in.raw", std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 4));
    }
};

TEST(AudioMicSource, ConfigurationsItOwns) {
    AudioMicSource creator;
    EXPECT_EQ(creator.name(), "Audio Mic Source");
    EXPECT_TRUE(creator.owns_config(R"({"Device_Index":0,"Device_Name":"mic"})"));
    EXPECT_FALSE(creator.owns_config(R"({"Device_Name":"mic"})"));
    EXPECT_FALSE(creator.owns_config(R"([1])"));
    EXPECT_FALSE(creator.owns_config("Linux Camera Device\nx"));
}

TEST(AudioMicSource, MakesASilentLiveSourceAndItsConfiguration) {
    DiskMic disk;
    AudioMicSource creator;
    auto query = std::make_shared<ScriptedQuery>();
    EXPECT_EQ(creator.query_create(query).error, "No Audio Device Found");
    const auto devices = media::list_audio_capture_devices();
    ASSERT_FALSE(devices.empty());
    ASSERT_EQ(query->asked.at(0), devices);
    query->choices.push_back(0);
    auto made = creator.query_create(query);
    ASSERT_TRUE(made.value) << made.error;
    auto& record = std::get<0>(*made.value);
    EXPECT_EQ(record.name, devices[0]);
    EXPECT_EQ(record.config, nlohmann::json({{"Device_Index", 0}, {"Device_Name", devices[0]}}).dump());
    EXPECT_FALSE(record.creator_flag);
    EXPECT_EQ(std::get<property::Text>(record.properties.at("Device_Name")).value, devices[0]);

    auto& source = *record.source;
    EXPECT_EQ(source.video_stream_count(), 0u);
    EXPECT_EQ(source.audio_stream_count(), 1u);
    EXPECT_EQ(source.kinds(), (media::SourceKinds{0}));
    EXPECT_EQ(source.state(), media::MediaState::stopped);
    auto stream = source.audio_stream(7);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream, source.audio_stream(0));
    EXPECT_EQ(stream->sample_rate(), 48000u);
    EXPECT_EQ(stream->audio_format(), media::StereoFloatPlanar);
    // Nothing is captured before it plays.
    EXPECT_EQ(stream->next_frame().status, media::FrameStatus::unavailable);

    // Asking the frame length starts and stops the device around the first chunk.
    EXPECT_EQ(stream->samples_per_frame(), 1024u);
    EXPECT_EQ(source.state(), media::MediaState::stopped);
    EXPECT_EQ(stream->next_frame().status, media::FrameStatus::ready);  // the probed chunk stays queued

    EXPECT_TRUE(source.set_state(media::MediaState::running));
    EXPECT_EQ(source.state(), media::MediaState::running);
    std::this_thread::sleep_for(60ms);  // dozens of 1 ms chunks arrive
    EXPECT_TRUE(source.set_state(media::MediaState::paused));
    EXPECT_EQ(source.state(), media::MediaState::paused);
    // Paused, the frames captured before still come out: only the newest four of them.
    int ready = 0;
    std::uint64_t last = 0;
    for (auto r = stream->next_frame(); r.status == media::FrameStatus::ready; r = stream->next_frame()) {
        EXPECT_GE(r.frame->meta.timestamp, last);
        last = r.frame->meta.timestamp;
        EXPECT_EQ(r.frame->payload->meta.samples, 1024u);
        ++ready;
    }
    EXPECT_EQ(ready, 4);
    EXPECT_GT(last, 0u);
    EXPECT_FALSE(source.set_state(static_cast<media::MediaState>(7)));
    EXPECT_EQ(source.state(), media::MediaState::paused);
}

TEST(AudioMicSource, CreateOpensTheDeviceAtTheSavedIndex) {
    DiskMic disk;
    AudioMicSource creator;
    PropertyMap props{{"Device_Name", property::Text{"kept"}}};
    auto made = creator.create(R"({"Device_Index":0,"Device_Name":"whatever it was"})", "my mic", props);
    ASSERT_TRUE(made.value) << made.error;
    EXPECT_EQ(std::get<0>(*made.value).name, "my mic");
    EXPECT_EQ(std::get<0>(*made.value).config, R"({"Device_Index":0,"Device_Name":"whatever it was"})");
    EXPECT_EQ(std::get<property::Text>(std::get<0>(*made.value).properties.at("Device_Name")).value, "kept");
    EXPECT_THROW(creator.create(R"({"Device_Index":5,"Device_Name":"x"})", "n", {}), std::out_of_range);
    EXPECT_THROW(creator.create(R"({"Device_Name":"x"})", "n", {}), nlohmann::json::exception);
    EXPECT_THROW(creator.create("not json", "n", {}), nlohmann::json::parse_error);
}

}  // namespace
}  // namespace velmar::test
