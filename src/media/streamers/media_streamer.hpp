#pragma once
// What a media streamer offers: one writable sink per stream of the media sink it feeds.
#include "media/core/frame_queues.hpp"
#include "media/core/media_sink.hpp"

#include <cstddef>
#include <memory>
#include <string>

namespace velmar::media {

class IVideoSink {
public:
    virtual ~IVideoSink() = default;
    virtual bool is_running() const = 0;
    virtual bool is_paused() const = 0;
    virtual bool is_stopped() const = 0;
    virtual void set_flip_vertical(bool flip) = 0;
    // Stamped by the streamer's clock; dropped while the streamer does not run.
    virtual void write_frame(VideoFrame frame) = 0;
};

class IAudioSink {
public:
    virtual ~IAudioSink() = default;
    virtual bool is_running() const = 0;
    virtual bool is_paused() const = 0;
    virtual bool is_stopped() const = 0;
    virtual void write_frame(AudioFrame frame) = 0;
    virtual void set_input(std::shared_ptr<AudioQueue> input) = 0;
    virtual std::shared_ptr<AudioQueue> input() const = 0;
    virtual void pull() = 0;
};

class IMediaStreamer {
public:
    virtual ~IMediaStreamer() = default;
    virtual std::size_t audio_sink_count() const = 0;
    // The first video sink; std::out_of_range without one.
    virtual IVideoSink* video_sink() = 0;
    virtual IAudioSink* audio_sink(unsigned index) = 0;
    virtual std::size_t video_sink_count() const = 0;
    virtual std::size_t audio_input_count() const = 0;
    virtual VideoInfo video_stream_info(unsigned index) const = 0;
    virtual AudioInfo audio_stream_info(unsigned index) const = 0;
    virtual bool set_audio_sink_enabled(unsigned index, bool enabled) = 0;
    virtual bool audio_sink_enabled(unsigned index) const = 0;
    virtual void start() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual bool is_running() const = 0;
    virtual bool is_paused() const = 0;
    virtual bool is_stopped() const = 0;
    // Its sink's written_url.
    virtual std::string written_url() const { return {}; }
};

}  // namespace velmar::media
