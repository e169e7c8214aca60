#pragma once
// Hands a streamer's queued frames to its sink's streams on the media pool, a fair share of
// every stream per sweep.
#include "media/core/frame_queues.hpp"
#include "media/core/media_clock.hpp"
#include "media/core/media_sink.hpp"
#include "media/core/task_queue2.hpp"

#include <atomic>
#include <memory>
#include <mutex>

namespace velmar::media {

class SinkWriter {
public:
    SinkWriter(FramesBuffer* frames, TaskScheduler* scheduler);
    ~SinkWriter();
    SinkWriter(const SinkWriter&) = delete;
    SinkWriter& operator=(const SinkWriter&) = delete;

    void set_sink(std::shared_ptr<IMediaSink> sink);
    std::shared_ptr<IMediaSink> media_sink() const;
    // Posts a write pass while the clock runs.
    void tick();
    // From stopped, tells the sink 0 first.
    void start();
    void pause();
    // Waits for the running pass, then tells the sink 1.
    void stop();
    void set_flip_vertical(bool flip) { flip_frames_ = flip; }
    MediaClock& clock() { return clock_; }
    const MediaClock& clock() const { return clock_; }

private:
    void post_async();
    void write_pass();

    MediaClock clock_;
    std::shared_ptr<IMediaSink> sink_;
    FramesBuffer* frames_;
    TaskQueue2 tasks_;
    std::atomic<bool> active_{true};
    std::atomic<bool> flip_frames_{false};
    mutable std::mutex control_;  // control operations against tick
};

}  // namespace velmar::media
