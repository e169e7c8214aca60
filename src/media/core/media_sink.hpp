#pragma once
// What consumes media: a sink with numbered video and audio streams that take frames.
#include "media/core/media_types.hpp"

#include <memory>
#include <string>
#include <vector>

namespace velmar::media {

template <class FrameT>
class IMediaSinkStream {
public:
    virtual ~IMediaSinkStream() = default;
    virtual std::int32_t index() const = 0;
    // Takes the frame over (moved in, so the two overloads never compete).
    virtual bool write(FrameT&& frame) = 0;
    // Writes a deep copy, so the caller's payload stays as it was.
    virtual bool write(const FrameT& frame) { return write(frame.deep_copy()); }
};

class IVideoSinkStream : public IMediaSinkStream<VideoFrame> {
public:
    using IMediaSinkStream<VideoFrame>::write;
    virtual VideoInfo info() const = 0;
};

class IAudioSinkStream : public IMediaSinkStream<AudioFrame> {
public:
    using IMediaSinkStream<AudioFrame>::write;
    virtual std::uint32_t samples_per_frame() const = 0;
    virtual AudioInfo info() const = 0;
};

class IMediaSink {
public:
    virtual ~IMediaSink() = default;
    virtual std::uint32_t video_stream_count() const = 0;
    virtual std::uint32_t audio_stream_count() const = 0;
    virtual std::shared_ptr<IVideoSinkStream> video_stream(std::uint32_t index) = 0;
    virtual std::shared_ptr<IAudioSinkStream> audio_stream(std::uint32_t index) = 0;
    virtual void update() = 0;
    virtual std::vector<std::int32_t> kinds() const = 0;
    virtual bool set_state(const MediaState& state) = 0;
    virtual MediaState state() const = 0;
    // Where the sink writes now, or wrote last; empty when it does not say.
    virtual std::string written_url() const { return {}; }
};

}  // namespace velmar::media
