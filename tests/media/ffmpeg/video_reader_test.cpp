/*
 * Runs the reader on small clips made by ffmpeg, so sizes, colours, frame counts and timings are
 * known beforehand. Each test gets a clip from MediaFiles, opens it with a video and an audio pool
 * and a target pixel format, then pulls frames until none is left and compares them with what the
 * clip's arguments imply. Failures are checked by their exact message, and turned or unusual
 * pictures against ffmpeg's own output. The last test checks the format and time conversions
 * without a file.
 */
#include "media/ffmpeg/av_formats.hpp"
#include "media/ffmpeg/video_reader.hpp"
#include "media/core/media_logger.hpp"

#include "media/media_files.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
}

using namespace velmar;
using namespace velmar::media;
using velmar::test::MediaFiles;
using velmar::test::ScopedCapture;

namespace {

namespace px = utils::pixel;

// Frame pools for a reader; one pair may serve several readers one after the other within a test.
struct Pools {
    std::shared_ptr<VideoFramePool> video = std::make_shared<VideoFramePool>();
    std::shared_ptr<AudioFramePool> audio = std::make_shared<AudioFramePool>();
};

// 16 × 8 of one colour, 10 frames at 10 per second, stored losslessly as RGB24.
std::string flat_colour_video() {
    return MediaFiles::get().make("flat.nut", "-f lavfi -i color=c=0x336699:s=16x8:r=10:d=1,format=rgb24 -c:v rawvideo -pix_fmt rgb24");
}

// One second of 25 pictures, with a 48 kHz tone as stereo AAC beside them, so the file holds
// packets of two streams.
std::string video_with_stereo_aac() {
    return MediaFiles::get().make(
        "av.mkv",
        "-f lavfi -i testsrc=s=32x16:r=25:d=1 -f lavfi -i sine=f=440:r=48000:d=1 -ac 2 -c:v mpeg4 -c:a aac");
}

// Returns the message of the exception `f` throws, or "no error" if it throws none. An exception
// that is not an E passes through and fails the test, so the type is checked along with the text.
template <class E>
std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(VideoReader, DecodesEveryFrameConvertedAndTimedInMicroseconds) {
    Pools pools;
    VideoReader reader(pools.video, pools.audio, flat_colour_video(), px::RGBA8);
    EXPECT_EQ(reader.image_size(), (utils::ImgSize{16, 8}));
    ASSERT_TRUE(reader.frame_rate());
    EXPECT_EQ(reader.frame_rate()->num, 10);
    EXPECT_EQ(reader.frame_rate()->den, 1);
    EXPECT_EQ(reader.audio_stream_count(), 0u);

    std::vector<std::uint64_t> stamps;
    while (auto frame = reader.next_video_frame()) {
        ASSERT_TRUE(frame->payload);
        EXPECT_TRUE(frame->meta.format == px::RGBA8);
        const auto& data = frame->payload->data;
        // Four bytes per pixel with no padding between rows: 16 × 8 × 4 = 512.
        ASSERT_EQ(data.size(), 16u * 8u * 4u);
        for (std::size_t i = 0; i < data.size(); i += 4) {
            // The clip is stored as raw RGB, so the colour 0x336699 must come back exactly. The
            // source has no alpha, and the conversion fills it in as opaque.
            ASSERT_EQ(data[i], 0x33);
            ASSERT_EQ(data[i + 1], 0x66);
            ASSERT_EQ(data[i + 2], 0x99);
            ASSERT_EQ(data[i + 3], 0xFF);
        }
        stamps.push_back(frame->meta.timestamp);
    }
    ASSERT_EQ(stamps.size(), 10u);
    // At 10 frames per second the frames lie 100,000 microseconds apart: 0, 100,000 and so on up
    // to 900,000.
    for (std::size_t i = 0; i < stamps.size(); ++i) EXPECT_EQ(stamps[i], i * 100'000u);

    // Capturing starts after the clip was read to its end, so just the log lines of the extra call
    // count.
    ScopedCapture cap("media");
    EXPECT_FALSE(reader.next_video_frame());  // ended for good, silently
    EXPECT_TRUE(cap.sink().lines().empty());
}

TEST(VideoReader, InterleavedStreamsEachGetTheirPacketsInOrder) {
    Pools pools;
    VideoReader reader(pools.video, pools.audio, video_with_stereo_aac(), px::RGBA8);
    ASSERT_EQ(reader.audio_stream_count(), 1u);
    const AudioFormat format = reader.audio_format(0);
    EXPECT_EQ(format.layout, 1);
    EXPECT_EQ(format.channels, 2u);
    EXPECT_EQ(format.planar, 1);
    EXPECT_EQ(format.is_float, 1);
    // Two channels of 4-byte floats make 8 bytes for each moment in time, also when the channels
    // are stored in separate planes.
    EXPECT_EQ(format.bytes_per_frame, 8u);
    EXPECT_EQ(reader.sample_rate(0), 48000u);
    EXPECT_EQ(reader.samples_per_frame(0), 1024u);

    // All video first: the audio packets read on the way wait in their queue.
    int video_frames = 0;
    while (reader.next_video_frame()) ++video_frames;
    EXPECT_EQ(video_frames, 25);
    std::uint64_t last = 0;
    int audio_frames = 0;
    while (auto frame = reader.next_audio_frame(0)) {
        ASSERT_TRUE(frame->payload);
        const auto& sample = *frame->payload;
        EXPECT_EQ(sample.meta.byte_size, sample.meta.samples * 8);
        // The first frame may start at 0, which is also the starting value of `last`, so there is
        // nothing to compare it with yet.
        if (audio_frames > 0) {
            EXPECT_GT(frame->meta.timestamp, last);
        }
        // A 440 Hz tone in both channels: the right plane follows the left one and matches it.
        if (audio_frames == 5) {
            // Planar data holds all left samples and then all right ones. With 1024 samples the
            // right plane starts 1024 floats, or 4096 bytes, into the buffer.
            const auto* left = reinterpret_cast<const float*>(sample.data.data());
            const auto* right = left + sample.meta.samples;
            float peak = 0, diff = 0;
            for (std::uint64_t i = 0; i < sample.meta.samples; ++i) {
                peak = std::max(peak, std::abs(left[i]));
                diff = std::max(diff, std::abs(left[i] - right[i]));
            }
            // Without a lower bound on the peak, two silent channels would pass the comparison as
            // well. The small difference allowed is there because AAC does not keep samples
            // exactly.
            EXPECT_GT(peak, 0.05f);
            EXPECT_LT(diff, 0.01f);
        }
        last = frame->meta.timestamp;
        ++audio_frames;
    }
    // One second is 48,000 / 1024 = 46.9 frames, so at least 45 leaves a little room at the ends
    // while still showing that queued packets were not dropped.
    EXPECT_GE(audio_frames, 45);
    // An index without a stream gives no frame and a rate of 0, but asking for its format throws.
    // Index 1 is the first one out of range here.
    EXPECT_FALSE(reader.next_audio_frame(3));
    EXPECT_EQ(reader.sample_rate(3), 0u);
    EXPECT_EQ(error_of<std::invalid_argument>([&] { reader.audio_format(1); }), "Audio Stream Index out of bounds");
}

TEST(VideoReader, FilesItCannotUseAreRefusedWithTheirReason) {
    auto& files = MediaFiles::get();
    Pools pools;
    // Just constructs a reader and drops it, so an expected error has to come from the
    // constructor, before any frame is asked for.
    auto open = [&](const std::string& path, const px::Format& target = px::RGBA8) {
        VideoReader reader(pools.video, pools.audio, path, target);
    };
    EXPECT_EQ(error_of<std::runtime_error>([&] { open("/nonexistent/file.mp4"); }), "file.mp4: the file does not exist");
    const auto text = MediaFiles::get().dir() / "notes.mp4";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // reader opens the file.
    std::ofstream(text) << "not a video\n";
    EXPECT_EQ(error_of<std::runtime_error>([&] { open(text.string()); }),
              "notes.mp4: the file is incomplete or damaged, or not a media file");
    const auto audio_only = files.make("tone.wav", "-f lavfi -i sine=d=0.2");
    {
        // The capture is limited to this block, so it holds the log lines of this one refusal.
        ScopedCapture cap("media");
        EXPECT_EQ(error_of<std::invalid_argument>([&] { open(audio_only); }),
                  "Video Stream Not present for source " + audio_only);
        EXPECT_TRUE(cap.contains("No Video Streams in Source " + audio_only, spdlog::level::err));
    }
    // A pixel format the scaler cannot read either: the file and the format are named.
    const auto four_bit = files.make("four.nut", "-f lavfi -i testsrc=s=16x16:d=0.2 -c:v rawvideo -pix_fmt bgr4");
    EXPECT_EQ(error_of<std::runtime_error>([&] { open(four_bit); }), "four.nut: pixel format bgr4 is not supported");
    // Here the target is at fault, not the file: the same clip opens with RGBA8 in the first test,
    // while BGRA8 has no counterpart in to_av_pixel_format.
    EXPECT_EQ(error_of<std::runtime_error>([&] { open(flat_colour_video(), px::BGRA8); }), "No Supported Pixel Format");

    // Full range becomes the plain format.
    const auto jpeg = files.make("mjpeg.avi", "-f lavfi -i testsrc=s=16x16:d=0.2 -c:v mjpeg -pix_fmt yuvj420p");
    VideoReader reader(pools.video, pools.audio, jpeg, px::YUV420P);
    auto frame = reader.next_video_frame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->meta.format == px::YUV420P);
    // A full-size brightness plane and two colour planes of a quarter the size: 256 + 64 + 64 =
    // 384 bytes.
    EXPECT_EQ(frame->payload->data.size(), 16u * 16u * 3u / 2u);
}

// The first picture as the ffmpeg command shows it (its display matrix applied), RGBA.
std::vector<std::uint8_t> ffmpeg_first_picture(const std::string& path) {
    const auto out = MediaFiles::get().dir() / (std::filesystem::path(path).filename().string() + ".rgba");
    // The command must not wait for a person: -y overwrites an earlier picture and -nostdin keeps
    // it from reading the terminal. The quotes allow for spaces in the paths.
    const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y -i '" + path +
                                "' -frames:v 1 -f rawvideo -pix_fmt rgba '" + out.string() + "'";
    // An empty result does not pass unnoticed, since mean_difference gives its highest value for a
    // picture of the wrong size.
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(out, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Mean difference per channel over the picture (the two conversions may round apart).
double mean_difference(const utils::Image& ours, const std::vector<std::uint8_t>& theirs) {
    const std::size_t w = ours.meta.size.width, h = ours.meta.size.height;
    // 255 is the largest difference a channel can have, so a missing or wrongly sized reference
    // fails any sensible limit. The check also keeps the loop within `theirs`.
    if (theirs.size() != w * h * 4) return 255;
    double sum = 0;
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w * 4; ++x)
            sum += std::abs(int(ours.data[y * ours.meta.steps[0] + x]) - int(theirs[y * w * 4 + x]));
    // Averages over all four channels, alpha included. Our rows are stepped through by their own
    // stride, ffmpeg's by exactly w × 4 bytes, so padding in our rows is not compared.
    return sum / double(w * h * 4);
}

// Formats outside our own table that phones and cameras write (10-bit HEVC's yuv420p10le, ProRes's
// 4:2:2 10-bit, a GIF's palette) are converted by the scaler, and look as ffmpeg shows them; so does
// a phone's video lying on its side, turned upright by its display matrix.
TEST(VideoReader, OtherPixelFormatsAndTurnedVideosLookAsFfmpegShowsThem) {
    auto& files = MediaFiles::get();
    Pools pools;
    const std::string picture = "-f lavfi -i testsrc2=s=48x32:r=10:d=0.3 ";
    // The turned cases copy this clip's video stream without encoding it again and add a rotation,
    // so they differ from it in the display matrix alone.
    const auto wide = files.make("wide.mp4", picture + "-c:v libx264 -preset ultrafast -pix_fmt yuv420p");
    struct Case {
        const char* name;
        std::string path;
        utils::ImgSize size;
    };
    // The sizes are those after turning: a quarter turn makes 48 × 32 into 32 × 48, a half turn
    // leaves it as it is.
    const Case cases[] = {
        {"10-bit 4:2:0", files.make("ten.mkv", picture + "-c:v ffv1 -pix_fmt yuv420p10le"), {48, 32}},
        {"10-bit 4:2:2", files.make("ten422.mkv", picture + "-c:v ffv1 -pix_fmt yuv422p10le"), {48, 32}},
        {"palette", files.make("palette.gif", picture), {48, 32}},
        {"turned a quarter", files.make("phone.mp4", "-i '" + wide + "' -c copy -metadata:s:v:0 rotate=90"), {32, 48}},
        {"turned back a quarter", files.make("phone270.mp4", "-i '" + wide + "' -c copy -metadata:s:v:0 rotate=270"), {32, 48}},
        {"turned upside down", files.make("phone180.mp4", "-i '" + wide + "' -c copy -metadata:s:v:0 rotate=180"), {48, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoReader reader(pools.video, pools.audio, c.path, px::RGBA8);
        // Size is checked on the reader and again on the frame, because a reader could announce
        // the turned size and still deliver the picture as stored.
        EXPECT_EQ(reader.image_size().width, c.size.width);
        EXPECT_EQ(reader.image_size().height, c.size.height);
        auto frame = reader.next_video_frame();
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->payload->meta.size.width, c.size.width);
        ASSERT_EQ(frame->payload->meta.size.height, c.size.height);
        // The limit is a mean of 8 out of 255 per channel; the reference is made from the same
        // file, so ffmpeg applies the rotation on its side too.
        EXPECT_LT(mean_difference(*frame->payload, ffmpeg_first_picture(c.path)), 8.0);
    }
}

// Linux lists each thread of the process as one entry in this directory, so the entries are
// counted and their names ignored.
std::size_t thread_count() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// One decoder thread plays a 4K file at half its speed: video from 720p on decodes on a thread per
// core.
TEST(VideoReader, LargeVideoDecodesOnAThreadPerCore) {
    // The test looks for additional threads, which a single core gives no reason to expect.
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core";
    Pools pools;
    const auto clip = MediaFiles::get().make("threads.mp4", "-f lavfi -i color=c=gray:s=1280x720:r=10:d=0.2 -c:v libx264 "
                                                            "-preset ultrafast -pix_fmt yuv420p");
    // Counted before the reader exists, so threads already running in the test process do not
    // count as decoder threads.
    const std::size_t before = thread_count();
    VideoReader reader(pools.video, pools.audio, clip, px::RGBA8);
    ASSERT_TRUE(reader.next_video_frame());
    // The reader has to be alive at this point, since its threads end with it. Two more is the
    // least that a thread per core gives on two cores; machines with more cores may show more.
    EXPECT_GE(thread_count(), before + 2) << "decoder threads";
}

TEST(VideoReader, LayoutsBeyondStereoAndUnspecifiedOnesAreDescribed) {
    auto& files = MediaFiles::get();
    struct Case {
        const char* name;
        std::string args;
        std::int32_t layout;
        std::uint32_t channels;
    };
    // The file name also labels the case, and its ending picks the container. The expected layout
    // and channel count follow from the audio arguments beside it.
    const Case cases[] = {
        {"surround.mkv", "-af aformat=channel_layouts=5.1 -c:a aac", multi_channel_layout, 6},
        {"mono_pcm.avi", "-c:a pcm_s16le -ac 1", mono_layout, 1},
        {"stereo_pcm.avi", "-c:a pcm_s16le -ac 2", stereo_layout, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pools pools;
        VideoReader reader(pools.video, pools.audio,
                           files.make(c.name, "-f lavfi -i testsrc=s=16x16:r=10:d=0.5 -f lavfi -i sine=d=0.5 -c:v mpeg4 " + c.args),
                           px::RGBA8);
        ASSERT_EQ(reader.audio_stream_count(), 1u);
        const AudioFormat format = reader.audio_format(0);
        EXPECT_EQ(format.layout, c.layout);
        EXPECT_EQ(format.channels, c.channels);
        auto frame = reader.next_audio_frame(0);
        ASSERT_TRUE(frame);
        // Size, sample count and bytes per frame come from different places, so this shows that
        // the described format fits the data actually delivered.
        EXPECT_EQ(frame->payload->meta.byte_size, frame->payload->meta.samples * format.bytes_per_frame);
        int frames = 0;
        while (reader.next_video_frame()) ++frames;
        // Half a second at 10 frames per second. An audio frame was read first, so a video packet
        // met on the way must have been kept for this count to come out.
        EXPECT_EQ(frames, 5);
    }
}

TEST(VideoReader, OnlyTheFirstVideoStreamIsDecoded) {
    // The two streams differ in size and in colour, so decoding the second one, or mixing them,
    // would show in the picture size or in the first byte, which is 0 for blue.
    const auto two = MediaFiles::get().make(
        "two.nut", "-f lavfi -i color=c=red:s=8x8:r=10:d=0.5,format=rgb24 -f lavfi -i color=c=blue:s=24x24:r=10:d=0.5 -map 0 -map 1 "
                   "-c:v rawvideo -pix_fmt rgb24");
    Pools pools;
    VideoReader reader(pools.video, pools.audio, two, px::RGBA8);
    EXPECT_EQ(reader.image_size(), (utils::ImgSize{8, 8}));
    int frames = 0;
    while (auto frame = reader.next_video_frame()) {
        EXPECT_EQ(frame->payload->data[0], 0xFF);  // red
        ++frames;
    }
    EXPECT_EQ(frames, 5);
}

TEST(AvFormats, MappingsAndTimeUnits) {
    // 3000 ticks of 1/90000 second are 33,333.3 microseconds, given as a whole number.
    EXPECT_EQ(to_microseconds(3000, AVRational{1, 90000}), 33333);
    EXPECT_EQ(to_microseconds(1, AVRational{1, 25}), 40000);
    // This conversion keeps the sign: three half seconds before zero stay -1,500,000.
    EXPECT_EQ(to_microseconds(-3, AVRational{1, 2}), -1'500'000);
    // No overflow where value × 1,000,000 would leave 64 bits, and nothing before the start.
    EXPECT_EQ(to_microseconds(std::int64_t{1} << 50, AVRational{1, 1 << 20}), std::int64_t{1'000'000} << 30);
    // Minus 7 milliseconds would be -7000 microseconds. The timestamp is unsigned, so it becomes 0
    // instead of wrapping to a huge value.
    EXPECT_EQ(timestamp_us(-7, AVRational{1, 1000}), 0u);
    EXPECT_EQ(timestamp_us(20, AVRational{1, 1000}), 20'000u);
    // The J codes are the full-range variants and share a format with their plain counterparts, so
    // several codes can lead to one entry.
    const std::pair<int, const px::Format*> sources[] = {
        {AV_PIX_FMT_YUV420P, &px::YUV420P}, {AV_PIX_FMT_YUVJ420P, &px::YUV420P}, {AV_PIX_FMT_RGB24, &px::RGB24},
        {AV_PIX_FMT_YUV422P, &px::YUV422P}, {AV_PIX_FMT_YUVJ422P, &px::YUV422P}, {AV_PIX_FMT_YUV444P, &px::YUV444P},
        {AV_PIX_FMT_YUVJ444P, &px::YUV444P}, {AV_PIX_FMT_RGBA, &px::RGBA8},     {AV_PIX_FMT_YUVA420P, &px::YUVA420P},
        {AV_PIX_FMT_YUVA422P, &px::YUVA422P}, {AV_PIX_FMT_YUVA444P, &px::YUVA444P},
    };
    for (const auto& [code, format] : sources) {
        EXPECT_TRUE(from_av_pixel_format(code) == *format) << code;
        // The way back cannot restore a J code: YUVJ420P becomes YUV420P, and that maps to the
        // plain code. Those three are therefore checked in one direction.
        if (code != AV_PIX_FMT_YUVJ420P && code != AV_PIX_FMT_YUVJ422P && code != AV_PIX_FMT_YUVJ444P) {
            EXPECT_EQ(to_av_pixel_format(*format), code);
        }
    }
    // A format without a mapping throws in either direction rather than being replaced by a
    // similar one.
    EXPECT_THROW(from_av_pixel_format(AV_PIX_FMT_NV12), std::runtime_error);
    EXPECT_THROW(to_av_pixel_format(px::BGRA8), std::runtime_error);
}
