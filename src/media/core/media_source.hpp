#pragma once
// What produces media: a source with numbered video and audio streams that hand out frames one
// call at a time, never waiting for data.
#include "media/core/media_types.hpp"

#include <memory>

namespace velmar::media {

template <class FrameT>
class IMediaSourceStream {
public:
    virtual ~IMediaSourceStream() = default;
    virtual std::int32_t index() const = 0;
    virtual FrameResult<FrameT> next_frame() = 0;
};

class IVideoStream : public IMediaSourceStream<VideoFrame> {
public:
    virtual std::optional<std::uint64_t> frame_count() const = 0;
    virtual utils::ImgSize image_size() const = 0;
    virtual std::optional<std::uint64_t> duration() const = 0;  // microseconds
    virtual std::optional<FrameRate> frame_rate() const = 0;
};

class IAudioStream : public IMediaSourceStream<AudioFrame> {
public:
    virtual AudioFormat audio_format() const = 0;
    virtual std::uint64_t samples_per_frame() const = 0;  // 0 when not known yet
    virtual std::uint64_t sample_rate() const = 0;
};

class IMediaSource {
public:
    virtual ~IMediaSource() = default;
    virtual std::uint32_t video_stream_count() const = 0;
    virtual std::uint32_t audio_stream_count() const = 0;
    virtual std::optional<VideoFrame> video_frame() = 0;
    virtual std::optional<AudioFrame> audio_frame() = 0;
    virtual SourceKinds kinds() const = 0;
    virtual bool set_state(const MediaState& state) = 0;
    virtual MediaState state() const = 0;
    virtual std::shared_ptr<IVideoStream> video_stream(std::uint32_t index) = 0;
    virtual std::shared_ptr<IAudioStream> audio_stream(std::uint32_t index) = 0;
};

}  // namespace velmar::media
