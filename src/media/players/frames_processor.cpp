#include "media/players/frames_processor.hpp"

#include "media/core/frame_flip.hpp"
#include "utils/images/pixel_format.hpp"

namespace velmar::media {

namespace {

constexpr std::uint32_t max_queued_runs = 5;

}  // namespace

FramesProcessor::FramesProcessor(TaskScheduler* scheduler, FramesBuffer* fetch_buffer, FramesBuffer* output_buffer)
    : fetch_buffer_(fetch_buffer), output_buffer_(output_buffer) {
    for (auto& queue : queues_) queue = std::make_unique<TaskQueue2>(scheduler, max_queued_runs);
    fetch_buffer_->set_on_push([this](bool is_video, unsigned index) { on_fetch_push(is_video, index); });
}

FramesProcessor::~FramesProcessor() {
    wait_idle();
    fetch_buffer_->set_on_push({});
    chain_.clear_filters();
}

void FramesProcessor::wait_idle() {
    for (auto& queue : queues_) queue->wait_idle();
}

void FramesProcessor::on_fetch_push(bool is_video, unsigned index) {
    if (is_video) {
        schedule_video_frame(index);
        return;
    }
    if (auto frame = fetch_buffer_->pop_audio_before(index)) output_buffer_->push_audio(std::move(*frame), index);
}

void FramesProcessor::schedule_video_frame(unsigned index) {
    const std::uint32_t n = next_queue_.fetch_add(1);
    // A run dropped by a full queue costs only that run: the frame waits in the fetch queue.
    queues_[n % queues_.size()]->post([this, index] { process_video_frame(index); });
}

VideoFrame FramesProcessor::take_video_frame(unsigned index) {
    std::lock_guard lock(last_mutex_);
    if (index >= last_frames_.size())
        last_frames_.resize(index + 1, VideoFrame{VideoFrameMetaData{0, utils::pixel::RGBA8}, {}});
    VideoFrame& last = last_frames_[index];
    const std::size_t held = fetch_buffer_->video_size(index);
    if (held >= 2) {
        if (auto frame = fetch_buffer_->pop_video_before(index)) return std::move(*frame);
    } else if (held == 1) {
        if (auto frame = fetch_buffer_->pop_video_before(index)) last = std::move(*frame);
    }
    return last.deep_copy();
}

void FramesProcessor::restart_order() {
    std::lock_guard lock(order_mutex_);
    ++generation_;
    sent_.clear();
}

std::uint64_t FramesProcessor::order_generation() {
    std::lock_guard lock(order_mutex_);
    return generation_;
}

// A frame older than one already sent on would show the picture going back: it is dropped, as a
// frame that comes too late is. The last frame sent again (same timestamp) goes on.
void FramesProcessor::push_in_order(VideoFrame frame, unsigned index, std::uint64_t generation) {
    std::lock_guard lock(order_mutex_);
    if (generation != generation_) return;
    if (index >= sent_.size()) sent_.resize(index + 1);
    auto& sent = sent_[index];
    if (sent && frame.meta.timestamp < *sent) return;
    sent = frame.meta.timestamp;
    output_buffer_->push_video(std::move(frame), index);
}

void FramesProcessor::process_video_frame(unsigned index) {
    const std::uint64_t generation = order_generation();
    VideoFrame frame = take_video_frame(index);
    if (!frame.payload) return;  // nothing has arrived yet
    chain_.apply(frame.payload.get());
    if (flip_frames_) flip_frame_vertically(frame);
    push_in_order(std::move(frame), index, generation);
}

}  // namespace velmar::media
