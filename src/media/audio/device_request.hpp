#pragma once
// The SDL request both audio devices open with, built from our audio parameters.
#include "media/core/audio_format.hpp"

#include <SDL2/SDL_audio.h>

namespace velmar::media::audio {

// Throws std::invalid_argument "Give Format Data Rep is Not Support" for sample widths SDL cannot
// take, "Format Type not Supported" for layouts other than mono and stereo.
SDL_AudioSpec device_request(const AudioParams& params, std::uint16_t samples);

}  // namespace velmar::media::audio
