// Rendered frames leave the pipe one frame late: read back on the GPU, pushed into a streamer's
// video sink, and recorded into a file that reads back with their size and colours.
#include "backend/core/backend_errors.hpp"
#include "backend/core/device_context.hpp"
#include "backend/passes/gpu_to_cpu.hpp"
#include "backend/screens/fixture/screen_fixture.hpp"
#include "backend/wrappers/texture_wraps.hpp"
#include "capture/file_sink/url_sink.hpp"
#include "capture/recording/record_filter.hpp"
#include "media/ffmpeg/video_reader.hpp"
#include "media/manager/media_manager.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace velmar::backend::test {
namespace {

using namespace std::chrono_literals;

// Keeps every frame written into it.
class FrameLog final : public media::IVideoSink {
public:
    bool is_running() const override { return true; }
    bool is_paused() const override { return false; }
    bool is_stopped() const override { return false; }
    void set_flip_vertical(bool) override {}
    void write_frame(media::VideoFrame frame) override { frames.push_back(std::move(frame)); }

    std::vector<media::VideoFrame> frames;
};

// A streamer with one video sink and no audio, for the filter alone.
class OneSinkStreamer final : public media::IMediaStreamer {
public:
    std::size_t audio_sink_count() const override { return 0; }
    media::IVideoSink* video_sink() override { return target; }
    media::IAudioSink* audio_sink(unsigned) override { throw std::out_of_range("no audio"); }
    std::size_t video_sink_count() const override { return 1; }
    std::size_t audio_input_count() const override { return 0; }
    media::VideoInfo video_stream_info(unsigned) const override { return {}; }
    media::AudioInfo audio_stream_info(unsigned) const override { return {}; }
    bool set_audio_sink_enabled(unsigned, bool) override { return false; }
    bool audio_sink_enabled(unsigned) const override { return false; }
    void start() override { stopped = false; }
    void pause() override {}
    void stop() override { stopped = true; }
    bool is_running() const override { return !stopped; }
    bool is_paused() const override { return false; }
    bool is_stopped() const override { return stopped; }

    bool stopped = false;
    FrameLog sink;
    FrameLog* target = &sink;
};

media::VideoInfo video_of(std::uint64_t width, std::uint64_t height) {
    media::VideoInfo v;
    v.bit_rate = 400000;
    v.time_base_num = 1;
    v.time_base_den = 30;
    v.dimension = {width, height};
    v.format = utils::pixel::RGBA8;
    return v;
}

class RecordingTest : public ScreenBackendTest {
protected:
    // A texture whose top half is `top` and bottom half `bottom`.
    std::shared_ptr<Texture> bands(std::uint64_t width, std::uint64_t height, std::uint32_t top, std::uint32_t bottom) {
        utils::Image image({width, height}, utils::pixel::RGBA8);
        for (std::uint64_t y = 0; y < height; ++y)
            for (std::uint64_t x = 0; x < width; ++x)
                std::memcpy(image.data.data() + y * image.meta.row_step + x * 4, y < height / 2 ? &top : &bottom, 4);
        auto handle = backend->create_texture_2d({"Bands", image.meta});
        handle->update(image);
        handles.push_back(handle);
        return gpu_texture(handle);
    }

    // A pipe to a screen, with `filter` as its only filter.
    std::shared_ptr<PipeFilterPass> pipe_with(std::unique_ptr<Filter> filter, float width = 64, float height = 48) {
        screen_id = screen(width, height, 0);
        auto pass = pipe_to(screen_id);
        pass->pipe().add_filter(std::move(filter));
        return pass;
    }

    std::uint32_t screen_id = 0;
};

TEST_F(RecordingTest, ReadBackArrivesAtTheNextCallAndOneLaterWhenResized) {
    tex_utils::GpuToCpu transfer(device());
    EXPECT_TRUE(transfer.take_ready().empty());

    // Same size: read directly, ready at the next take.
    transfer.schedule_transfer(solid(8, 4, red), {8, 4}, 0);
    auto images = transfer.take_ready();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->meta.size, (utils::ImgSize{8, 4}));
    EXPECT_EQ(pixels_unlike(*images[0], red), 0u);

    // Another size: drawn to that size first, its read starts with the next schedule.
    transfer.schedule_transfer(solid(8, 4, blue), {4, 2}, 0);
    EXPECT_TRUE(transfer.take_ready().empty());
    transfer.schedule_transfer(solid(4, 2, red), {4, 2}, 0);
    images = transfer.take_ready();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->meta.size, (utils::ImgSize{4, 2}));
    EXPECT_EQ(pixels_unlike(*images[0], blue), 0u);
    images = transfer.take_ready();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(pixels_unlike(*images[0], red), 0u);

    EXPECT_THROW(transfer.schedule_transfer(solid(4, 2, red), {4, 2}, 3), std::out_of_range);
}

