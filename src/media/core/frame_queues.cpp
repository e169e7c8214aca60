#include "media/core/frame_queues.hpp"

#include <stdexcept>

namespace velmar::media {

void BinarySemaphore::acquire() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return count_ > 0; });
    --count_;
}

void BinarySemaphore::release() {
    std::lock_guard lock(mutex_);
    if (count_ != 1) {
        ++count_;
        cv_.notify_one();
    }
}

FramesBuffer::FramesBuffer(std::uint32_t video_capacity, std::uint32_t audio_capacity) {
    video_queues_.capacity = video_capacity;
    audio_queues_.capacity = audio_capacity;
}

template <class F>
std::shared_ptr<LockBuffer<F>> FramesBuffer::queue(const Kind<F>& kind, std::uint32_t index) const {
    std::shared_lock lock(growth_);
    if (index >= kind.queues.size()) throw std::out_of_range("Frame Queue Index Out of Range");
    return kind.queues[index];
}

template <class F>
void FramesBuffer::push(Kind<F>& kind, F&& frame, std::uint32_t index, bool is_video) {
    std::shared_ptr<LockBuffer<F>> target;
    {
        std::unique_lock lock(growth_);
        if (index >= kind.queues.size()) kind.queues.push_back(std::make_shared<LockBuffer<F>>(kind.capacity));
        if (index >= kind.queues.size()) throw std::out_of_range("Frame Queue Index Out of Range");
        target = kind.queues[index];
    }
    {
        QueueHold hold(*target);
        if (target->buffer.capacity() > 0) target->buffer.push_back(std::move(frame));
    }
    if (on_push_) on_push_(is_video, index);
}

template <class F>
std::size_t FramesBuffer::size(const Kind<F>& kind, std::uint32_t index) const {
    std::shared_ptr<LockBuffer<F>> target;
    {
        std::shared_lock lock(growth_);
        if (index >= kind.queues.size()) return 0;
        target = kind.queues[index];
    }
    QueueHold hold(*target);
    return target->buffer.size();
}

template <class F>
std::uint64_t FramesBuffer::front(const Kind<F>& kind, std::uint32_t index) const {
    auto target = queue(kind, index);
    QueueHold hold(*target);
    if (target->buffer.empty()) throw std::out_of_range("Frame Queue Empty");
    return target->buffer.front().meta.timestamp;
}

template <class F>
F FramesBuffer::pop(Kind<F>& kind, std::uint32_t index) {
    auto target = queue(kind, index);
    QueueHold hold(*target);
    if (target->buffer.empty()) throw std::out_of_range("Frame Queue Empty");
    F frame = std::move(target->buffer.front());
    target->buffer.pop_front();
    return frame;
}

template <class F>
std::optional<F> FramesBuffer::pop_before(Kind<F>& kind, std::uint32_t index, std::uint64_t limit) {
    std::shared_ptr<LockBuffer<F>> target;
    {
        std::shared_lock lock(growth_);
        if (index >= kind.queues.size()) return std::nullopt;
        target = kind.queues[index];
    }
    QueueHold hold(*target);
    if (target->buffer.empty() || target->buffer.front().meta.timestamp >= limit) return std::nullopt;
    std::optional<F> frame(std::move(target->buffer.front()));
    target->buffer.pop_front();
    return frame;
}

template <class F>
void FramesBuffer::reset(Kind<F>& kind, std::uint32_t capacity) {
    std::unique_lock lock(growth_);
    for (auto& q : kind.queues) q = std::make_shared<LockBuffer<F>>(capacity);
    kind.capacity = capacity;
}

void FramesBuffer::push_video(VideoFrame frame, std::uint32_t index) {
    push(video_queues_, std::move(frame), index, true);
}
void FramesBuffer::push_audio(AudioFrame frame, std::uint32_t index) {
    push(audio_queues_, std::move(frame), index, false);
}
std::size_t FramesBuffer::video_size(std::uint32_t index) const { return size(video_queues_, index); }
std::size_t FramesBuffer::audio_size(std::uint32_t index) const { return size(audio_queues_, index); }
std::uint64_t FramesBuffer::video_front(std::uint32_t index) const { return front(video_queues_, index); }
std::uint64_t FramesBuffer::audio_front(std::uint32_t index) const { return front(audio_queues_, index); }
VideoFrame FramesBuffer::pop_video(std::uint32_t index) { return pop(video_queues_, index); }
AudioFrame FramesBuffer::pop_audio(std::uint32_t index) { return pop(audio_queues_, index); }
std::optional<VideoFrame> FramesBuffer::pop_video_before(std::uint32_t index, std::uint64_t limit) {
    return pop_before(video_queues_, index, limit);
}
std::optional<AudioFrame> FramesBuffer::pop_audio_before(std::uint32_t index, std::uint64_t limit) {
    return pop_before(audio_queues_, index, limit);
}
void FramesBuffer::reset_video(std::uint32_t capacity) { reset(video_queues_, capacity); }
void FramesBuffer::reset_audio(std::uint32_t capacity) { reset(audio_queues_, capacity); }

}  // namespace velmar::media
