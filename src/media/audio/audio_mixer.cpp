/*
 * Turns elapsed time into a number of frames and makes each one by summing a frame from every
 * input queue that has one. process compares the time with clock_, the point up to which audio has
 * been produced, calls mix_frame for each whole frame due and moves clock_ on by as much.
 * mix_frame collects payloads under the inputs lock and sums them with mix_into outside it. The
 * lock covers only inputs_; clock_ and taken_ have none, so calls to process must not overlap.
 */
#include "media/audio/audio_mixer.hpp"

#include "media/core/media_clock.hpp"
#include "media/core/media_logger.hpp"

#include <algorithm>
#include <cstring>

namespace velmar::media {

namespace {

void mix_float(const float* __restrict in, float* __restrict out, std::size_t n, float gain) {
    for (std::size_t i = 0; i < n; ++i) out[i] = in[i] * gain + out[i];
}

// The memcpy calls mean neither buffer has to be aligned for `T`. The scaled input is truncated
// toward zero. With gain 1, 30000 + 10000 in 16 bits makes 40000, which wraps to -25536.
template <class T>
void mix_wrapping(const std::uint8_t* in_bytes, std::uint8_t* out_bytes, std::size_t n, float gain) {
    for (std::size_t i = 0; i < n; ++i) {
        T in;
        T out;
        std::memcpy(&in, in_bytes + i * sizeof(T), sizeof(T));
        std::memcpy(&out, out_bytes + i * sizeof(T), sizeof(T));
        const auto scaled = static_cast<std::int64_t>(static_cast<float>(in) * gain);
        out = static_cast<T>(static_cast<std::int64_t>(out) + scaled);  // wraps, no saturation
        std::memcpy(out_bytes + i * sizeof(T), &out, sizeof(T));
    }
}

}  // namespace

// Planar and interleaved layouts take the same path, since adding sample by sample needs no
// knowledge of channels. The shorter buffer sets the length, and bytes short of a whole sample are
// left alone: 10 bytes of float mix 2 samples.
bool mix_into(const AudioFormat& format, const std::uint8_t* in, std::size_t in_bytes, float gain,
              std::uint8_t* out, std::size_t out_bytes) {
    const std::size_t bytes = std::min(in_bytes, out_bytes);
    if (format == StereoFloatPlanar || format == StereoFloatInterleaved || format == MonoFloat) {
        // The `__restrict` in mix_float promises buffers that do not overlap, so overlapping ones
        // take the memcpy loop instead.
        const bool overlap = in < out + bytes && out < in + bytes;
        if (overlap) {
            for (std::size_t i = 0; i < bytes / 4; ++i) {
                float a;
                float b;
                std::memcpy(&a, in + 4 * i, 4);
                std::memcpy(&b, out + 4 * i, 4);
                b = a * gain + b;
                std::memcpy(out + 4 * i, &b, 4);
            }
        } else {
            mix_float(reinterpret_cast<const float*>(in), reinterpret_cast<float*>(out), bytes / 4, gain);
        }
        return true;
    }
    if (format == StereoS16Planar || format == StereoS16Interleaved || format == MonoS16) {
        mix_wrapping<std::int16_t>(in, out, bytes / 2, gain);
        return true;
    }
    if (format == MonoU8) {
        mix_wrapping<std::uint8_t>(in, out, bytes, gain);
        return true;
    }
    return false;
}

// Starting clock_ `lead_us` in the past makes that much audio count as due from the start; the min
// keeps the unsigned subtraction from wrapping when the clock reads less than the lead.
AudioMixer::AudioMixer(std::shared_ptr<AudioQueue> output, const AudioParams& format, std::uint32_t samples_per_frame,
                       Clock now_us, std::uint64_t lead_us)
    : output_(std::move(output)),
      format_(format),
      samples_per_frame_(samples_per_frame),
      now_us_(now_us ? std::move(now_us) : Clock(&MediaClock::now_us)),
      clock_(now_us_() - std::min(lead_us, now_us_())),
      frame_meta_(format, samples_per_frame) {
    silence_ = pool_.get_frame(frame_meta_);
    std::fill(silence_->data.begin(), silence_->data.end(), std::uint8_t{0});
}

// The queue must not be null, as mix_frame dereferences it. A queue added twice is read twice for
// each mixed frame, and remove_input drops both entries.
void AudioMixer::add_input(std::shared_ptr<AudioQueue> queue, const AudioParams& format) {
    std::lock_guard lock(inputs_mutex_);
    inputs_.push_back(Input{1.0F, format, std::move(queue)});
}

void AudioMixer::remove_input(const std::shared_ptr<AudioQueue>& queue) {
    std::lock_guard lock(inputs_mutex_);
    std::erase_if(inputs_, [&](const Input& input) { return input.queue == queue; });
}

std::size_t AudioMixer::input_count() const {
    std::lock_guard lock(inputs_mutex_);
    return inputs_.size();
}

std::uint64_t AudioMixer::now() const { return now_us_(); }

std::uint64_t AudioMixer::frame_us() const {
    return format_.sample_rate == 0 ? 0 : std::uint64_t{samples_per_frame_} * 1'000'000 / format_.sample_rate;
}

// Two frames' time: 1024 samples at 48000 Hz give 42666 us, against 21333 from frame_us. A zero
// sample rate gives 0 instead of a division by zero.
std::uint64_t AudioMixer::due_us() const {
    return format_.sample_rate == 0 ? 0 : std::uint64_t{samples_per_frame_} * 2 * 1'000'000 / format_.sample_rate;
}

bool AudioMixer::skip_process() const {
    const std::uint64_t t = now();
    return t < clock_ || t - clock_ < due_us();
}

std::uint64_t AudioMixer::process() {
    const std::uint64_t t = now();
    const std::uint64_t elapsed = t < clock_ ? 0 : t - clock_;
    if (elapsed < due_us() || samples_per_frame_ == 0) return due_us();
    // With 50000 us elapsed, 48000 Hz and 1024 samples a frame, 2400 samples are due and n is 2;
    // clock_ then moves 42666 us and the other 7334 count toward the next call.
    const std::uint64_t n = elapsed * format_.sample_rate / 1'000'000 / samples_per_frame_;
    for (std::uint64_t i = 0; i < n; ++i) {
        AudioFrame frame = mix_frame();
        if (output_) append_frame(*output_, std::move(frame));
    }
    last_process_ = t;
    clock_ += n * frame_us();
    return n * frame_us();
}

AudioFrame AudioMixer::mix_frame() {
    std::uint64_t timestamp = 0;
    {
        std::lock_guard lock(inputs_mutex_);
        for (const auto& input : inputs_) {
            auto frame = take_oldest(*input.queue);
            if (!frame) continue;
            // Taken from the first input, in the order they were added, that had a frame; it need
            // not be the earliest timestamp.
            if (taken_.empty()) timestamp = frame->meta.timestamp;
            taken_.push_back(Taken{std::move(frame->payload), input.gain});
        }
    }
    if (taken_.empty()) return AudioFrame{AudioFrameMetaData{0, format_.format}, silence_.clone()};

    auto out = pool_.get_frame(frame_meta_);
    const AudioSample* first = taken_.front().payload.get();
    const AudioFormat mix_format = first != nullptr ? first->meta.params.format : format_.format;
    // The first payload sets the length of the sum, so longer ones are cut to it. The zeros are
    // needed because mix_into adds to whatever the buffer holds.
    out->data.assign(first != nullptr ? first->data.size() : out->data.size(), std::uint8_t{0});
    for (const auto& [payload, gain] : taken_) {
        if (!payload) continue;
        if (!mix_into(mix_format, payload->data.data(), payload->data.size(), gain, out->data.data(),
                      out->data.size()))
            media_logger()->error("Audio Mixer Output Info Format Not Supported");
    }
    // Keeps the capacity for reuse; the next call relies on finding the list empty.
    taken_.clear();
    return AudioFrame{AudioFrameMetaData{timestamp, format_.format}, std::move(out)};
}

}  // namespace velmar::media
