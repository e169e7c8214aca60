/*
 * Ties a frame buffer, a writer and the per-stream video and audio sinks into one streamer. The
 * running, paused and stopped queries are answered from the writer's clock, so no second state
 * flag has to be kept in step with it.
 */
#pragma once
// Feeds one media sink: producers write into per-stream sinks, the streamer stamps and queues
// the frames, and a writer task hands them to the sink in order.
#include "media/streamers/media_streamer.hpp"
#include "media/streamers/sink_writer.hpp"
#include "media/streamers/streamer_sinks.hpp"
#include "media/core/task_queue2.hpp"

#include <memory>
#include <mutex>
#include <vector>

namespace velmar::media {

class MediaStreamerImpl final : public IMediaStreamer {
public:
    MediaStreamerImpl(std::shared_ptr<IMediaSink> sink, TaskScheduler* scheduler);
    ~MediaStreamerImpl() override;

    std::size_t audio_sink_count() const override { return audio_sinks_.size(); }
    IVideoSink* video_sink() override;
    IAudioSink* audio_sink(unsigned index) override;
    std::size_t video_sink_count() const override { return video_sinks_.size(); }
    // An audio sink has room for one input queue, so inputs and sinks are equal in number.
    std::size_t audio_input_count() const override { return audio_sinks_.size(); }
    VideoInfo video_stream_info(unsigned index) const override;
    AudioInfo audio_stream_info(unsigned index) const override;
    bool set_audio_sink_enabled(unsigned index, bool enabled) override;
    bool audio_sink_enabled(unsigned index) const override;
    void start() override;
    void pause() override;
    void stop() override;
    bool is_running() const override { return writer_.clock().is_running(); }
    bool is_paused() const override { return writer_.clock().is_paused(); }
    bool is_stopped() const override { return writer_.clock().is_stopped(); }
    std::string written_url() const override;

    void set_media_sink(std::shared_ptr<IMediaSink> sink);
    // The media manager's periodic step.
    void update();

private:
    AudioSink_Impl& audio_at(unsigned index) const;
    void drop_queued_frames();

    // Declared ahead of the writer and the sinks, which work through raw FramesBuffer pointers.
    // Members are destroyed in reverse order, so the buffer outlasts them.
    FramesBuffer frames_;
    TaskScheduler* scheduler_;
    SinkWriter writer_;
    std::vector<std::unique_ptr<VideoSink_Impl>> video_sinks_;
    // An audio sink holds an atomic and a mutex and cannot be moved; owning it by pointer lets the
    // vector grow while its address stays the same.
    std::vector<std::unique_ptr<AudioSink_Impl>> audio_sinks_;
    TaskQueue2 update_tasks_;
    std::mutex control_;
};

}  // namespace velmar::media
