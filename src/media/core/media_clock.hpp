#pragma once
// A pausable play clock in microseconds. Unlocked: the control thread changes it while tasks read.
#include "media/core/media_types.hpp"

#include <atomic>
#include <cstdint>

namespace velmar::media {

class MediaClock {
public:
    MediaClock();

    // now + offset - started_at, in every state.
    std::uint64_t elapsed() const;
    void start();
    void pause();
    void stop();
    void set_offset(std::int64_t offset_us) { offset_ = offset_us; }

    bool is_running() const { return state_ == MediaState::running; }
    bool is_paused() const { return state_ == MediaState::paused; }
    bool is_stopped() const { return state_ == MediaState::stopped; }
    MediaState state() const { return state_; }

    static std::uint64_t now_us();

private:
    std::atomic<std::uint64_t> started_at_;
    std::atomic<std::uint64_t> paused_at_{0};
    std::atomic<MediaState> state_{MediaState::stopped};
    std::atomic<std::int64_t> offset_{0};
};

}  // namespace velmar::media
