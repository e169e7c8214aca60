// Files as users bring them, made by the ffmpeg command: each plays its video through a player
// and forwards its audio, or fails with a clear message; none crashes or hangs.
#include "media/players/file_media_source.hpp"
#include "media/manager/media_manager.hpp"

#include "media/fake_media.hpp"
#include "media/media_files.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace velmar;
using namespace velmar::media;
using velmar::test::eventually;
using velmar::test::MediaFiles;
using velmar::test::ScopedCapture;

namespace {

constexpr const char* picture = "-f lavfi -i testsrc=s=64x48:r=25:d=0.6 ";
constexpr const char* tone = "-f lavfi -i sine=f=440:r=48000:d=0.6 ";

struct Played {
    int video = 0;
    int audio = 0;
    std::uint64_t last_video = 0;
    bool in_order = true;
};

// Plays the file to its end (the player stops itself there), counting what comes out.
Played play_to_end(const std::string& path, utils::ImgSize size = {64, 48}) {
    MediaManager manager;
    std::shared_ptr<IMediaSource> source = create_media_source_from_file(path, utils::pixel::RGBA8);
    auto player = manager.create_player(source);
    auto audio = std::make_shared<AudioQueue>(64);
    if (player->audio_source_count() > 0) player->audio_source(0)->set_output(audio);
    IVideoSource* video = player->video_source(0);
    Played played;
    player->play();
    const bool ended = eventually(
        [&] {
            while (auto frame = video->current_frame()) {
                if (player->is_stopped()) continue;  // the blank frame of the stop
                ++played.video;
                EXPECT_EQ(frame->payload->meta.size, size);
                if (frame->meta.timestamp < played.last_video) played.in_order = false;
                played.last_video = frame->meta.timestamp;
            }
            while (auto frame = take_oldest(*audio)) {
                ++played.audio;
                EXPECT_EQ(frame->meta.format, StereoFloatPlanar);
                EXPECT_EQ(frame->payload->meta.params.sample_rate, 48000u);
            }
            return player->is_stopped();
        },
        std::chrono::milliseconds(60'000));
    EXPECT_TRUE(ended) << path << " never ended";
    player->stop();
    return played;
}

// A copy of `path` cut to `fraction` of its bytes.
std::string truncated(const std::string& path, double fraction) {
    const auto cut = std::filesystem::path(path).replace_filename("cut_" + std::filesystem::path(path).filename().string());
    std::filesystem::copy_file(path, cut, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(cut, static_cast<std::uintmax_t>(std::filesystem::file_size(path) * fraction));
    return cut.string();
}

}  // namespace

TEST(CommonFiles, EachPlaysItsVideoAndForwardsItsAudio) {
    auto& files = MediaFiles::get();
    const std::string h264 = std::string("-c:v libx264 -preset ultrafast -pix_fmt yuv420p ");
    struct Case {
        const char* name;  // unlike the names of the other tests' files: one folder per test program
        std::string args;
        // 0.6 s at 25 per second is 15 frames; the player hands out the frame due when asked, so
        // a loaded machine that asks late sees fewer: half is what it still meets.
        int min_video;
        int min_audio;  // 0.6 s of 48000 Hz in frames of 1024 is 28
    };
    const Case cases[] = {
        {"play_h264_aac.mp4", picture + std::string(tone) + h264 + "-c:a aac -ac 2", 8, 20},
        // Opus starts before zero (its pre-skip) and the WebM keeps that.
        {"play_vp9_opus.webm", picture + std::string(tone) + "-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -pix_fmt yuv420p -c:a libopus",
         8, 20},
        // Audio 0.3 s before the picture: negative times in the file.
        {"play_negative_audio.mkv",
         picture + std::string("-itsoffset -0.3 -f lavfi -i sine=f=440:r=48000:d=0.9 ") +
             "-c:v mpeg4 -c:a aac -ac 2 -avoid_negative_ts disabled",
         8, 20},
        // PCM in AVI leaves its channel layout unspecified.
        {"play_mono_pcm.avi", picture + std::string(tone) + "-c:v mpeg4 -c:a pcm_s16le -ac 1", 8, 20},
        {"play_surround_aac.mp4", picture + std::string(tone) + "-af aformat=channel_layouts=5.1 " + h264 + "-c:a aac", 8, 20},
        // Ten frames 20 ms apart, then five 80 ms apart: of the quick ones the player hands out the
        // one due when asked, so some are passed over.
        {"play_vfr.mp4",
         "-f lavfi -i testsrc=s=64x48:r=25:d=0.6 -vf \"setpts='if(lt(N,10),N*0.02,0.2+(N-10)*0.08)/TB'\" -fps_mode vfr " +
             h264,
         5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto played = play_to_end(files.make(c.name, c.args));
        EXPECT_GE(played.video, c.min_video);
        EXPECT_TRUE(played.in_order);
        EXPECT_GE(played.audio, c.min_audio);
    }
}

TEST(CommonFiles, PicturesAFewPixelsWidePlayWithoutHarm) {
    // The scaler writes such rows in whole blocks, past the end of a tight picture: once enough to
    // corrupt the heap.
    auto& files = MediaFiles::get();
    for (const utils::ImgSize size : {utils::ImgSize{4, 4}, utils::ImgSize{8, 8}, utils::ImgSize{12, 2}}) {
        const std::string dims = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(dims);
        const auto played = play_to_end(
            files.make("play_tiny_" + dims + ".mp4", "-f lavfi -i testsrc=s=" + dims +
                                                         ":r=25:d=0.4 -c:v libx264 -preset ultrafast -pix_fmt yuv420p"),
            size);
        EXPECT_GE(played.video, 5);  // of 10, with room for a loaded machine
    }
}

TEST(CommonFiles, ATruncatedMp4PlaysWhatItHoldsOrFailsClearly) {
    auto& files = MediaFiles::get();
    const std::string args = picture + std::string(tone) + "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac";
    // The index in front: the picture up to the cut plays and the stream ends there.
    const auto front = truncated(files.make("play_indexed_first.mp4", args + " -movflags +faststart"), 0.6);
    const auto played = play_to_end(front);
    EXPECT_GT(played.video, 2);
    EXPECT_LT(played.video, 15);

    // The index at the end, cut away: nothing to play, said so.
    const auto back = truncated(files.make("play_indexed_last.mp4", args), 0.6);
    try {
        create_media_source_from_file(back, utils::pixel::RGBA8);
        ADD_FAILURE() << "a file without its index opened";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), std::filesystem::path(back).filename().string() +
                                             ": the file is incomplete or damaged, or not a media file");
    }
}

TEST(CommonFiles, FfmpegSpeaksThroughTheMediaLogger) {
    auto& files = MediaFiles::get();
    const auto back = truncated(
        files.make("play_indexed_last_log.mp4", picture + std::string("-c:v libx264 -preset ultrafast -pix_fmt yuv420p")), 0.5);
    ScopedCapture log("media");
    testing::internal::CaptureStderr();
    EXPECT_THROW(create_media_source_from_file(back, utils::pixel::RGBA8), std::runtime_error);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");
    EXPECT_TRUE(log.contains("moov atom not found", spdlog::level::err));
}
