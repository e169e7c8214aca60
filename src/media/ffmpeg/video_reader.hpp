#pragma once
// Decodes one media file on demand: the first video stream converted to the requested pixel
// format at the source's size, and every audio stream in its own sample format, into pooled
// frames. Calls on one reader must not overlap; it never rewinds.
#include "media/core/frame_pools.hpp"
#include "media/core/media_types.hpp"

#include <memory>
#include <optional>
#include <string>

namespace velmar::media {

class VideoReader {
public:
    // Throws for a file that cannot be opened, has no decodable video, or has an unsupported
    // pixel format or codec (see the messages in the implementation).
    VideoReader(const std::shared_ptr<VideoFramePool>& video_pool, const std::shared_ptr<AudioFramePool>& audio_pool,
                const std::string& path, const utils::pixel::Format& target);
    ~VideoReader();

    std::optional<VideoFrame> next_video_frame();
    std::optional<AudioFrame> next_audio_frame(std::uint32_t index);

    utils::ImgSize image_size() const;
    std::uint32_t audio_stream_count() const;
    // Throws std::invalid_argument "Audio Stream Index out of bounds" past the last stream.
    AudioFormat audio_format(std::uint32_t index) const;
    std::uint64_t samples_per_frame(std::uint32_t index) const;
    std::uint64_t sample_rate(std::uint32_t index) const;
    std::optional<std::uint64_t> frame_count() const;
    std::optional<std::uint64_t> duration() const;
    std::optional<FrameRate> frame_rate() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmar::media
