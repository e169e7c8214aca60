/*
 * Separates what the streams of a player share from what each one owns. Fetcher, processor and
 * output buffer are borrowed through raw pointers and must outlive these objects; a stream owns
 * just its reader or forwarder, with a clock inside. The play state is read from the fetcher's
 * clock but due frames are judged by the stream's clock, so code that starts, pauses or stops one
 * has to do the same to the other.
 */
#pragma once
// The per-stream objects of a player: a video stream hands out the frame that is due by its own
// clock; an audio stream forwards due frames into the consumer's queue.
#include "media/players/frames_processor.hpp"
#include "media/core/media_clock.hpp"
#include "media/players/media_player.hpp"
#include "media/players/source_fetcher.hpp"

#include <mutex>

namespace velmar::media {

// Keeps no frame of its own: each call pops from the shared output buffer, so two consumers asking
// the same stream would split its frames between them.
class VideoFrameReader {
public:
    VideoFrameReader(FramesBuffer* output_buffer, std::uint32_t index) : output_(output_buffer), index_(index) {}
    // Running: the oldest frame once it is due. Paused or stopped: the oldest frame at once.
    std::optional<VideoFrame> current_frame();
    MediaClock& clock() { return clock_; }

private:
    MediaClock clock_;
    FramesBuffer* output_;
    std::uint32_t index_;
};

// Works by push: the player calls forward when an audio frame reaches the output buffer, on
// whichever thread pushed it. Without a target forward takes nothing, so the frames stay in the
// buffer.
class AudioFrameForwarder {
public:
    AudioFrameForwarder(FramesBuffer* output_buffer, std::uint32_t index) : output_(output_buffer), index_(index) {}
    // Moves the due frames (all of them while not running) into the target; true when any was.
    bool forward();
    void set_target(std::shared_ptr<AudioQueue> target);
    std::shared_ptr<AudioQueue> target() const;
    MediaClock& clock() { return clock_; }

private:
    MediaClock clock_;
    FramesBuffer* output_;
    // Shared with the consumer; null until one is set, and setting null detaches it again.
    std::shared_ptr<AudioQueue> target_;
    mutable std::mutex target_mutex_;  // set by the consumer while the fetch task forwards
    std::uint32_t index_;
};

class VideoSource_impl final : public IVideoSource {
public:
    VideoSource_impl(std::uint32_t index, FramesProcessor* processor, SourceFetcher* fetcher, FramesBuffer* output)
        : index_(index), processor_(processor), fetcher_(fetcher), reader_(output, index) {}

    bool is_playing() const override { return fetcher_->clock().is_running(); }
    bool is_stopped() const override { return fetcher_->clock().is_stopped(); }
    bool is_paused() const override { return fetcher_->clock().is_paused(); }
    // Passed on without the stream's index, so it is a setting of the processor and not of this
    // one stream.
    void set_flip_vertical(bool flip) override { processor_->set_flip_vertical(flip); }
    // The chain belongs to the processor and is the same for the player's video streams: a filter
    // added through one stream also appears in the list of the others and can be removed there.
    IFilter* add_filter(std::unique_ptr<IFilter> filter) override { return processor_->chain().add(std::move(filter)); }
    std::vector<const IFilter*> filter_list() const override;
    std::vector<IFilter*> filters() override { return processor_->chain().list(); }
    // The optional holds a value whatever pointer the chain returned, so a caller has to look at
    // the pointer itself to learn more.
    std::optional<IFilter*> try_add_filter(std::unique_ptr<IFilter> filter) override {
        return processor_->chain().add(std::move(filter));
    }
    std::optional<IFilter*> insert_filter(std::size_t position, std::unique_ptr<IFilter>&& filter) override {
        return processor_->chain().insert(position, std::move(filter));
    }
    void remove_filter(const IFilter* filter) override { processor_->chain().remove(filter); }
    void remove_filter_at(std::size_t position) override { processor_->chain().remove_at(position); }
    utils::ImgSize image_size() const override;
    utils::pixel::Format pixel_format() const override;
    VideoFrameResult next_frame() override;
    std::optional<VideoFrame> current_frame() override { return reader_.current_frame(); }

    VideoFrameReader& reader() { return reader_; }

private:
    std::uint32_t index_;
    FramesProcessor* processor_;
    SourceFetcher* fetcher_;
    VideoFrameReader reader_;
};

class AudioSource_Impl final : public IAudioSource {
public:
    AudioSource_Impl(std::uint32_t index, FramesProcessor* processor, SourceFetcher* fetcher, FramesBuffer* output)
        : index_(index), processor_(processor), fetcher_(fetcher), forwarder_(output, index) {}

    bool is_playing() const override { return fetcher_->clock().is_running(); }
    bool is_stopped() const override { return fetcher_->clock().is_stopped(); }
    bool is_paused() const override { return fetcher_->clock().is_paused(); }
    // Describes the working format and not the source's own: the fetcher converts audio that
    // arrives in another format or rate before it gets here.
    std::uint64_t samples_per_frame() const override { return working_frame_samples; }
    std::uint64_t sample_rate() const override { return working_sample_rate; }
    AudioFormat format() const override { return StereoFloatPlanar; }
    std::optional<AudioFrame> silent_frame() const override;
    void set_output(std::shared_ptr<AudioQueue> output) override { forwarder_.set_target(std::move(output)); }
    std::shared_ptr<AudioQueue> output() const override { return forwarder_.target(); }

    AudioFrameForwarder& forwarder() { return forwarder_; }

private:
    std::uint32_t index_;
    FramesProcessor* processor_;
    SourceFetcher* fetcher_;
    AudioFrameForwarder forwarder_;
};

}  // namespace velmar::media
