#include "media/core/media_clock.hpp"

#include <chrono>

namespace velmar::media {

std::uint64_t MediaClock::now_us() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

MediaClock::MediaClock() : started_at_(now_us()) {}

std::uint64_t MediaClock::elapsed() const {
    return now_us() + static_cast<std::uint64_t>(offset_.load()) - started_at_.load();
}

void MediaClock::start() {
    const auto now = now_us();
    if (state_ == MediaState::paused) {
        started_at_ += now - paused_at_;
    } else if (state_ == MediaState::stopped) {
        started_at_ = now;
        paused_at_ = 0;
    }
    state_ = MediaState::running;
}

void MediaClock::pause() {
    const auto now = now_us();
    if (state_ == MediaState::paused) return;  // the pause began earlier
    // Paused before it ran: the take that follows still starts at zero.
    if (state_ == MediaState::stopped) started_at_ = now;
    paused_at_ = now;
    state_ = MediaState::paused;
}

void MediaClock::stop() { state_ = MediaState::stopped; }

}  // namespace velmar::media
