#pragma once
// A microphone: SDL captures 1024-sample chunks on its audio thread into a small ring; `pull`
// moves them into the output queue as frames stamped by the device's clock.
#include "media/core/audio_format.hpp"
#include "media/core/frame_pools.hpp"
#include "media/core/frame_queues.hpp"
#include "media/core/media_clock.hpp"

#include <memory>
#include <mutex>
#include <string_view>

namespace velmar::media {

class AudioRecordDevice {
public:
    // Opens the named capture device, paused. Throws the format errors of `device_request` and
    // std::runtime_error "Cannot Open Audio Device".
    AudioRecordDevice(const AudioParams& format, std::string_view device_name);
    ~AudioRecordDevice();
    AudioRecordDevice(const AudioRecordDevice&) = delete;
    AudioRecordDevice& operator=(const AudioRecordDevice&) = delete;

    void set_output(std::shared_ptr<AudioQueue> output);
    // The sample frames of every captured chunk: what the device was opened with (SDL may not
    // change it).
    std::uint64_t chunk_samples() const;
    void pull();

    void play();
    void pause();
    void stop();
    bool is_running() const { return clock_.is_running(); }
    bool is_paused() const { return clock_.is_paused(); }
    bool is_stopped() const { return clock_.is_stopped(); }

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<AudioQueue> output_;
    std::mutex output_mutex_;
    MediaClock clock_;
    AudioFramePool pool_;
};

}  // namespace velmar::media
