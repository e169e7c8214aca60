/*
 * Keeps the fetch buffer filled up to a target time with passes on a task queue. A tick turns the
 * clock reading into a target and posts a pass, which reads each stream until its newest timestamp
 * reaches that target; cursors carry the progress over to the next pass. Control operations share
 * control_, but passes run without it, so stop and set_source can hold the lock while they wait
 * for a pass. Nothing called from a pass, such as the end-of-stream handler, may therefore take
 * control_ or wait for the queue.
 */
#include "media/players/source_fetcher.hpp"

#include <optional>

namespace velmar::media {

namespace {

constexpr std::uint32_t max_queued_fetches = 15;
// With this many passes pending a tick posts nothing. No reading is lost by that, as the next pass
// posted carries a later target and covers the gap.
constexpr std::int64_t max_pending_fetches = 2;

}  // namespace

SourceFetcher::SourceFetcher(FramesBuffer* fetch_buffer, TaskScheduler* scheduler)
    : fetch_buffer_(fetch_buffer), tasks_(scheduler, max_queued_fetches) {}

SourceFetcher::~SourceFetcher() {
    // shutdown takes and releases control_ itself, so the lock below can only be taken after it
    // returns.
    shutdown();
    std::lock_guard lock(control_);
    tell_source(MediaState::stopped);
    video_cursors_.clear();
    audio_cursors_.clear();
    source_.reset();
}

void SourceFetcher::shutdown() {
    std::lock_guard lock(control_);
    // Cleared under the lock that tick also needs, so no new pass can slip in behind the wait
    // below. It is not set again.
    active_ = false;
    clock_.stop();
    tasks_.wait_idle();
}

void SourceFetcher::set_source(std::shared_ptr<IMediaSource> source) {
    std::lock_guard lock(control_);
    tasks_.wait_idle();
    source_ = std::move(source);
    video_cursors_.clear();
    audio_cursors_.clear();
    converters_.clear();
    if (!source_) return;
    video_cursors_.resize(source_->video_stream_count());
    const std::uint32_t audio = source_->audio_stream_count();
    for (std::uint32_t j = 0; j < audio; ++j) {
        auto stream = source_->audio_stream(j);
        // A missing stream still gets a cursor and a null converter, so one index means the same
        // stream in the source and in both vectors.
        audio_cursors_.emplace_back();
        if (!stream) {
            converters_.push_back(nullptr);
            continue;
        }
        const AudioParams input(stream->audio_format(), stream->sample_rate());
        // Built even when the stream already reports the working format, because fetch_audio picks
        // the path frame by frame.
        converters_.push_back(
            std::make_unique<SampleConverter>(input, working_audio_params(), working_frame_samples, &pool_));
    }
}

void SourceFetcher::set_end_of_stream_handler(std::function<void()> handler) {
    std::lock_guard lock(control_);
    on_end_of_stream_ = std::move(handler);
}

std::shared_ptr<IMediaSource> SourceFetcher::media_source() const {
    std::lock_guard lock(control_);
    return source_;
}

void SourceFetcher::tell_source(MediaState state) {
    if (source_) source_->set_state(state);
}

void SourceFetcher::tick() {
    std::lock_guard lock(control_);
    if (source_ && !clock_.is_stopped() && active_) post_async();
}

void SourceFetcher::play() {
    std::lock_guard lock(control_);
    clock_.start();
    tell_source(MediaState::running);
}

void SourceFetcher::pause() {
    std::lock_guard lock(control_);
    clock_.pause();
    tell_source(MediaState::paused);
}

void SourceFetcher::stop() {
    std::lock_guard lock(control_);
    clock_.stop();
    tasks_.wait_idle();
    tell_source(MediaState::stopped);
    // Only after the wait, since a running pass would write its timestamp back. A cursor left at
    // 5'000'000 would keep the next play from fetching video for its first five seconds.
    for (auto& cursor : video_cursors_) cursor.last_timestamp = 0;
    for (auto& cursor : audio_cursors_) cursor.last_timestamp = 0;
}

namespace {

// A stream whose timestamps stand still (or run back) would never reach the clock: such a pass
// ends after its second frame instead of spinning, and the player can still stop.
bool advances(std::optional<std::uint64_t>& previous, std::uint64_t timestamp) {
    const bool moved = !previous || timestamp > *previous;
    previous = timestamp;
    return moved;
}

}  // namespace

// Under control_.
void SourceFetcher::post_async() {
    // Taken when the pass is posted, not when it runs, so a pass that waited in the queue still
    // reads only up to this time.
    const std::uint64_t target = clock_.elapsed();
    if (tasks_.pending_count() < max_pending_fetches) tasks_.post([this, target] { fetch(target); });
}

// One pass on the pool. The source, cursors and converters change only while no pass runs.
// Sound first and ahead of the clock: a slow picture must not hold up what the device needs next.
void SourceFetcher::fetch(std::uint64_t target) {
    for (std::uint32_t j = 0; source_ && j < source_->audio_stream_count(); ++j)
        fetch_audio(j, target + audio_read_ahead_us);
    for (std::uint32_t i = 0; source_ && i < source_->video_stream_count(); ++i) fetch_video(i, target);
}

void SourceFetcher::fetch_video(std::uint32_t index, std::uint64_t target) {
    if (index >= video_cursors_.size()) return;
    StreamCursor& cursor = video_cursors_[index];
    // Already far enough: with the cursor at 120'000 and a target of 100'000 the stream is not
    // touched.
    if (cursor.last_timestamp >= target) return;
    auto stream = source_->video_stream(index);
    if (!stream) return;
    std::optional<std::uint64_t> previous;
    for (;;) {
        VideoFrameResult result = stream->next_frame();
        // The cursor does not move here, so a later pass may ask the stream again and report the
        // same end once more; the handler has to bear repeated calls.
        if (result.status == FrameStatus::ended) {
            if (on_end_of_stream_) on_end_of_stream_();
            return;
        }
        // A stream with nothing ready ends the pass without an error; the cursor stays, and a
        // later tick tries again.
        if (result.status != FrameStatus::ready || !result.frame) return;
        const std::uint64_t timestamp = result.frame->meta.timestamp;
        cursor.last_timestamp = timestamp;
        fetch_buffer_->push_video(std::move(*result.frame), index);
        // The frame that reaches the target is kept too: for a target of 100'000 and frames at
        // 33'000, 66'000, 99'000 and 132'000, all four are pushed.
        if (timestamp >= target || !advances(previous, timestamp)) return;
    }
}

void SourceFetcher::fetch_audio(std::uint32_t index, std::uint64_t target) {
    if (index >= audio_cursors_.size()) return;
    StreamCursor& cursor = audio_cursors_[index];
    if (cursor.last_timestamp >= target) return;
    auto stream = source_->audio_stream(index);
    if (!stream) return;
    std::optional<std::uint64_t> previous;
    for (;;) {
        AudioFrameResult result = stream->next_frame();
        if (result.status != FrameStatus::ready || !result.frame) return;
        AudioFrame& frame = *result.frame;
        // Copied out first, as the frame may be moved into the buffer before the comparison at the
        // end of the loop.
        const std::uint64_t timestamp = frame.meta.timestamp;
        cursor.last_timestamp = timestamp;
        // Format and rate must both match for a frame to skip the converter.
        const bool working = frame.meta.format == StereoFloatPlanar && frame.payload &&
                             frame.payload->meta.params.sample_rate == working_sample_rate;
        if (working) {
            fetch_buffer_->push_audio(std::move(frame), index);
        } else if (converters_[index] && converters_[index]->convert(frame.payload)) {
            // Popped until empty, since one source frame may yield several frames of the working
            // size or none yet.
            while (auto converted = converters_[index]->pop_frame()) {
                const AudioFormat format = converted->meta.params.format;
                fetch_buffer_->push_audio(AudioFrame{{0, format}, std::move(converted)}, index);
            }
        }
        if (timestamp >= target || !advances(previous, timestamp)) return;
    }
}

}  // namespace velmar::media
