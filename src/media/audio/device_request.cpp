/*
 * Turns audio parameters into a zeroed SDL spec with rate, sample format, channel count and chunk
 * length filled in, and throws when the format or layout has no match.
 */
#include "media/audio/device_request.hpp"

#include <cstring>
#include <stdexcept>

namespace velmar::media::audio {

namespace {

SDL_AudioFormat sdl_format(const AudioFormat& format) {
    // StereoFloatPlanar gives 8 / 2 = 4 bytes, hence AUDIO_F32LSB; the planar flag is not
    // consulted. Zero channels gives 0 and ends in the throw.
    const std::uint32_t bytes = format.channels == 0 ? 0 : format.bytes_per_frame / format.channels;
    switch (bytes) {
        case 4:
            if (format.is_signed == 0) break;
            return format.is_float != 0 ? AUDIO_F32LSB : AUDIO_S32LSB;
        case 2: return format.is_signed != 0 ? AUDIO_S16LSB : AUDIO_U16LSB;
        case 1: return format.is_signed != 0 ? AUDIO_S8 : AUDIO_U8;
        default: break;
    }
    throw std::invalid_argument("Give Format Data Rep is Not Support");
}

}  // namespace

SDL_AudioSpec device_request(const AudioParams& params, std::uint16_t samples) {
    SDL_AudioSpec wanted;
    // Leaves callback and userdata null, so a caller that wants a callback must set them.
    std::memset(&wanted, 0, sizeof(wanted));
    wanted.freq = static_cast<int>(params.sample_rate);
    wanted.format = sdl_format(params.format);
    switch (params.format.layout) {
        case 0: wanted.channels = 1; break;
        case 1: wanted.channels = 2; break;
        default: throw std::invalid_argument("Format Type not Supported");
    }
    wanted.silence = 0;
    wanted.samples = samples;
    return wanted;
}

}  // namespace velmar::media::audio
