/*
 * Carries frames from per-stream sink objects through the shared queues in frames_ to the writer,
 * which feeds the media sink. Video comes in when its producer writes it, while audio inputs are
 * pulled by tasks that update posts. A take runs from a start out of the stopped state to the next
 * stop, and the queues are emptied at both ends. start, pause and stop hold control_ and switch
 * the writer and the clocks of all streams together.
 */
#include "media/streamers/media_streamer_impl.hpp"

#include "media/core/media_logger.hpp"
#include "utils/process/heap_settings.hpp"

#include <stdexcept>

namespace velmar::media {

namespace {

constexpr std::uint32_t max_queued_pulls = 4;
// With two pulls pending update posts no further one, so slow pulls do not pile up.
constexpr std::int64_t max_pending_pulls = 2;
constexpr std::uint32_t video_queue_frames = 3;
constexpr std::uint32_t audio_queue_frames = 10;

}  // namespace

MediaStreamerImpl::MediaStreamerImpl(std::shared_ptr<IMediaSink> sink, TaskScheduler* scheduler)
    : frames_(video_queue_frames, audio_queue_frames), scheduler_(scheduler), writer_(&frames_, scheduler), update_tasks_(scheduler, max_queued_pulls) {
    set_media_sink(std::move(sink));
}

MediaStreamerImpl::~MediaStreamerImpl() {
    if (!is_stopped()) stop();
    // Pull tasks reach the audio sinks: none may outlive them.
    update_tasks_.wait_idle();
}

void MediaStreamerImpl::set_media_sink(std::shared_ptr<IMediaSink> sink) {
    // Pull tasks walk audio_sinks_ without a lock, so none may be running when the list is emptied
    // and rebuilt.
    update_tasks_.wait_idle();
    video_sinks_.clear();
    audio_sinks_.clear();
    writer_.set_sink(sink);
    const std::uint32_t video = sink ? sink->video_stream_count() : 0;
    for (std::uint32_t i = 0; i < video; ++i)
        video_sinks_.push_back(std::make_unique<VideoSink_Impl>(i, &writer_, &frames_));
    media_logger()->debug("Media Sink VStreams {}", video_sinks_.size());
    const std::uint32_t audio = sink ? sink->audio_stream_count() : 0;
    for (std::uint32_t i = 0; i < audio; ++i)
        audio_sinks_.push_back(std::make_unique<AudioSink_Impl>(i, &writer_, &frames_));
    media_logger()->debug("Media Sink AStreams {}", audio_sinks_.size());
}

IVideoSink* MediaStreamerImpl::video_sink() {
    if (video_sinks_.empty()) throw std::out_of_range("Video Sink Index out of Range");
    return video_sinks_.front().get();
}

// The one bounds check for audio sinks. It can return a mutable reference from a const method
// because the vector holds pointers, and constness does not extend to what they point at.
AudioSink_Impl& MediaStreamerImpl::audio_at(unsigned index) const {
    if (index >= audio_sinks_.size()) throw std::out_of_range("Audio Sink Index out of Range");
    return *audio_sinks_[index];
}

IAudioSink* MediaStreamerImpl::audio_sink(unsigned index) { return &audio_at(index); }

VideoInfo MediaStreamerImpl::video_stream_info(unsigned index) const {
    auto sink = writer_.media_sink();
    auto stream = sink ? sink->video_stream(index) : nullptr;
    // A streamer without a sink and a sink without this stream end in the same exception.
    if (!stream) throw std::out_of_range("Video Sink Index out of Range");
    return stream->info();
}

AudioInfo MediaStreamerImpl::audio_stream_info(unsigned index) const {
    auto sink = writer_.media_sink();
    auto stream = sink ? sink->audio_stream(index) : nullptr;
    if (!stream) throw std::out_of_range("Audio Sink Index out of Range");
    return stream->info();
}

bool MediaStreamerImpl::set_audio_sink_enabled(unsigned index, bool enabled) {
    // Takes effect with the next pull that looks at this sink: the task tests the flag just before
    // pulling. A bad index throws in audio_at, so the result is true whenever the call returns.
    audio_at(index).enabled = enabled;
    return true;
}

bool MediaStreamerImpl::audio_sink_enabled(unsigned index) const { return audio_at(index).enabled; }

// Frames stamped in an earlier take (a pull or a write that raced its stop) must not open the
// next one: its file would start at the old take's time.
void MediaStreamerImpl::drop_queued_frames() {
    // Waits before emptying, as a pull still running could queue another frame after the reset.
    update_tasks_.wait_idle();
    frames_.reset_video(video_queue_frames);
    frames_.reset_audio(audio_queue_frames);
}

void MediaStreamerImpl::start() {
    std::lock_guard lock(control_);
    // A start after a pause skips this: the queued frames stay and the same take goes on.
    if (writer_.clock().is_stopped()) {
        drop_queued_frames();
        for (auto& sink : video_sinks_) sink->feeder().begin_take();
    }
    writer_.start();
    for (auto& sink : video_sinks_) sink->feeder().clock().start();
    for (auto& sink : audio_sinks_) sink->collector().clock().start();
}

void MediaStreamerImpl::pause() {
    std::lock_guard lock(control_);
    // Nothing records: a pause would keep the next start from opening a new take.
    if (writer_.clock().is_stopped()) return;
    writer_.pause();
    for (auto& sink : video_sinks_) sink->feeder().clock().pause();
    for (auto& sink : audio_sinks_) sink->collector().clock().pause();
}

void MediaStreamerImpl::stop() {
    std::lock_guard lock(control_);
    // The stop frees the encoder's pictures and the queued frames: their pages go back to the
    // system rather than stay in the allocator's arenas for the rest of the session.
    utils::return_freed_memory([this] {
        writer_.stop();
        for (auto& sink : video_sinks_) sink->feeder().clock().stop();
        for (auto& sink : audio_sinks_) sink->collector().clock().stop();
        // Comes last, once the writer and the clocks have stopped, so that frames queued while
        // they were being stopped go as well.
        drop_queued_frames();
    });
}

std::string MediaStreamerImpl::written_url() const {
    const auto sink = writer_.media_sink();
    return sink ? sink->written_url() : std::string();
}

void MediaStreamerImpl::update() {
    // Pulls are posted whatever state the streamer is in; only the writer's tick below depends on
    // the sink.
    if (update_tasks_.pending_count() < max_pending_pulls) {
        update_tasks_.post([this] {
            for (auto& sink : audio_sinks_)
                if (sink->enabled) sink->pull();
        });
    }
    // The sink's own state decides here, not the writer's clock, so a sink that is absent or not
    // running gets no tick. The local pointer keeps it alive during the call.
    auto sink = writer_.media_sink();
    if (sink && sink->state() == MediaState::running) writer_.tick();
}

}  // namespace velmar::media
