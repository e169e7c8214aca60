#pragma once
// Bounded frame queues between threads: a full queue drops its oldest frame, so producers never
// block; and the per-stream set of such queues a player or streamer keeps.
#include "media/core/media_frame.hpp"

#include <boost/circular_buffer.hpp>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <vector>

namespace velmar::media {

// One permit; acquire waits for it.
class BinarySemaphore {
public:
    void acquire();
    void release();

private:
    std::uint64_t count_ = 1;
    std::mutex mutex_;
    std::condition_variable cv_;
};

template <class F>
class LockBuffer {
public:
    explicit LockBuffer(std::size_t capacity) : buffer(capacity) {}

    void acquire() { lock_.acquire(); }
    void release() { lock_.release(); }

    // Access only between acquire and release.
    boost::circular_buffer<F> buffer;

private:
    BinarySemaphore lock_;
};

using AudioQueue = LockBuffer<AudioFrame>;
using VideoQueue = LockBuffer<VideoFrame>;
// A live source's few newest frames (a camera keeps five), guarded by the queue's semaphore.
using FrameRing = LockBuffer<VideoFrame>;

// Holds a queue's permit for a scope.
template <class Q>
class QueueHold {
public:
    explicit QueueHold(Q& queue) : queue_(queue) { queue_.acquire(); }
    ~QueueHold() { queue_.release(); }
    QueueHold(const QueueHold&) = delete;
    QueueHold& operator=(const QueueHold&) = delete;

private:
    Q& queue_;
};

// Appends under the queue's permit; a full queue loses its oldest frame.
template <class F>
void append_frame(LockBuffer<F>& queue, F&& frame) {
    QueueHold hold(queue);
    if (queue.buffer.capacity() > 0) queue.buffer.push_back(std::move(frame));
}

// The oldest frame, removed, or nothing.
template <class F>
std::optional<F> take_oldest(LockBuffer<F>& queue) {
    QueueHold hold(queue);
    if (queue.buffer.empty()) return std::nullopt;
    std::optional<F> frame(std::move(queue.buffer.front()));
    queue.buffer.pop_front();
    return frame;
}

template <class F>
std::size_t frames_held(LockBuffer<F>& queue) {
    QueueHold hold(queue);
    return queue.buffer.size();
}

class FramesBuffer {
public:
    using OnPush = std::function<void(bool is_video, unsigned index)>;

    FramesBuffer(std::uint32_t video_capacity, std::uint32_t audio_capacity);

    void set_on_push(OnPush on_push) { on_push_ = std::move(on_push); }

    // Creates the queue of the next index on demand; an index past that raises std::out_of_range.
    void push_video(VideoFrame frame, std::uint32_t index);
    void push_audio(AudioFrame frame, std::uint32_t index);

    std::size_t video_size(std::uint32_t index) const;
    std::size_t audio_size(std::uint32_t index) const;
    // Timestamp of the oldest frame; std::out_of_range without a queue. Ask non-empty queues only.
    std::uint64_t video_front(std::uint32_t index) const;
    std::uint64_t audio_front(std::uint32_t index) const;
    VideoFrame pop_video(std::uint32_t index);
    AudioFrame pop_audio(std::uint32_t index);
    // The oldest frame when its timestamp is below `limit`, checked and taken in one step (a
    // push that drops the oldest frame cannot slip in between); nothing without a queue.
    std::optional<VideoFrame> pop_video_before(std::uint32_t index, std::uint64_t limit = UINT64_MAX);
    std::optional<AudioFrame> pop_audio_before(std::uint32_t index, std::uint64_t limit = UINT64_MAX);

    // Replaces every queue of that kind by an empty one of `capacity`; later queues get it too.
    void reset_video(std::uint32_t capacity);
    void reset_audio(std::uint32_t capacity);

private:
    template <class F>
    struct Kind {
        std::vector<std::shared_ptr<LockBuffer<F>>> queues;
        std::uint32_t capacity = 0;
    };

    template <class F>
    void push(Kind<F>& kind, F&& frame, std::uint32_t index, bool is_video);
    template <class F>
    std::shared_ptr<LockBuffer<F>> queue(const Kind<F>& kind, std::uint32_t index) const;
    template <class F>
    std::size_t size(const Kind<F>& kind, std::uint32_t index) const;
    template <class F>
    std::uint64_t front(const Kind<F>& kind, std::uint32_t index) const;
    template <class F>
    F pop(Kind<F>& kind, std::uint32_t index);
    template <class F>
    void reset(Kind<F>& kind, std::uint32_t capacity);
    template <class F>
    std::optional<F> pop_before(Kind<F>& kind, std::uint32_t index, std::uint64_t limit);

    OnPush on_push_;
    Kind<VideoFrame> video_queues_;
    Kind<AudioFrame> audio_queues_;
    mutable std::shared_mutex growth_;  // guards the queue vectors, never held inside a queue
};

}  // namespace velmar::media
