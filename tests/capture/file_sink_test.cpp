// The file sink records H.264 + AAC files that the media reader reads back.
#include "capture/file_sink/url_sink.hpp"
#include "media/ffmpeg/video_reader.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace velmar;
using namespace velmar::media;
using velmar::vosk::win::make_file_sink;

namespace {

namespace px = utils::pixel;

VideoInfo video_info(std::uint64_t w, std::uint64_t h) {
    VideoInfo v;
    v.bit_rate = 400000;
    v.time_base_num = 1;
    v.time_base_den = 30;
    v.dimension = {w, h};
    v.format = px::RGBA8;
    return v;
}

AudioInfo audio_info(std::uint32_t bit_rate = 128000) {
    AudioInfo a;
    a.bit_rate = bit_rate;
    a.time_base_num = 1;
    a.time_base_den = 48000;
    a.sample_rate = 48000;
    a.format = StereoFloatPlanar;
    return a;
}

VideoFrame solid_frame(std::uint64_t w, std::uint64_t h, std::array<std::uint8_t, 4> rgba, std::uint64_t timestamp) {
    auto image = std::make_unique<utils::Image>(utils::ImgSize{w, h}, px::RGBA8);
    for (std::size_t i = 0; i < image->data.size(); i += 4) std::memcpy(&image->data[i], rgba.data(), 4);
    VideoFrame frame;
    frame.meta.timestamp = timestamp;
    frame.meta.format = px::RGBA8;
    frame.payload = make_default_clone_resource(std::move(image));
    return frame;
}

AudioFrame float_frame(const std::vector<float>& left, const std::vector<float>& right, std::uint64_t timestamp,
                       const AudioFormat& format = StereoFloatPlanar) {
    auto sample = std::make_unique<AudioSample>();
    sample->meta = AudioMetaData(AudioParams(format, 48000), left.size());
    sample->data.resize((left.size() + right.size()) * sizeof(float));
    std::memcpy(sample->data.data(), left.data(), left.size() * sizeof(float));
    if (!right.empty())
        std::memcpy(sample->data.data() + left.size() * sizeof(float), right.data(), right.size() * sizeof(float));
    AudioFrame frame;
    frame.meta.timestamp = timestamp;
    frame.meta.format = format;
    frame.payload = make_default_clone_resource(std::move(sample));
    return frame;
}

struct Readback {
    std::size_t frames = 0;
    utils::ImgSize size;
    std::array<int, 4> first_pixel{};
    std::uint32_t audio_streams = 0;
    std::size_t audio_frames = 0;
};

Readback read_back(const std::string& path) {
    auto vpool = std::make_shared<VideoFramePool>();
    auto apool = std::make_shared<AudioFramePool>();
    VideoReader reader(vpool, apool, path, px::RGBA8);
    Readback r;
    r.size = reader.image_size();
    r.audio_streams = reader.audio_stream_count();
    while (auto frame = reader.next_video_frame()) {
        if (r.frames++ == 0) {
            const auto& px = frame->payload->data;
            r.first_pixel = {px[0], px[1], px[2], px[3]};
        }
    }
    if (r.audio_streams)
        while (reader.next_audio_frame(0)) ++r.audio_frames;
    return r;
}

// What ffprobe says of the file's video stream: "width,height,frames", empty when it cannot read it.
std::string probe_video(const std::string& path) {
    test::TempDir dir;
    const auto out = dir / "probe.txt";
    const pid_t pid = test::start_program({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames",
                                           "-show_entries", "stream=width,height,nb_read_frames", "-of", "csv=p=0", path},
                                          {"PATH=/usr/bin:/bin"}, out);
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    return line;
}

// Writes `count` frames of one colour (and a second of audio when asked) into a started sink.
void record(IMediaSink& sink, std::size_t count, std::array<std::uint8_t, 4> rgba, bool audio, std::size_t first = 0,
            utils::ImgSize size = {64, 48}) {
    auto video = sink.video_stream(0);
    for (std::size_t i = first; i < first + count; ++i)
        EXPECT_TRUE(video->write(solid_frame(size.width, size.height, rgba, i * 33333)));
    if (!audio) return;
    const std::vector<float> tone(1024, 0.25f);
    for (std::uint64_t i = 0; i < 47; ++i) EXPECT_FALSE(sink.audio_stream(0)->write(float_frame(tone, tone, i * 21333)));
}

}  // namespace

