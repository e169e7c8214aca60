#pragma once
// Reads a player's source on the media pool just far enough to keep up with the play clock,
// converting audio to the working format, into the player's fetch buffer.
#include "media/audio/sample_converter.hpp"
#include "media/core/frame_pools.hpp"
#include "media/core/frame_queues.hpp"
#include "media/core/media_clock.hpp"
#include "media/core/media_source.hpp"
#include "media/core/task_queue2.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace velmar::media {

// How far ahead of the play clock a player reads sound: its queue towards the device holds this
// much, so a late fetch pass or a slow picture costs no sound.
inline constexpr std::uint64_t audio_read_ahead_us = 250'000;

class SourceFetcher {
public:
    SourceFetcher(FramesBuffer* fetch_buffer, TaskScheduler* scheduler);
    ~SourceFetcher();
    SourceFetcher(const SourceFetcher&) = delete;
    SourceFetcher& operator=(const SourceFetcher&) = delete;

    // Throws when an audio stream's format cannot be converted.
    void set_source(std::shared_ptr<IMediaSource> source);
    void set_end_of_stream_handler(std::function<void()> handler);
    std::shared_ptr<IMediaSource> media_source() const;
    MediaClock& clock() { return clock_; }
    const MediaClock& clock() const { return clock_; }

    // Posts a fetch pass up to the clock while it runs.
    void tick();
    void play();
    void pause();
    // Waits for the running pass, so the source and the cursors are left alone afterwards.
    void stop();
    // stop for good: no pass is posted any more.
    void shutdown();

private:
    struct StreamCursor {
        std::uint64_t last_timestamp = 0;
    };

    void post_async();
    void fetch(std::uint64_t target);
    void fetch_video(std::uint32_t index, std::uint64_t target);
    void fetch_audio(std::uint32_t index, std::uint64_t target);
    void tell_source(MediaState state);

    MediaClock clock_;
    std::shared_ptr<IMediaSource> source_;
    FramesBuffer* fetch_buffer_;
    TaskQueue2 tasks_;
    std::vector<StreamCursor> video_cursors_;
    std::vector<StreamCursor> audio_cursors_;
    AudioFramePool pool_;  // before the converters that take from it
    std::vector<std::unique_ptr<ISampleConverter>> converters_;
    std::function<void()> on_end_of_stream_;
    std::atomic<bool> active_{true};
    // Serialises the control operations with tick, so no pass is posted between stop's wait
    // and its cursor reset.
    mutable std::mutex control_;
};

}  // namespace velmar::media
