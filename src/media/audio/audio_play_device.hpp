#pragma once
// The speakers: the system's default output, fed by queueing the input queue's frames to SDL.
// Without an output device it is a null device: frames are taken at the pace the mix delivers
// them (the steady clock's) and dropped.
#include "media/core/audio_format.hpp"
#include "media/core/frame_queues.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace velmar::media {

class AudioPlayDevice {
public:
    // Opens the default playback device, paused; a null device (logged) when SDL has none. Throws
    // the format errors of `device_request`.
    explicit AudioPlayDevice(const AudioParams& format);
    ~AudioPlayDevice();
    AudioPlayDevice(const AudioPlayDevice&) = delete;
    AudioPlayDevice& operator=(const AudioPlayDevice&) = delete;

    void set_input(std::shared_ptr<AudioQueue> input);
    std::shared_ptr<AudioQueue> input() const;

    void resume();
    void pause();
    bool is_playing() const { return playing_.load(); }

    bool skip_process() const;
    // Hands every queued frame to SDL. While paused the frames are dropped instead, so a silent
    // device does not pile up audio (and latency) in SDL's queue.
    void process();

    // What SDL still holds to play, in bytes.
    std::uint32_t queued_bytes() const;
    // False for the null device.
    bool has_device() const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<AudioQueue> input_;
    mutable std::mutex input_mutex_;
    std::atomic<bool> playing_{false};
    std::vector<AudioFrame> taken_;  // reused by process
};

}  // namespace velmar::media
