// The camera media source over a fake camera (exact control of each picture) and over an FFmpeg
// test pattern standing in for a real camera.
#include "capture/camera/capture_device_source.hpp"
#include "fake_camera.hpp"
#include "platform/mf/mf_types.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace velmar;
using namespace velmar::test;
using media::FrameStatus;
using media::MediaState;

namespace {

// Luma 16 + 20·k gives grey levels that rise with k.
std::uint8_t luma(int k) { return static_cast<std::uint8_t>(16 + 20 * k); }

class CameraSource : public ::testing::Test {
protected:
    ListedFakeCamera camera{"Fake Cam", {video_type(mf::Subtype::MFVideoFormat_YUY2, 6, 4, 12)}};
    std::unique_ptr<vosk::CaptureDevice> source;

    void SetUp() override {
        auto device = hal::open_capture_device("Fake Cam");
        ASSERT_TRUE(device);
        source = std::make_unique<vosk::CaptureDevice>(std::move(device));
    }
    void TearDown() override {
        camera.state->close();  // lets a waiting read return
        source.reset();
    }
    // Hands over pictures 1..n and waits until the source has taken all of them.
    void deliver(int first, int n) {
        const int before = camera.state->reads_started;
        for (int k = first; k < first + n; ++k) camera.state->push({0, yuy2_sample(6, 4, luma(k))});
        ASSERT_TRUE(camera.state->wait_reads_started(before + n));
    }
    std::uint8_t red_of_next() {
        auto r = source->video_stream(0)->next_frame();
        EXPECT_EQ(r.status, FrameStatus::ready);
        return r.frame ? r.frame->payload->data[0] : 0;
    }
};

}  // namespace

TEST_F(CameraSource, KeepsTheNewestFivePicturesOldestFirst) {
    auto stream = source->video_stream(0);
    EXPECT_EQ(stream->next_frame().status, FrameStatus::unavailable);
    EXPECT_EQ(stream->image_size(), (utils::ImgSize{6, 4}));
    ASSERT_TRUE(source->set_state(MediaState::running));
    ASSERT_TRUE(camera.state->wait_reads_started(1));
    deliver(1, 7);
    std::vector<std::uint8_t> reds;
    for (int i = 0; i < 5; ++i) reds.push_back(red_of_next());
    EXPECT_EQ(stream->next_frame().status, FrameStatus::unavailable);
    // Pictures 3 to 7, in order, as RGBA.
    for (int i = 1; i < 5; ++i) EXPECT_GT(reds[i], reds[i - 1]);
    EXPECT_NEAR(reds[0], (luma(3) - 16) * 255 / 219, 2);
}

TEST_F(CameraSource, PausedKeepsWhatItHasAndReadsNothingNew) {
    source->set_state(MediaState::running);
    ASSERT_TRUE(camera.state->wait_reads_started(1));
    deliver(1, 2);
    source->set_state(MediaState::paused);
    camera.state->push({0, yuy2_sample(6, 4, luma(5))});  // the read under way takes this one
    ASSERT_TRUE(camera.state->wait_reads_started(3));
    camera.state->push({0, yuy2_sample(6, 4, luma(6))});
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a paused loop would read it now
    EXPECT_EQ(camera.state->reads_started, 3);
    int ready = 0;
    while (source->video_stream(0)->next_frame().status == FrameStatus::ready) ++ready;
    EXPECT_EQ(ready, 3);
}

TEST_F(CameraSource, EachStateChangeRestartsTheTimestamps) {
    source->set_state(MediaState::running);
    ASSERT_TRUE(camera.state->wait_reads_started(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    source->set_state(MediaState::running);
    deliver(1, 1);
    auto r = source->video_stream(0)->next_frame();
    ASSERT_TRUE(r.frame);
    EXPECT_LT(r.frame->meta.timestamp, 250'000u);  // well under the 300 ms before the restart
    EXPECT_EQ(r.frame->meta.format, utils::pixel::RGBA8);
}

TEST_F(CameraSource, AnswersAsALiveSourceWithOneVideoStream) {
    EXPECT_EQ(source->video_stream(5), source->video_stream(0));
    EXPECT_EQ(source->audio_stream(0), nullptr);
    EXPECT_FALSE(source->video_frame());
    EXPECT_FALSE(source->audio_frame());
    EXPECT_EQ(source->state(), MediaState::stopped);
    EXPECT_EQ(source->kinds(), media::SourceKinds{0});
    // A stream held past its source still answers.
    auto stream = source->video_stream(0);
    camera.state->close();
    source.reset();
    EXPECT_EQ(stream->image_size(), (utils::ImgSize{6, 4}));
    EXPECT_EQ(stream->next_frame().status, FrameStatus::unavailable);
}

TEST(CameraTestPattern, AnFfmpegPatternPlaysAsACameraInRgba) {
    ASSERT_EQ(mf::MFStartup(mf::MF_VERSION), mf::S_OK);
    auto pattern = mf::make_ffmpeg_capture_device("Pattern Cam", "lavfi", "color=c=0x2040E0:s=64x48:r=30,format=yuyv422");
    mf::add_capture_device(pattern);
    {
        auto device = hal::open_capture_device("Pattern Cam");
        ASSERT_TRUE(device);
        vosk::CaptureDevice source(std::move(device));
        auto stream = source.video_stream(0);
        EXPECT_EQ(stream->image_size(), (utils::ImgSize{64, 48}));
        source.set_state(MediaState::running);
        media::VideoFrameResult r;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while ((r = stream->next_frame()).status != FrameStatus::ready && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(r.status, FrameStatus::ready);
        const auto& px = r.frame->payload->data;
        EXPECT_EQ(r.frame->payload->meta.size, (utils::ImgSize{64, 48}));
        EXPECT_NEAR(px[0], 0x20, 8);
        EXPECT_NEAR(px[1], 0x40, 8);
        EXPECT_NEAR(px[2], 0xE0, 8);
        EXPECT_EQ(px[3], 255);
    }
    mf::remove_capture_device(pattern.get());
    mf::MFShutdown();
}