TEST(FileSink, RecordsVideoAndAudioThatReadBackWithTheirColourSizeAndCount) {
    struct Case {
        const char* file;
        bool audio;
    };
    for (const Case c : {Case{"clip.mp4", true}, Case{"clip.mkv", false}}) {
        SCOPED_TRACE(c.file);
        test::TempDir dir;
        const std::string path = (dir / c.file).string();
        auto sink = make_file_sink(path, video_info(64, 48), c.audio ? std::vector{audio_info()} : std::vector<AudioInfo>{});
        EXPECT_EQ(sink->audio_stream_count(), c.audio ? 1u : 0u);
        ASSERT_TRUE(sink->set_state(MediaState::running));
        record(*sink, 30, {220, 40, 30, 255}, c.audio);
        ASSERT_TRUE(sink->set_state(MediaState::stopped));  // finalizes

        const Readback r = read_back(path);
        EXPECT_EQ(r.frames, 30u);
        EXPECT_EQ(r.size, (utils::ImgSize{64, 48}));
        // Red stays red: the sink trades red and blue for the encoder's blue-first input.
        EXPECT_NEAR(r.first_pixel[0], 220, 12);
        EXPECT_NEAR(r.first_pixel[1], 40, 12);
        EXPECT_NEAR(r.first_pixel[2], 30, 12);
        EXPECT_EQ(r.audio_streams, c.audio ? 1u : 0u);
        if (c.audio) {
            EXPECT_GE(r.audio_frames, 40u);
        }
    }
}

TEST(FileSink, WritesBeforeStartAreDroppedAndEachStartKeepsTheEarlierFiles) {
    test::TempDir dir;
    const std::string path = (dir / "again.mp4").string();
    auto sink = make_file_sink(path, video_info(64, 48), {});
    EXPECT_EQ(sink->state(), MediaState::paused);
    EXPECT_FALSE(sink->video_stream(0)->write(solid_frame(64, 48, {0, 0, 255, 255}, 0)));
    EXPECT_FALSE(std::filesystem::exists(path));

    ASSERT_TRUE(sink->set_state(MediaState::running));
    record(*sink, 5, {0, 0, 255, 255}, false);
    ASSERT_TRUE(sink->set_state(MediaState::running));  // already running: the same file goes on
    record(*sink, 5, {0, 0, 255, 255}, false, 5);
    sink->set_state(MediaState::paused);
    EXPECT_EQ(probe_video(path), "64,48,10");
    EXPECT_EQ(sink->written_url(), path);

    // Start, stop, start at one path: the first recording stays, the next ones are numbered, and
    // the sink names the file it really writes.
    for (const char* name : {"again_1.mp4", "again_2.mp4"}) {
        ASSERT_TRUE(sink->set_state(MediaState::running));
        EXPECT_EQ(sink->written_url(), (dir / name).string());
        record(*sink, 3, {0, 255, 0, 255}, false);
        ASSERT_TRUE(sink->set_state(MediaState::stopped));
        EXPECT_EQ(probe_video((dir / name).string()), "64,48,3") << name;
    }
    EXPECT_EQ(probe_video(path), "64,48,10");
    const Readback second = read_back((dir / "again_1.mp4").string());
    EXPECT_NEAR(second.first_pixel[1], 255, 12);
    EXPECT_NEAR(second.first_pixel[0], 0, 12);

    ASSERT_TRUE(sink->set_state(MediaState::running));
    record(*sink, 2, {0, 255, 0, 255}, false);
    sink.reset();  // destroying a running sink finalizes its file
    EXPECT_EQ(probe_video((dir / "again_3.mp4").string()), "64,48,2");
}

TEST(FileSink, OddFrameSizesRecordAPlayableFilePaddedToEvenSides) {
    struct Case {
        utils::ImgSize size;
        const char* probed;
    };
    for (const Case c : {Case{{65, 49}, "66,50,12"}, Case{{64, 49}, "64,50,12"}, Case{{33, 17}, "34,18,12"}}) {
        SCOPED_TRACE(c.probed);
        test::TempDir dir;
        const std::string path = (dir / "odd.mp4").string();
        auto sink = make_file_sink(path, video_info(c.size.width, c.size.height), {audio_info()});
        ASSERT_TRUE(sink->set_state(MediaState::running));
        record(*sink, 12, {200, 30, 40, 255}, true, 0, c.size);
        ASSERT_TRUE(sink->set_state(MediaState::stopped));
        EXPECT_EQ(probe_video(path), c.probed);
        const Readback r = read_back(path);
        EXPECT_NEAR(r.first_pixel[0], 200, 16);
        EXPECT_NEAR(r.first_pixel[2], 40, 16);
    }
}

