#pragma once
// SDL speaks interleaved samples; the engine keeps stereo planar (left plane, then right plane).
#include "media/core/audio_format.hpp"

#include <cstddef>
#include <cstdint>

namespace velmar::media::audio {

// The two planar stereo layouts the devices rearrange: 32-bit float and 16-bit signed.
bool is_rearranged_stereo(const AudioFormat& format);

// `samples` interleaved pairs at `in` become a left plane at `out` followed by a right plane.
void deinterleave_stereo(const std::uint8_t* in, std::size_t samples, std::size_t sample_bytes, std::uint8_t* out);
// Element i of `left` and of `right` become pair i at `out`.
void interleave_stereo(const std::uint8_t* left, const std::uint8_t* right, std::size_t samples,
                       std::size_t sample_bytes, std::uint8_t* out);

}  // namespace velmar::media::audio
