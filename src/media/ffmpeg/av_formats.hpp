#pragma once
// Pixel and sample formats between FFmpeg's codes and ours, and stream time units in microseconds.
#include "media/audio_format.hpp"
#include "utils/pixel_format.hpp"

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavutil/rational.h>
}

#include <cstdint>

namespace velmar::media {

// The source formats decoded frames may come in; full-range variants map to the plain ones.
// Throws std::runtime_error "No Supported Pixel Format" for anything else.
utils::pixel::Format from_av_pixel_format(int av_format);
int to_av_pixel_format(const utils::pixel::Format& format);

// Throws std::invalid_argument "Suitable Sample Format Not Found" or
// "Unsupported Audio Channel Layout {mask}".
AudioFormat audio_format_of(const AVCodecParameters& params);

// value × num × 1,000,000 / den in 64-bit arithmetic.
std::int64_t to_microseconds(std::int64_t value, AVRational time_base);

}  // namespace velmar::media
