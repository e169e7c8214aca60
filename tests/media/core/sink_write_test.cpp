/*
 * Checks who owns a frame's payload when it is written to a video sink stream. A write from a
 * const frame must hand the stream a clone, while a write from an rvalue hands over the payload
 * itself. The test stream changes the first byte of what it receives, so a payload that was shared
 * by mistake shows up in the caller's frame.
 */
#include "media/core/frame_pools.hpp"
#include "media/core/media_input.hpp"
#include "media/core/media_sink.hpp"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::media;

namespace {

// Keeps what it is given and scribbles on it, as a converting stream may.
class KeepingStream final : public IVideoSinkStream {
public:
    using IVideoSinkStream::write;
    std::int32_t index() const override { return 0; }
    // The frame now belongs to the stream, which is why it may alter the payload; the check is
    // needed because a frame can arrive without one.
    bool write(VideoFrame&& frame) override {
        if (frame.payload) frame.payload->data[0] = 0xEE;
        kept.push_back(std::move(frame));
        return true;
    }
    VideoInfo info() const override { return {}; }
    std::vector<VideoFrame> kept;
};

}  // namespace

TEST(SinkStream, WritingAConstFrameLeavesTheCallersPayloadAlone) {
    VideoFramePool pool;
    VideoFrame frame{{7, utils::pixel::RGBA8}, pool.get_frame(utils::ImageMetaData({2, 2}, utils::pixel::RGBA8))};
    frame.payload->data[0] = 1;
    KeepingStream stream;
    // The const reference selects the copying overload, which the stream inherits from its
    // interface and which ends up in the method above.
    const VideoFrame& view = frame;
    EXPECT_TRUE(stream.write(view));
    EXPECT_EQ(frame.payload->data[0], 1);
    ASSERT_EQ(stream.kept.size(), 1u);
    EXPECT_NE(stream.kept[0].payload.get(), frame.payload.get());
    EXPECT_EQ(stream.kept[0].meta.timestamp, 7u);

    // Without a clone function the copy's payload is empty.
    VideoFrame plain{{}, make_plain_resource(std::make_unique<utils::Image>(utils::ImgSize{1, 1}, utils::pixel::RGBA8))};
    const VideoFrame& plain_view = plain;
    EXPECT_TRUE(stream.write(plain_view));
    // The write itself still succeeds, so a stream has to expect frames with an empty payload.
    EXPECT_FALSE(stream.kept[1].payload);

    EXPECT_TRUE(stream.write(std::move(frame)));  // taken over
    EXPECT_EQ(stream.kept[2].payload->data[0], 0xEE);
}
