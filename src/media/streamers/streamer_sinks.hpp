#pragma once
// The per-stream objects of a streamer: video frames are stamped by the sink's clock as they are
// written; audio is collected from an input queue with back-to-back timestamps.
#include "media/core/media_clock.hpp"
#include "media/streamers/media_streamer.hpp"
#include "media/streamers/sink_writer.hpp"

#include <atomic>
#include <mutex>

namespace velmar::media {

class VideoSinkFeeder {
public:
    VideoSinkFeeder(FramesBuffer* frames, std::uint32_t index) : frames_(frames), index_(index) {}
    void write(VideoFrame frame);
    MediaClock& clock() { return clock_; }
    // A new take: its first picture is the one on show when it started, so it is stamped 0
    // however late the producer delivers it (a slow render sends its first frame a frame late).
    void begin_take() { take_opening_ = true; }

private:
    MediaClock clock_;
    std::atomic<bool> take_opening_{false};
    FramesBuffer* frames_;
    std::uint32_t index_;
};

class AudioSinkCollector {
public:
    AudioSinkCollector(FramesBuffer* frames, std::uint32_t index) : frames_(frames), index_(index) {}
    void pull();
    void set_input(std::shared_ptr<AudioQueue> input);
    std::shared_ptr<AudioQueue> input() const;
    MediaClock& clock() { return clock_; }

private:
    MediaClock clock_;
    FramesBuffer* frames_;
    std::uint32_t index_;
    std::shared_ptr<AudioQueue> input_;
    mutable std::mutex input_mutex_;  // set from the owner's thread while pull runs on the pool
};

class VideoSink_Impl final : public IVideoSink {
public:
    VideoSink_Impl(std::uint32_t index, SinkWriter* writer, FramesBuffer* frames)
        : index_(index), writer_(writer), feeder_(frames, index) {}
    bool is_running() const override { return writer_->clock().is_running(); }
    bool is_paused() const override { return writer_->clock().is_paused(); }
    bool is_stopped() const override { return writer_->clock().is_stopped(); }
    void set_flip_vertical(bool flip) override { writer_->set_flip_vertical(flip); }
    void write_frame(VideoFrame frame) override { feeder_.write(std::move(frame)); }
    VideoSinkFeeder& feeder() { return feeder_; }

private:
    std::uint32_t index_;
    SinkWriter* writer_;
    VideoSinkFeeder feeder_;
};

class AudioSink_Impl final : public IAudioSink {
public:
    AudioSink_Impl(std::uint32_t index, SinkWriter* writer, FramesBuffer* frames)
        : index_(index), writer_(writer), collector_(frames, index) {}
    bool is_running() const override { return writer_->clock().is_running(); }
    bool is_paused() const override { return writer_->clock().is_paused(); }
    bool is_stopped() const override { return writer_->clock().is_stopped(); }
    void write_frame(AudioFrame frame) override;
    void set_input(std::shared_ptr<AudioQueue> input) override { collector_.set_input(std::move(input)); }
    std::shared_ptr<AudioQueue> input() const override { return collector_.input(); }
    void pull() override { collector_.pull(); }

    std::atomic<bool> enabled{true};
    AudioSinkCollector& collector() { return collector_; }

private:
    std::uint32_t index_;
    SinkWriter* writer_;
    AudioSinkCollector collector_;
};

}  // namespace velmar::media