TEST_F(RecordingTest, FilterPushesEachFrameOneFrameLateAndPassesTheImageOn) {
    auto streamer = std::make_shared<OneSinkStreamer>();
    auto filter = std::make_unique<vosk::RecordFilter>(streamer, vosk::RecordingConfig{"out.mp4", video_of(8, 4), {}});
    EXPECT_EQ(filter->name, "Video Recorder");
    EXPECT_EQ(filter->streamer(), streamer);
    auto pass = pipe_with(std::move(filter));

    const std::vector<std::uint32_t> colours = {red, blue, tick_colour(3)};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        feed(pass, screen_id, solid(8, 4, colours[i]));
        EXPECT_EQ(pixels_unlike(read(pass->output().first), colours[i]), 0u) << "the filter passes the image on";
        ASSERT_EQ(streamer->sink.frames.size(), i) << "frame " << i;
    }
    for (std::size_t i = 0; i + 1 < colours.size(); ++i) {
        const auto& frame = streamer->sink.frames[i];
        EXPECT_EQ(frame.meta.timestamp, 0u);
        EXPECT_EQ(frame.meta.format, utils::pixel::RGBA8);
        EXPECT_EQ(frame.payload->meta.size, (utils::ImgSize{8, 4}));
        EXPECT_EQ(pixels_unlike(*frame.payload, colours[i]), 0u) << "frame " << i;
    }
}

TEST_F(RecordingTest, OtherSizedCameraImageArrivesTwoFramesLateAtTheRecordingSize) {
    auto streamer = std::make_shared<OneSinkStreamer>();
    auto pass = pipe_with(
        std::make_unique<vosk::RecordFilter>(streamer, vosk::RecordingConfig{"out.mp4", video_of(8, 4), {}}));
    feed(pass, screen_id, solid(16, 8, red));
    feed(pass, screen_id, solid(16, 8, blue));
    EXPECT_TRUE(streamer->sink.frames.empty());
    feed(pass, screen_id, solid(16, 8, red));
    ASSERT_EQ(streamer->sink.frames.size(), 1u);
    EXPECT_EQ(streamer->sink.frames[0].payload->meta.size, (utils::ImgSize{8, 4}));
    EXPECT_EQ(pixels_unlike(*streamer->sink.frames[0].payload, red), 0u);
}

// A 4:3 camera picture in a 16:9 recording keeps its shape: it fills the height and is centred
// between bars, as wide as its aspect makes it.
TEST_F(RecordingTest, ACameraPictureOfAnotherAspectIsFittedInsideTheFrameWithBars) {
    auto streamer = std::make_shared<OneSinkStreamer>();
    auto pass = pipe_with(
        std::make_unique<vosk::RecordFilter>(streamer, vosk::RecordingConfig{"out.mp4", video_of(64, 36), {}}));
    for (int i = 0; i < 3; ++i) feed(pass, screen_id, solid(40, 30, red));
    ASSERT_FALSE(streamer->sink.frames.empty());
    const utils::Image& image = *streamer->sink.frames[0].payload;
    ASSERT_EQ(image.meta.size, (utils::ImgSize{64, 36}));
    auto is_red = [&](std::uint64_t x, std::uint64_t y) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, image.data.data() + y * image.meta.row_step + x * 4, 4);
        return pixel == red;
    };
    for (const std::uint64_t y : {0u, 18u, 35u}) {
        std::uint64_t width = 0, first = 64;
        for (std::uint64_t x = 0; x < 64; ++x)
            if (is_red(x, y)) {
                ++width;
                first = std::min(first, x);
            }
        EXPECT_EQ(width, 48u) << "row " << y;  // 36 * 4 / 3
        EXPECT_EQ(first, 8u) << "row " << y;
    }
}

TEST_F(RecordingTest, FramesStopOnceTheStreamerIsGone) {
    FrameLog outside;  // outlives the streamer, to see what would reach it
    auto streamer = std::make_shared<OneSinkStreamer>();
    streamer->target = &outside;
    auto filter = std::make_unique<vosk::RecordFilter>(streamer, vosk::RecordingConfig{"out.mp4", video_of(8, 4), {}});
    vosk::RecordFilter* recorder = filter.get();
    auto pass = pipe_with(std::move(filter));
    feed(pass, screen_id, solid(8, 4, red));
    feed(pass, screen_id, solid(8, 4, red));
    ASSERT_EQ(outside.frames.size(), 1u);
    streamer.reset();
    EXPECT_EQ(recorder->streamer(), nullptr);
    feed(pass, screen_id, solid(8, 4, blue));
    feed(pass, screen_id, solid(8, 4, blue));
    EXPECT_EQ(outside.frames.size(), 1u);
    EXPECT_EQ(pixels_unlike(read(pass->output().first), blue), 0u) << "the image still passes on";
}

