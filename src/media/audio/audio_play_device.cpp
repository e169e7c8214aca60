#include "media/audio/audio_play_device.hpp"

#include "media/audio/device_request.hpp"
#include "media/audio/sdl_system.hpp"
#include "media/audio/stereo_planes.hpp"
#include "media/core/media_logger.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <cstring>
#include <stdexcept>

namespace velmar::media {

namespace {

// One mix frame: the mixer keeps the device's queue ahead, so a short buffer adds little delay.
constexpr std::uint16_t device_samples = 1024;
constexpr std::size_t staging_samples = 4096;

}  // namespace

// The device is opened on a thread of its own: finding and opening the system's output (driver
// probing, a sound server's handshake) takes long enough to hold up a program's start. Whatever
// needs the device waits for the opening; a pause or resume before it is kept and applied then.
class AudioPlayDevice::Impl {
public:
    explicit Impl(const AudioParams& params)
        : params_(params), staging_(static_cast<std::size_t>(params.format.bytes_per_frame) * staging_samples) {
        const SDL_AudioSpec desired = audio::device_request(params, device_samples);
        opening_ = std::async(std::launch::async, [this, desired] { open(desired); });
    }
    ~Impl() {
        opening_.wait();
        if (id_ != 0) SDL_CloseAudioDevice(id_);
    }

    bool has_device() const {
        opening_.wait();
        return id_ != 0;
    }
    void set_paused(bool paused) {
        std::lock_guard lock(state_mutex_);
        paused_ = paused;
        if (opened_ && id_ != 0) SDL_PauseAudioDevice(id_, paused ? 1 : 0);
    }
    std::uint32_t queued() const {
        opening_.wait();
        return id_ != 0 ? SDL_GetQueuedAudioSize(id_) : 0;
    }

    // Queues one payload in pieces of at most the staging size, interleaving planar stereo.
    void write(const AudioSample& sample) {
        opening_.wait();
        if (id_ == 0) return;
        const AudioFormat& format = params_.format;
        const std::size_t frame_bytes = format.bytes_per_frame;
        if (frame_bytes == 0) return;
        const std::size_t samples = sample.data.size() / frame_bytes;
        const bool planar = format.planar != 0 && format.channels >= 2;
        if (planar && !audio::is_rearranged_stereo(format)) throw std::invalid_argument("Case Not Handled");
        const std::size_t sample_bytes = frame_bytes / 2;
        const std::uint8_t* left = sample.data.data();
        const std::uint8_t* right = left + samples * sample_bytes;
        for (std::size_t done = 0; done < samples;) {
            const std::size_t n = std::min(staging_samples, samples - done);
            if (planar)
                audio::interleave_stereo(left + done * sample_bytes, right + done * sample_bytes, n, sample_bytes,
                                         staging_.data());
            else
                std::memcpy(staging_.data(), sample.data.data() + done * frame_bytes, n * frame_bytes);
            SDL_QueueAudio(id_, staging_.data(), static_cast<Uint32>(n * frame_bytes));
            done += n;
        }
    }

private:
    void open(SDL_AudioSpec desired) {
        // SDL keeps per-thread data (its error text) that only its own threads free on exit.
        struct ThreadData {
            ~ThreadData() { SDL_TLSCleanup(); }
        } const thread_data;
        sdl_ = audio::SDLSystem::get();
        SDL_AudioSpec obtained;
        const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, 0);
        std::lock_guard lock(state_mutex_);
        opened_ = true;
        if (id < 2) {
            // A machine without a sound card still plays video: the mix is consumed unheard.
            media_logger()->warn("No Audio Playback Device, Audio Not Heard: {}", SDL_GetError());
            return;
        }
        id_ = id;
        media_logger()->debug("Audio Device {}", id_);
        // Devices open paused.
        if (!paused_) SDL_PauseAudioDevice(id_, 0);
    }

    AudioParams params_;
    std::shared_ptr<audio::SDLSystem> sdl_;
    SDL_AudioDeviceID id_ = 0;  // written once, before opening_ is ready
    std::mutex state_mutex_;
    bool opened_ = false;
    bool paused_ = true;
    std::vector<std::uint8_t> staging_;
    std::shared_future<void> opening_;
};

AudioPlayDevice::AudioPlayDevice(const AudioParams& format) : impl_(std::make_unique<Impl>(format)) {}

AudioPlayDevice::~AudioPlayDevice() = default;

void AudioPlayDevice::set_input(std::shared_ptr<AudioQueue> input) {
    std::lock_guard lock(input_mutex_);
    input_ = std::move(input);
}

std::shared_ptr<AudioQueue> AudioPlayDevice::input() const {
    std::lock_guard lock(input_mutex_);
    return input_;
}

void AudioPlayDevice::resume() {
    if (playing_.exchange(true)) return;
    impl_->set_paused(false);
}

void AudioPlayDevice::pause() {
    if (!playing_.exchange(false)) return;
    impl_->set_paused(true);
}

std::uint32_t AudioPlayDevice::queued_bytes() const { return impl_->queued(); }

bool AudioPlayDevice::has_device() const { return impl_->has_device(); }

bool AudioPlayDevice::skip_process() const {
    auto queue = input();
    return !queue || frames_held(*queue) == 0;
}

void AudioPlayDevice::process() {
    auto queue = input();
    if (!queue) return;
    {
        QueueHold hold(*queue);
        for (auto& frame : queue->buffer) taken_.push_back(std::move(frame));
        queue->buffer.clear();
    }
    if (playing_) {
        for (const auto& frame : taken_)
            if (frame.payload) impl_->write(*frame.payload);
    }
    taken_.clear();
}

}  // namespace velmar::media
