/*
 * Captures audio in two halves joined by a ring of ten chunks. SDL's audio thread copies each
 * chunk into the ring in on_capture; pull empties the ring through read_all and appends one frame
 * per chunk to the output queue. The ring's mutex keeps the two halves apart, while a second mutex
 * guards the choice of output queue. play, pause and stop switch the device together with the
 * clock that stamps the frames.
 */
#include "media/audio/audio_record_device.hpp"

#include "media/audio/device_request.hpp"
#include "media/audio/sdl_system.hpp"
#include "media/audio/stereo_planes.hpp"
#include "media/core/media_logger.hpp"

#include <SDL2/SDL.h>

#include <array>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmar::media {

namespace {

constexpr std::size_t ring_chunks = 10;
constexpr std::uint16_t chunk_length = 1024;

// The last ten chunks SDL delivered; the slots are allocated once, so the audio thread never
// allocates.
struct CaptureRing {
    std::array<std::vector<std::uint8_t>, ring_chunks> slots;
    // Slot of the oldest chunk; the held ones follow it, wrapping past the last slot.
    std::size_t first = 0;
    std::size_t count = 0;
    // Set before the device opens and only read afterwards, so on_capture can test it without the
    // lock.
    std::size_t chunk_bytes = 0;
    std::atomic<bool> size_reported{false};
    std::mutex mutex;
};

}  // namespace

class AudioRecordDevice::Impl {
public:
    Impl(const AudioParams& params, std::string_view name)
        : params_(params), chunk_meta_(params, chunk_length), sdl_(audio::SDLSystem::get()) {
        // The ring is complete before the device opens, because on_capture is given its address
        // and copies into slots of exactly this size.
        ring_.chunk_bytes = static_cast<std::size_t>(chunk_meta_.byte_size);
        for (auto& slot : ring_.slots) slot.resize(ring_.chunk_bytes);
        SDL_AudioSpec desired = audio::device_request(params, chunk_length);
        desired.callback = &Impl::on_capture;
        desired.userdata = &ring_;
        SDL_AudioSpec obtained;
        const std::string device(name);
        // The 1 asks for a capture device. The last 0 allows SDL no changes, so it converts to the
        // requested format and the chunk size worked out above holds.
        id_ = SDL_OpenAudioDevice(device.c_str(), 1, &desired, &obtained, 0);
        // Devices opened this way are numbered from 2, and 0 means failure. A throw here skips
        // ~Impl, which is right as there is no device to close.
        if (id_ < 2) {
            media_logger()->error("Cannot Open Audio Device");
            throw std::runtime_error("Cannot Open Audio Device");
        }
        media_logger()->debug("Audio Device {}", id_);
    }

    // The device is closed in the body, so the callbacks have ended before ring_ is destroyed and
    // sdl_ is let go.
    ~Impl() {
        if (started_) SDL_PauseAudioDevice(id_, 1);
        SDL_CloseAudioDevice(id_);
    }

    void start() {
        if (started_) return;
        SDL_PauseAudioDevice(id_, 0);
        started_ = true;
    }
    void pause() {
        if (!started_) return;
        SDL_PauseAudioDevice(id_, 1);
        started_ = false;
    }

    const AudioMetaData& chunk_meta() const { return chunk_meta_; }

    // Hands every held chunk, oldest first, to `take` (which copies it out), rearranged into
    // planes when the device format is planar stereo.
    template <class Take>
    void read_all(Take&& take) {
        // Held for the whole loop, `take` included, so on_capture waits on the audio thread until
        // the ring is empty; `take` should stay short.
        std::lock_guard lock(ring_.mutex);
        const bool planar = audio::is_rearranged_stereo(params_.format);
        // One channel's share of a stereo frame, used only in the planar case: for 16-bit stereo 4
        // / 2 = 2 bytes.
        const std::size_t sample_bytes = params_.format.bytes_per_frame / 2;
        for (; ring_.count > 0; --ring_.count) {
            const auto& chunk = ring_.slots[ring_.first];
            ring_.first = (ring_.first + 1) % ring_chunks;
            take([&](std::uint8_t* out) {
                if (planar)
                    audio::deinterleave_stereo(chunk.data(), chunk_length, sample_bytes, out);
                else
                    std::memcpy(out, chunk.data(), chunk.size());
            });
        }
    }

private:
    // On SDL's audio thread; there is no caller to throw to, so a chunk of the wrong size is
    // logged once and dropped.
    static void SDLCALL on_capture(void* user, Uint8* stream, int length) {
        auto& ring = *static_cast<CaptureRing*>(user);
        if (length < 0 || static_cast<std::size_t>(length) != ring.chunk_bytes) {
            if (!ring.size_reported.exchange(true)) media_logger()->error("Audio Recording Size Doesn't Match");
            return;
        }
        std::lock_guard lock(ring.mutex);
        // The slot after the newest chunk: with first 8 and 4 chunks held it is 12 % 10 = 2.
        std::size_t slot = (ring.first + ring.count) % ring_chunks;
        // A full ring gives up its oldest chunk to the new one. At 48000 Hz ten chunks of 1024
        // samples last about 213 ms, so pulls further apart than that lose audio.
        if (ring.count == ring_chunks) {
            slot = ring.first;
            ring.first = (ring.first + 1) % ring_chunks;
        } else {
            ++ring.count;
        }
        std::memcpy(ring.slots[slot].data(), stream, ring.chunk_bytes);
    }

    AudioParams params_;
    AudioMetaData chunk_meta_;
    CaptureRing ring_;
    std::shared_ptr<audio::SDLSystem> sdl_;
    SDL_AudioDeviceID id_ = 0;
    bool started_ = false;
};

AudioRecordDevice::AudioRecordDevice(const AudioParams& format, std::string_view device_name)
    : impl_(std::make_unique<Impl>(format, device_name)) {}

AudioRecordDevice::~AudioRecordDevice() = default;

void AudioRecordDevice::set_output(std::shared_ptr<AudioQueue> output) {
    std::lock_guard lock(output_mutex_);
    output_ = std::move(output);
}

std::uint64_t AudioRecordDevice::chunk_samples() const { return impl_->chunk_meta().samples; }

// Without an output queue the chunks stay in the ring, where new ones go on replacing the oldest.
void AudioRecordDevice::pull() {
    std::shared_ptr<AudioQueue> output;
    {
        std::lock_guard lock(output_mutex_);
        // The copy keeps the queue alive if set_output replaces it meanwhile, and lets the lock go
        // before the ring is read.
        output = output_;
    }
    if (!output) return;
    const AudioMetaData& meta = impl_->chunk_meta();
    impl_->read_all([&](auto&& fill) {
        auto payload = pool_.get_frame(meta);
        fill(payload->data.data());
        // The timestamp is the clock's reading when the chunk is pulled, not when it was captured.
        AudioFrame frame{AudioFrameMetaData{clock_.elapsed(), meta.params.format}, std::move(payload)};
        append_frame(*output, std::move(frame));
    });
}

void AudioRecordDevice::play() {
    clock_.start();
    impl_->start();
}

void AudioRecordDevice::pause() {
    clock_.pause();
    impl_->pause();
}

// The device is only paused and stays open, so play can start it again. Chunks already in the ring
// remain for the next pull.
void AudioRecordDevice::stop() {
    clock_.stop();
    impl_->pause();
}

}  // namespace velmar::media
