// The camera media source over a fake camera (exact control of each picture) and over an FFmpeg
// test pattern standing in for a real camera.
#include "capture/camera/capture_device_source.hpp"
#include "fake_camera.hpp"
#include "media/media_files.hpp"
#include "platform/mf/mf_types.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <future>
#include <iterator>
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
    // The third picture comes out once its read has returned, however slow the machine.
    int ready = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ready < 3 && std::chrono::steady_clock::now() < deadline) {
        if (source->video_stream(0)->next_frame().status == FrameStatus::ready)
            ++ready;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(ready, 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a loop that went on would read it now
    EXPECT_EQ(camera.state->reads_started, 3);
    EXPECT_NE(source->video_stream(0)->next_frame().status, FrameStatus::ready);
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

namespace {

// A camera made by FFmpeg over `input` and `url`, listed while the object lives.
struct ListedFfmpegCamera {
    std::shared_ptr<mf::IMFActivate> device;
    ListedFfmpegCamera(const std::string& name, const std::string& input, const std::string& url)
        : device(mf::make_ffmpeg_capture_device(name, input, url)) {
        mf::MFStartup(mf::MF_VERSION);
        mf::add_capture_device(device);
    }
    ~ListedFfmpegCamera() {
        mf::remove_capture_device(device.get());
        mf::MFShutdown();
    }
};

media::VideoFrameResult wait_frame(media::IVideoStream& stream) {
    media::VideoFrameResult r;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((r = stream.next_frame()).status != FrameStatus::ready && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return r;
}

// Motion-JPEG pictures of one colour, as such a camera sends them.
std::string mjpeg_pictures() {
    return MediaFiles::get().make("orange.mjpeg",
                                  "-f lavfi -i color=c=0xE08020:s=64x48:r=30 -frames:v 90 -c:v mjpeg -q:v 2 -f mjpeg");
}

}  // namespace

TEST(CameraFfmpegDevice, PlaysInRgbaWhetherTheCameraSendsYuy2OrOnlyMotionJpeg) {
    struct Case {
        const char* input;
        std::string url;
        std::array<int, 3> rgb;
    };
    const Case cases[] = {{"lavfi", "color=c=0x2040E0:s=64x48:r=30,format=yuyv422", {0x20, 0x40, 0xE0}},
                          {"mjpeg", mjpeg_pictures(), {0xE0, 0x80, 0x20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ListedFfmpegCamera camera("Pattern Cam", c.input, c.url);
        auto device = hal::open_capture_device("Pattern Cam");
        ASSERT_TRUE(device);
        vosk::CaptureDevice source(std::move(device));
        auto stream = source.video_stream(0);
        EXPECT_EQ(stream->image_size(), (utils::ImgSize{64, 48}));
        source.set_state(MediaState::running);
        const auto r = wait_frame(*stream);
        ASSERT_EQ(r.status, FrameStatus::ready);
        const auto& px = r.frame->payload->data;
        EXPECT_EQ(r.frame->payload->meta.size, (utils::ImgSize{64, 48}));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(px[i], c.rgb[i], 10) << i;
        EXPECT_EQ(px[3], 255);
    }
}

TEST(CameraFfmpegDevice, DestroyingACameraThatStalledReturns) {
    std::ifstream file(mjpeg_pictures(), std::ios::binary);
    const std::string pictures((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(pictures.empty());

    // A camera over TCP that sends its pictures once and then nothing, keeping the line open.
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ASSERT_EQ(listen(server, 1), 0);
    std::promise<void> hang_up;
    std::thread sender([&, done = hang_up.get_future()]() mutable {
        const int client = accept(server, nullptr, nullptr);
        if (client < 0) return;
        for (std::size_t sent = 0; sent < pictures.size();) {
            const ssize_t n = write(client, pictures.data() + sent, pictures.size() - sent);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        done.wait();
        close(client);
    });

    {
        ListedFfmpegCamera camera("Stalling Cam", "mjpeg", "tcp://127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
        auto device = hal::open_capture_device("Stalling Cam");
        ASSERT_TRUE(device);
        auto source = std::make_unique<vosk::CaptureDevice>(std::move(device));
        source->set_state(MediaState::running);
        // The pictures sent are soon taken; then the read waits for more that never come.
        EXPECT_EQ(wait_frame(*source->video_stream(0)).status, FrameStatus::ready);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        auto destroyed = std::async(std::launch::async, [&] { source.reset(); });
        const bool returned = destroyed.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
        EXPECT_TRUE(returned) << "destroying a stalled camera hangs";
        hang_up.set_value();  // lets a hanging read end, so the test itself can finish
        destroyed.wait();
    }
    sender.join();
    close(server);
}
