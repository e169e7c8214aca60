#pragma once
// Runs a player's video frames from the fetch buffer through the filter chain (and an optional
// vertical flip) into the output buffer on three serial queues; audio passes straight through.
#include "media/players/filter_chain.hpp"
#include "media/core/frame_queues.hpp"
#include "media/core/task_queue2.hpp"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace velmar::media {

class FramesProcessor {
public:
    FramesProcessor(TaskScheduler* scheduler, FramesBuffer* fetch_buffer, FramesBuffer* output_buffer);
    ~FramesProcessor();
    FramesProcessor(const FramesProcessor&) = delete;
    FramesProcessor& operator=(const FramesProcessor&) = delete;

    // Posts one processing run of video stream `index`, round robin over the queues.
    void schedule_video_frame(unsigned index);
    void set_flip_vertical(bool flip) { flip_frames_ = flip; }
    FilterChain& chain() { return chain_; }
    const FilterChain& chain() const { return chain_; }
    // Waits until no processing run is queued or running.
    void wait_idle();
    // Timestamps start again (a stop, a new source): runs still under way from before are dropped.
    void restart_order();

private:
    void on_fetch_push(bool is_video, unsigned index);
    VideoFrame take_video_frame(unsigned index);
    void process_video_frame(unsigned index);
    std::uint64_t order_generation();
    void push_in_order(VideoFrame frame, unsigned index, std::uint64_t generation);

    FramesBuffer* fetch_buffer_;
    FramesBuffer* output_buffer_;
    // The last frame of each video stream, re-sent while its fetch queue is empty.
    std::vector<VideoFrame> last_frames_;
    std::mutex last_mutex_;
    // Runs overlap on the pool: per stream, the timestamp of the last frame sent on. Under order_mutex_.
    std::vector<std::optional<std::uint64_t>> sent_;
    std::uint64_t generation_ = 0;
    std::mutex order_mutex_;
    FilterChain chain_;
    std::atomic<bool> flip_frames_{false};
    std::atomic<std::uint32_t> next_queue_{0};
    std::array<std::unique_ptr<TaskQueue2>, 3> queues_;
};

}  // namespace velmar::media
