/*
 * Drains the frame buffer into the sink's streams from a task queue, driven by tick while the
 * clock runs. The control operations and tick exclude each other through control_, but a write
 * pass takes no lock. That is why set_sink, stop and the destructor can wait for the queue to go
 * idle while they hold control_.
 */
#include "media/streamers/sink_writer.hpp"

#include "media/core/frame_flip.hpp"

namespace velmar::media {

namespace {

constexpr std::uint32_t max_queued_writes = 15;
constexpr std::int64_t max_pending_writes = 2;
constexpr std::size_t video_share = 2;  // frames per stream and sweep
constexpr std::size_t audio_share = 3;

}  // namespace

SinkWriter::SinkWriter(FramesBuffer* frames, TaskScheduler* scheduler)
    : frames_(frames), tasks_(scheduler, max_queued_writes) {}

SinkWriter::~SinkWriter() {
    std::lock_guard lock(control_);
    active_ = false;
    clock_.stop();
    tasks_.wait_idle();
    if (sink_) sink_->set_state(MediaState::paused);
}

void SinkWriter::set_sink(std::shared_ptr<IMediaSink> sink) {
    std::lock_guard lock(control_);
    // A pass reads sink_ without the lock, so the pointer may change only once the queue is idle.
    tasks_.wait_idle();
    sink_ = std::move(sink);
}

std::shared_ptr<IMediaSink> SinkWriter::media_sink() const {
    std::lock_guard lock(control_);
    return sink_;
}

void SinkWriter::tick() {
    std::lock_guard lock(control_);
    if (sink_ && clock_.is_running() && active_) post_async();
}

void SinkWriter::start() {
    std::lock_guard lock(control_);
    // Checked before the clock starts, because afterwards it no longer reads as stopped. Resuming
    // from a pause therefore sends the sink no state change.
    if (sink_ && clock_.is_stopped()) sink_->set_state(MediaState::running);
    clock_.start();
}

void SinkWriter::pause() {
    std::lock_guard lock(control_);
    // Pausing keeps tick from posting more passes; one already posted still runs to its end, and
    // the sink is not told.
    clock_.pause();
}

void SinkWriter::stop() {
    std::lock_guard lock(control_);
    clock_.stop();
    tasks_.wait_idle();
    if (sink_) sink_->set_state(MediaState::paused);
}

// Under control_.
void SinkWriter::post_async() {
    // A pass drains what it finds, so a long backlog of passes would gain nothing; with two
    // pending, this tick posts none.
    if (tasks_.pending_count() < max_pending_writes) tasks_.post([this] { write_pass(); });
}

// The sink does not change while a pass runs (set_sink waits for it).
void SinkWriter::write_pass() {
    if (!sink_) return;
    bool unfinished = true;
    while (unfinished) {
        unfinished = false;
        const std::uint32_t video = sink_->video_stream_count();
        for (std::uint32_t i = 0; i < video; ++i) {
            const std::size_t held = frames_->video_size(i);
            // The smaller of held and the share. With 5 frames held and a share of 2, the sweeps
            // take 2, 2 and 1, and the third no longer asks for another.
            const std::size_t n = held < video_share + 1 ? held : video_share;
            if (held > video_share) unfinished = true;
            auto stream = sink_->video_stream(i);
            for (std::size_t k = 0; k < n; ++k) {
                auto frame = frames_->pop_video_before(i);
                if (!frame) break;
                if (flip_frames_) flip_frame_vertically(*frame);
                // A frame whose stream is null has already been popped and is dropped here, so its
                // queue does not fill up.
                if (stream) stream->write(std::move(*frame));
            }
        }
        const std::uint32_t audio = sink_->audio_stream_count();
        for (std::uint32_t j = 0; j < audio; ++j) {
            const std::size_t held = frames_->audio_size(j);
            const std::size_t n = held < audio_share + 1 ? held : audio_share;
            if (held > audio_share) unfinished = true;
            auto stream = sink_->audio_stream(j);
            for (std::size_t k = 0; k < n; ++k) {
                auto frame = frames_->pop_audio_before(j);
                if (!frame) break;
                if (stream) stream->write(std::move(*frame));
            }
        }
    }
}

}  // namespace velmar::media
