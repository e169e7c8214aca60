#pragma once
// The layout of audio samples, the audio counterpart of pixel::Format.
#include <array>
#include <cstdint>

namespace velmar::media {

// Channel-layout kinds.
inline constexpr std::int32_t mono_layout = 0;
inline constexpr std::int32_t stereo_layout = 1;
// Any other layout, taken as the default one for the channel count (5.1 for six channels).
inline constexpr std::int32_t multi_channel_layout = 2;

struct AudioFormat {
    std::int32_t layout = mono_layout;
    std::uint32_t bytes_per_frame = 0;  // one sample frame over all channels
    std::uint32_t channels = 0;
    std::uint8_t is_float = 0;
    std::uint8_t is_signed = 0;
    std::array<std::uint8_t, 16> bits{};
    std::uint64_t bit_count = 0;
    std::uint8_t planar = 0;

    // Bit widths compare over the entries in use only.
    bool operator==(const AudioFormat& other) const;
};

// Stereo, 32-bit float, planar: what the mixer, splitters, speakers and microphone carry.
inline constexpr AudioFormat StereoFloatPlanar{1, 8, 2, 1, 1, {32, 32}, 2, 1};
inline constexpr AudioFormat StereoFloatInterleaved{1, 8, 2, 1, 1, {32, 32}, 2, 0};
inline constexpr AudioFormat StereoS16Planar{1, 4, 2, 0, 1, {16, 16}, 2, 1};
inline constexpr AudioFormat StereoS16Interleaved{1, 4, 2, 0, 1, {16, 16}, 2, 0};
inline constexpr AudioFormat MonoFloat{0, 4, 1, 1, 1, {32}, 1, 1};
inline constexpr AudioFormat MonoS16{0, 2, 1, 0, 1, {16}, 1, 1};
inline constexpr AudioFormat MonoU8{0, 1, 1, 0, 0, {8}, 1, 1};

// The working format's rate and frame length.
inline constexpr std::uint64_t working_sample_rate = 48000;
inline constexpr std::uint32_t working_frame_samples = 1024;

struct AudioParams {
    AudioFormat format;
    std::uint64_t sample_rate = 0;

    AudioParams() = default;
    AudioParams(const AudioFormat& format, std::uint64_t sample_rate) : format(format), sample_rate(sample_rate) {}

    bool operator==(const AudioParams& other) const {
        return format == other.format && sample_rate == other.sample_rate;
    }
};

// The working format at the working rate.
inline AudioParams working_audio_params() { return AudioParams(StereoFloatPlanar, working_sample_rate); }

// The description of an audio buffer, and the key of the audio pool.
struct AudioMetaData {
    AudioParams params;
    std::uint64_t byte_size = 0;
    std::uint64_t samples = 0;

    AudioMetaData() = default;
    AudioMetaData(const AudioParams& params, std::uint64_t samples)
        : params(params), byte_size(samples * params.format.bytes_per_frame), samples(samples) {}
};

// Pool keys match on the format, the rate and the byte size; the sample count follows from them.
bool same_pool_key(const AudioMetaData& a, const AudioMetaData& b);

}  // namespace velmar::media
