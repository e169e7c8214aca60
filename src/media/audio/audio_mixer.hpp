#pragma once
// Sums the frames of several input queues into one output queue, paced by the steady clock:
// frames come in bursts of at least two, silent ones when no input has audio.
#include "media/core/audio_format.hpp"
#include "media/core/frame_pools.hpp"
#include "media/core/frame_queues.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace velmar::media {

class AudioMixer {
public:
    using Clock = std::function<std::uint64_t()>;  // steady time in microseconds

    // `lead_us`: how far ahead of the time the mixer produces, so its output (the device's queue)
    // holds that much and a late processing step is no gap.
    AudioMixer(std::shared_ptr<AudioQueue> output, const AudioParams& format, std::uint32_t samples_per_frame = 1024,
               Clock now_us = {}, std::uint64_t lead_us = 0);

    // Inputs carry the mixer's format (the callers pass the working format).
    void add_input(std::shared_ptr<AudioQueue> queue, const AudioParams& format);
    // Removes every input of that queue (by identity).
    void remove_input(const std::shared_ptr<AudioQueue>& queue);
    std::size_t input_count() const;

    bool skip_process() const;
    // Mixes every whole frame due; the microseconds produced, or the due length when none was.
    std::uint64_t process();

    const AudioParams& format() const { return format_; }
    std::uint64_t frame_us() const;
    std::uint64_t due_us() const;

private:
    struct Input {
        float gain = 1.0F;
        AudioParams format;
        std::shared_ptr<AudioQueue> queue;
    };
    struct Taken {
        ResourcePtr<AudioSample> payload;
        float gain;
    };

    AudioFrame mix_frame();
    std::uint64_t now() const;

    std::shared_ptr<AudioQueue> output_;
    AudioParams format_;
    // Edited from the owner's thread while process walks it on a worker.
    std::vector<Input> inputs_;
    mutable std::mutex inputs_mutex_;
    std::uint64_t last_process_ = 0;
    std::uint32_t samples_per_frame_;
    Clock now_us_;
    std::uint64_t clock_;
    AudioFramePool pool_;
    AudioMetaData frame_meta_;
    ResourcePtr<AudioSample> silence_;
    std::vector<Taken> taken_;  // reused by mix_frame
};

// Adds `in` into `out` element by element in `format` (see the mixer); false for formats it
// cannot mix.
bool mix_into(const AudioFormat& format, const std::uint8_t* in, std::size_t in_bytes, float gain,
              std::uint8_t* out, std::size_t out_bytes);

}  // namespace velmar::media
