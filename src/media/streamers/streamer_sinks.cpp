/*
 * Stamps incoming frames with clock time and pushes them into the frame buffer under their stream
 * index. Video goes straight through on write, while audio waits in an input queue until pull
 * moves it on.
 */
#include "media/streamers/streamer_sinks.hpp"

namespace velmar::media {

void VideoSinkFeeder::write(VideoFrame frame) {
    if (!clock_.is_running()) return;
    // The producer's own timestamps are never used.
    frame.meta.timestamp = take_opening_.exchange(false) ? 0 : clock_.elapsed();
    frames_->push_video(std::move(frame), index_);
}

void AudioSinkCollector::set_input(std::shared_ptr<AudioQueue> input) {
    std::lock_guard lock(input_mutex_);
    input_ = std::move(input);
}

std::shared_ptr<AudioQueue> AudioSinkCollector::input() const {
    std::lock_guard lock(input_mutex_);
    return input_;
}

void AudioSinkCollector::pull() {
    // The local pointer keeps the queue alive for this whole pull, even if set_input replaces it
    // meanwhile.
    auto input = this->input();
    if (!input) return;
    if (!clock_.is_running()) {
        // Sound that arrives while the clock is not running is thrown away, or it would all be
        // stamped and sent in a burst on the next start.
        QueueHold hold(*input);
        input->buffer.clear();
        return;
    }
    std::uint64_t t = clock_.elapsed();
    while (auto frame = take_oldest(*input)) {
        if (!frame->payload) continue;
        const auto& meta = frame->payload->meta;
        const std::uint64_t duration =
            meta.params.sample_rate == 0
                ? 0
                : static_cast<std::uint64_t>(static_cast<double>(meta.samples) /
                                             static_cast<double>(meta.params.sample_rate) * 1000000.0);
        // Each frame starts where the one before it ended: pulled at 1000, two frames of 24000
        // samples at 48000 Hz get 1000 and 501000.
        frame->meta.timestamp = t;
        frames_->push_audio(std::move(*frame), index_);
        t += duration;
    }
}

void AudioSink_Impl::write_frame(AudioFrame frame) {
    if (auto queue = collector_.input()) append_frame(*queue, std::move(frame));
}

}  // namespace velmar::media
