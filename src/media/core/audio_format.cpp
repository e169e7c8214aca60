/*
 * Compares audio formats field by field, and decides when two buffer descriptions may share a pool
 * entry.
 */
#include "media/core/audio_format.hpp"

#include <algorithm>

namespace velmar::media {

bool AudioFormat::operator==(const AudioFormat& other) const {
    if (layout != other.layout || bytes_per_frame != other.bytes_per_frame || channels != other.channels ||
        is_float != other.is_float || is_signed != other.is_signed || bit_count != other.bit_count ||
        planar != other.planar)
        return false;
    // The cap keeps a bit_count above 16 from reading past the array.
    const auto used = static_cast<std::size_t>(std::min<std::uint64_t>(bit_count, bits.size()));
    return std::equal(bits.begin(), bits.begin() + used, other.bits.begin());
}

// 2048 mono and 1024 stereo float samples both take 8192 bytes, yet their formats differ, so they
// do not match.
bool same_pool_key(const AudioMetaData& a, const AudioMetaData& b) {
    return a.params.format == b.params.format && a.params.sample_rate == b.params.sample_rate &&
           a.byte_size == b.byte_size;
}

}  // namespace velmar::media
