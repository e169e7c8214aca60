#pragma once
// What a media player offers: the played source's streams as per-stream objects, video with its
// filter chain and the due frame, audio forwarded into a queue an audio consumer drains.
#include "media/core/frame_queues.hpp"
#include "media/core/media_source.hpp"
#include "utils/images/image.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace velmar::media {

class IVideoSource {
public:
    // One element of a player's filter chain: changes the image in place.
    class IFilter {
    public:
        virtual ~IFilter() = default;
        virtual void apply(utils::Image* image) = 0;
    };

    virtual ~IVideoSource() = default;
    virtual bool is_playing() const = 0;
    virtual bool is_stopped() const = 0;
    virtual bool is_paused() const = 0;
    virtual void set_flip_vertical(bool flip) = 0;
    virtual IFilter* add_filter(std::unique_ptr<IFilter> filter) = 0;
    virtual std::vector<const IFilter*> filter_list() const = 0;
    virtual std::vector<IFilter*> filters() = 0;
    virtual std::optional<IFilter*> try_add_filter(std::unique_ptr<IFilter> filter) = 0;
    // Nothing is inserted, and `filter` keeps its object, when `position` is not below the count.
    virtual std::optional<IFilter*> insert_filter(std::size_t position, std::unique_ptr<IFilter>&& filter) = 0;
    virtual void remove_filter(const IFilter* filter) = 0;
    virtual void remove_filter_at(std::size_t position) = 0;
    virtual utils::ImgSize image_size() const = 0;
    virtual utils::pixel::Format pixel_format() const = 0;
    // Always throws: frames are taken with current_frame.
    virtual VideoFrameResult next_frame() = 0;
    // The due frame, handed out once; nothing when none is due.
    virtual std::optional<VideoFrame> current_frame() = 0;
};

class IAudioSource {
public:
    virtual ~IAudioSource() = default;
    virtual bool is_playing() const = 0;
    virtual bool is_stopped() const = 0;
    virtual bool is_paused() const = 0;
    virtual std::uint64_t samples_per_frame() const = 0;
    virtual std::uint64_t sample_rate() const = 0;
    virtual AudioFormat format() const = 0;
    virtual std::optional<AudioFrame> silent_frame() const = 0;
    virtual void set_output(std::shared_ptr<AudioQueue> output) = 0;
    virtual std::shared_ptr<AudioQueue> output() const = 0;
};

class IMediaPlayer {
public:
    virtual ~IMediaPlayer() = default;
    virtual std::weak_ptr<IMediaSource> media_source() const { return {}; }
    virtual std::size_t video_source_count() const = 0;
    // std::out_of_range past the last stream.
    virtual IVideoSource* video_source(unsigned index) = 0;
    virtual std::size_t audio_source_count() const = 0;
    virtual IAudioSource* audio_source(unsigned index) = 0;
    virtual void reserved() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual bool is_playing() const = 0;
    virtual bool is_paused() const = 0;
    virtual bool is_stopped() const = 0;
};

}  // namespace velmar::media
