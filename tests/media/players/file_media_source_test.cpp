/*
 * Takes sources made from real files through their states and checks what the streams answer:
 * frames while running, "unavailable" while stopped or paused, "ended" after the last frame.
 * Pausing keeps the reading position, while stopping replaces the reader and so returns to the
 * start.
 */
#include "media/players/file_media_source.hpp"

#include "media/media_files.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace velmar;
using namespace velmar::media;
using velmar::test::MediaFiles;
using velmar::test::ScopedCapture;

namespace {

// One second at 10 frames per second: stamps run from 0 to 900'000 in steps of 100'000
// microseconds. The file is shared between tests, so none may change it.
std::string ten_frames() {
    return MediaFiles::get().make("count.nut", "-f lavfi -i testsrc=s=16x16:r=10:d=1 -c:v rawvideo -pix_fmt rgb24");
}

// Consumes one frame. Without one it returns the largest value, which matches no expected stamp,
// instead of dereferencing nothing.
std::uint64_t next_stamp(IMediaSource& source) {
    auto result = source.video_stream(0)->next_frame();
    EXPECT_EQ(result.status, FrameStatus::ready);
    return result.frame ? result.frame->meta.timestamp : ~0ull;
}

}  // namespace

TEST(FileMediaSource, StatesGateTheStreamsAndStoppingStartsOver) {
    auto source = create_media_source_from_file(ten_frames(), utils::pixel::RGBA8);
    EXPECT_EQ(source->state(), MediaState::stopped);
    EXPECT_EQ(source->video_stream(0)->next_frame().status, FrameStatus::unavailable);
    EXPECT_TRUE(source->kinds().contains(0));

    ScopedCapture cap("media");
    ASSERT_TRUE(source->set_state(MediaState::running));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(next_stamp(*source), i * 100'000u);

    EXPECT_TRUE(source->set_state(MediaState::running));
    EXPECT_TRUE(cap.contains("Source State Same", spdlog::level::debug));

    source->set_state(MediaState::paused);
    // A refused read consumes nothing, so the frame after the pause is the next in line.
    EXPECT_EQ(source->video_stream(0)->next_frame().status, FrameStatus::unavailable);
    source->set_state(MediaState::running);
    EXPECT_EQ(next_stamp(*source), 500'000u);  // the sixth frame

    source->set_state(MediaState::stopped);
    source->set_state(MediaState::stopped);  // already stopped: no second reader
    source->set_state(MediaState::running);
    EXPECT_EQ(next_stamp(*source), 0u);
    int resets = 0;
    for (const auto& line : cap.sink().lines()) resets += line.message == "Reader Reset";
    EXPECT_EQ(resets, 1);

    // Frame 0 was read above; these nine use up the rest.
    for (int i = 1; i < 10; ++i) next_stamp(*source);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(source->video_stream(0)->next_frame().status, FrameStatus::ended);
    EXPECT_FALSE(source->video_frame());
}

TEST(FileMediaSource, StreamsAndTheirLookups) {
    const auto two_audio = MediaFiles::get().make(
        "two_audio.mkv", "-f lavfi -i testsrc=s=16x16:r=10:d=0.5 -f lavfi -i sine=f=300:d=0.5 -f lavfi -i sine=f=600:d=0.5 "
                         "-map 0 -map 1 -map 2 -ac 2 -c:v mpeg4 -c:a aac");
    auto source = create_media_source_from_file(two_audio, utils::pixel::RGBA8);
    EXPECT_EQ(source->video_stream_count(), 1u);
    EXPECT_EQ(source->audio_stream_count(), 2u);
    EXPECT_EQ(source->audio_stream(0)->index(), 0);
    // Indexes count within the audio streams alone, although a video stream comes first in the
    // file.
    EXPECT_EQ(source->audio_stream(1)->index(), 1);
    EXPECT_EQ(source->audio_stream(1)->sample_rate(), 44100u);
    EXPECT_EQ(source->video_stream(0)->image_size(), (utils::ImgSize{16, 16}));
    EXPECT_THROW(source->video_stream(1), std::out_of_range);
    EXPECT_THROW(source->audio_stream(2), std::out_of_range);
    source->set_state(MediaState::running);
    EXPECT_TRUE(source->audio_frame());

    auto silent = create_media_source_from_file(ten_frames(), utils::pixel::RGBA8);
    // Asking for audio that the file lacks throws, unlike reaching the end, which gives an empty
    // result.
    EXPECT_THROW(silent->audio_frame(), std::out_of_range);
    EXPECT_THROW(create_media_source_from_file("/no/such/file.mkv", utils::pixel::RGBA8), std::runtime_error);
}

TEST(FileMediaSource, AFileGoneBeforeTheStopLeavesTheStreamsUsable) {
    const auto copy = MediaFiles::get().dir() / "vanishing.nut";
    // Works on a copy, because the shared file must survive for other tests.
    std::filesystem::copy_file(ten_frames(), copy, std::filesystem::copy_options::overwrite_existing);
    auto source = create_media_source_from_file(copy.string(), utils::pixel::RGBA8);
    source->set_state(MediaState::running);
    next_stamp(*source);
    std::filesystem::remove(copy);
    // Stopping needs the file again for a fresh reader, so it throws here, yet the state still
    // changes to stopped.
    EXPECT_THROW(source->set_state(MediaState::stopped), std::runtime_error);
    EXPECT_EQ(source->state(), MediaState::stopped);
    EXPECT_EQ(source->video_stream(0)->next_frame().status, FrameStatus::unavailable);
    source->set_state(MediaState::running);  // still on the old reader, which keeps its place
    // One frame was read before the failed stop, so the second follows; a new reader would have
    // given 0.
    EXPECT_EQ(next_stamp(*source), 100'000u);
}
