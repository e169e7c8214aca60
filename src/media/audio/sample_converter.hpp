#pragma once
// Brings decoded audio of any layout and rate to the working format (stereo float planar) in
// frames of a fixed length.
#include "media/core/audio_format.hpp"
#include "media/core/frame_pools.hpp"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

struct SwrContext;

namespace velmar::media {

class ISampleConverter {
public:
    virtual ~ISampleConverter() = default;
    // Feeds one payload; true when at least one finished frame became available.
    virtual bool convert(const ResourcePtr<AudioSample>& payload) = 0;
    // The oldest finished frame, removed, or an empty pointer.
    virtual ResourcePtr<AudioSample> pop_frame() = 0;
};

// FFmpeg's resampler between two parameter sets.
class AudioResampler {
public:
    // Throws std::invalid_argument "Not Supported FFMPEG Sample Format" or "Channel Layout
    // conversion not present", std::runtime_error "Audio Sw Context Allocation Error" or
    // "Audio Sw Init Error".
    AudioResampler(const AudioParams& input, const AudioParams& output);
    ~AudioResampler();
    AudioResampler(const AudioResampler&) = delete;
    AudioResampler& operator=(const AudioResampler&) = delete;

    int out_samples(int in_samples) const;
    // 0 input samples hand out what the resampler still buffers.
    int convert(std::uint8_t* const* out, int out_capacity, const std::uint8_t* const* in, int in_samples);

    const AudioParams& input() const { return input_; }
    const AudioParams& output() const { return output_; }

private:
    SwrContext* context_ = nullptr;
    AudioParams input_;
    AudioParams output_;
};

class SampleConverter final : public ISampleConverter {
public:
    // `output` must be stereo 32-bit float planar; `pool` must outlive the converter.
    SampleConverter(const AudioParams& input, const AudioParams& output, std::uint64_t samples_per_frame,
                    AudioFramePool* pool);

    bool convert(const ResourcePtr<AudioSample>& payload) override;
    ResourcePtr<AudioSample> pop_frame() override;

private:
    struct Accumulator {
        std::uint32_t frame_size = 0;
        std::uint32_t held = 0;
        std::vector<float> samples;
    };

    // Moves every whole frame out of the accumulators; true when any was.
    bool emit_frames();

    AudioResampler resampler_;
    std::uint64_t samples_per_frame_;
    std::uint64_t out_rate_;
    Accumulator left_;
    Accumulator right_;
    AudioFramePool* pool_;
    AudioMetaData out_meta_;
    std::deque<ResourcePtr<AudioSample>> finished_;
};

}  // namespace velmar::media
