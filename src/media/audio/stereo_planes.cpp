/*
 * Converts stereo samples between interleaved pairs and two planes, copying raw bytes so that only
 * the sample width matters.
 */
#include "media/audio/stereo_planes.hpp"

#include <cstring>

namespace velmar::media::audio {

bool is_rearranged_stereo(const AudioFormat& format) {
    return format == StereoFloatPlanar || format == StereoS16Planar;
}

void deinterleave_stereo(const std::uint8_t* in, std::size_t samples, std::size_t sample_bytes, std::uint8_t* out) {
    // With 1024 four-byte samples the right plane starts at byte 4096; out needs 8192 bytes and
    // must not overlap in, since writes would destroy pairs not yet read.
    std::uint8_t* right = out + samples * sample_bytes;
    for (std::size_t i = 0; i < samples; ++i) {
        std::memcpy(out + i * sample_bytes, in + 2 * i * sample_bytes, sample_bytes);
        std::memcpy(right + i * sample_bytes, in + (2 * i + 1) * sample_bytes, sample_bytes);
    }
}

void interleave_stereo(const std::uint8_t* left, const std::uint8_t* right, std::size_t samples,
                       std::size_t sample_bytes, std::uint8_t* out) {
    // Pair 1 of 16-bit samples lands at bytes 4 and 6.
    for (std::size_t i = 0; i < samples; ++i) {
        std::memcpy(out + 2 * i * sample_bytes, left + i * sample_bytes, sample_bytes);
        std::memcpy(out + (2 * i + 1) * sample_bytes, right + i * sample_bytes, sample_bytes);
    }
}

}  // namespace velmar::media::audio