TEST(FileSink, LeavesTheCallersImageAsItWas) {
    test::TempDir dir;
    auto sink = make_file_sink((dir / "keep.mkv").string(), video_info(64, 48), {});
    sink->set_state(MediaState::running);
    const VideoFrame frame = solid_frame(64, 48, {1, 2, 3, 4}, 0);
    EXPECT_TRUE(sink->video_stream(0)->write(frame));
    EXPECT_EQ(frame.payload->data[0], 1);
    EXPECT_EQ(frame.payload->data[2], 3);
}

TEST(FileSink, AudioFormatsOtherThanStereoAreRefused) {
    test::TempDir dir;
    auto sink = make_file_sink((dir / "mono.mp4").string(), video_info(64, 48), {audio_info()});
    sink->set_state(MediaState::running);
    AudioFormat mono{0, 4, 1, 1, 1, {32}, 1, 0};
    const std::vector<float> samples(1024, 0.1f);
    try {
        sink->audio_stream(0)->write(float_frame(samples, {}, 0, mono));
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Audio Frame Format not supported");
    }
    EXPECT_THROW(sink->audio_stream(1), std::out_of_range);
    EXPECT_EQ(sink->video_stream(1), nullptr);
}

TEST(FileSink, APathWithoutAContainerDropsTheWrites) {
    test::TempDir dir;
    auto sink = make_file_sink((dir / "clip.unknownext").string(), video_info(64, 48), {audio_info()});
    ASSERT_TRUE(sink->set_state(MediaState::running));
    EXPECT_FALSE(sink->video_stream(0)->write(solid_frame(64, 48, {9, 9, 9, 255}, 0)));
    const std::vector<float> tone(1024, 0.5f);
    EXPECT_NO_THROW(sink->audio_stream(0)->write(float_frame(tone, tone, 0)));
}

TEST(FileSink, SixteenBitPairsWidenExactlyToFloatPlanes) {
    const std::int16_t pcm[8] = {32767, 8191, -16384, 32734, 0, 1, -32768, 16383};
    std::vector<std::uint8_t> interleaved(sizeof pcm);
    std::memcpy(interleaved.data(), pcm, sizeof pcm);
    std::vector<std::uint8_t> out;
    vosk::win::to_float_planar(interleaved, out);
    ASSERT_EQ(out.size(), 32u);
    float planes[8];
    std::memcpy(planes, out.data(), 32);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(planes[i], pcm[2 * i] / 32768.0f) << i;
        EXPECT_EQ(planes[4 + i], pcm[2 * i + 1] / 32768.0f) << i;
    }
}

// A tone far below one 16-bit step: a sink that quantized the engine's float samples to 16 bits
// on the way would record silence.
TEST(FileSink, FloatSamplesReachTheEncoderWithoutA16BitStep) {
    test::TempDir dir;
    const std::string path = (dir / "quiet.mkv").string();
    auto sink = make_file_sink(path, video_info(64, 48), {audio_info()});
    ASSERT_TRUE(sink->set_state(MediaState::running));
    std::vector<float> tone(1024);
    for (std::uint64_t i = 0; i < 94; ++i) {
        for (std::size_t n = 0; n < tone.size(); ++n)
            tone[n] = 2.5e-5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i * 1024 + n) / 48000.0f);
        sink->audio_stream(0)->write(float_frame(tone, tone, i * 21333));
    }
    record(*sink, 2, {0, 0, 0, 255}, false);
    ASSERT_TRUE(sink->set_state(MediaState::stopped));

    auto vpool = std::make_shared<VideoFramePool>();
    auto apool = std::make_shared<AudioFramePool>();
    VideoReader reader(vpool, apool, path, px::RGBA8);
    ASSERT_EQ(reader.audio_stream_count(), 1u);
    float peak = 0;
    while (auto frame = reader.next_audio_frame(0)) {
        const auto& bytes = frame->payload->data;
        for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
            float v;
            std::memcpy(&v, bytes.data() + at, 4);
            peak = std::max(peak, std::abs(v));
        }
    }
    EXPECT_GT(peak, 5e-6f);
    EXPECT_LT(peak, 1e-4f);
}