// The recorder stays in the pipe between takes: while its streamer is stopped it reads nothing
// back and keeps no frames, and the next start records again.
TEST_F(RecordingTest, AStoppedStreamerGetsNoFramesAndTheRecorderLetsItsFramesGo) {
    auto streamer = std::make_shared<OneSinkStreamer>();
    auto filter = std::make_unique<vosk::RecordFilter>(streamer, vosk::RecordingConfig{"out.mp4", video_of(8, 4), {}});
    vosk::RecordFilter* recorder = filter.get();
    auto pass = pipe_with(std::move(filter));
    for (int i = 0; i < 3; ++i) feed(pass, screen_id, solid(8, 4, red));
    ASSERT_EQ(streamer->sink.frames.size(), 2u);
    EXPECT_TRUE(recorder->holds_frames());

    streamer->stop();
    streamer->sink.frames.clear();  // the frames come back to the recorder's pool
    for (int i = 0; i < 3; ++i) feed(pass, screen_id, solid(8, 4, blue));
    EXPECT_TRUE(streamer->sink.frames.empty());
    EXPECT_FALSE(recorder->holds_frames());
    EXPECT_EQ(pixels_unlike(read(pass->output().first), blue), 0u) << "the image still passes on";

    streamer->start();
    const std::vector<std::uint32_t> take = {red, blue, tick_colour(3)};
    for (const auto colour : take) feed(pass, screen_id, solid(8, 4, colour));
    ASSERT_EQ(streamer->sink.frames.size(), 2u);
    // The new take begins with what was drawn after its start.
    EXPECT_EQ(pixels_unlike(*streamer->sink.frames[0].payload, red), 0u);
    EXPECT_EQ(pixels_unlike(*streamer->sink.frames[1].payload, blue), 0u);
}

TEST_F(RecordingTest, EachTakeAtOnePathIsAFileOfTheRenderedFramesWhateverTheSize) {
    struct Case {
        utils::ImgSize size;
        utils::ImgSize recorded;  // odd sides are padded to even ones
    };
    for (const Case c : {Case{{64, 48}, {64, 48}}, Case{{65, 49}, {66, 50}}}) {
        SCOPED_TRACE(c.size.width);
        velmar::test::TempDir dir;
        const std::string path = (dir / "render.mp4").string();
        const std::uint64_t w = c.size.width, h = c.size.height;
        media::MediaManager manager;
        auto streamer = manager.create_streamer(vosk::win::make_file_sink(path, video_of(w, h), {}));
        auto pass = pipe_with(
            std::make_unique<vosk::RecordFilter>(streamer, vosk::RecordingConfig{path, video_of(w, h), {}}),
            static_cast<float>(w), static_cast<float>(h));
        const std::uint32_t green = 0xff20c020u;
        const auto frame = bands(w, h, red, green);
        const auto last = bands(w, h, blue, blue);

        // Start, stop, start again: the second take goes beside the first.
        for (int take = 0; take < 2; ++take) {
            // The editor renders on while nothing records.
            if (take > 0) feed(pass, screen_id, frame);
            streamer->start();
            // Rendered at about 30 frames a second; the last image is drawn once and never pushed.
            constexpr int frames = 12;
            for (int i = 0; i < frames; ++i) {
                feed(pass, screen_id, i + 1 < frames ? frame : last);
                std::this_thread::sleep_for(34ms);
            }
            streamer->stop();
        }

        for (const auto& file : {path, (dir / "render_1.mp4").string()}) {
            SCOPED_TRACE(file);
            auto vpool = std::make_shared<media::VideoFramePool>();
            auto apool = std::make_shared<media::AudioFramePool>();
            media::VideoReader reader(vpool, apool, file, utils::pixel::RGBA8);
            EXPECT_EQ(reader.image_size(), c.recorded);
            std::size_t count = 0;
            while (auto read = reader.next_video_frame()) {
                ++count;
                const utils::Image& image = *read->payload;
                // Top band red, bottom band green, whatever the frame: the drawn image, upright.
                const auto near = [&](std::uint64_t x, std::uint64_t y, std::uint32_t rgba) {
                    const std::uint32_t got = pixel_at(image, x, y);
                    for (int ch = 0; ch < 3; ++ch) {
                        const int a = static_cast<int>(got >> (8 * ch) & 0xff), b = static_cast<int>(rgba >> (8 * ch) & 0xff);
                        if (std::abs(a - b) > 16) return false;
                    }
                    return true;
                };
                EXPECT_TRUE(near(32, 8, red)) << "frame " << count;
                EXPECT_TRUE(near(32, 40, green)) << "frame " << count;
            }
            // Streamed frames may merge on the clock; most of the eleven (twelve) pushed ones are there.
            EXPECT_GE(count, 8u);
            EXPECT_LE(count, 12u);
        }
    }
}

}  // namespace
}  // namespace velmar::backend::test
