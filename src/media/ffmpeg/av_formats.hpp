#pragma once
// Pixel and sample formats between FFmpeg's codes and ours, and stream time units in microseconds.
#include "media/core/audio_format.hpp"
#include "utils/images/pixel_format.hpp"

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

// Mono and stereo keep their kinds; a layout the container leaves unspecified is the default one
// for the channel count, and any other layout is multi-channel (the default layout for its count),
// which the player's converter mixes down. Throws std::invalid_argument "Suitable Sample Format
// Not Found" (also for more than 16 channels or none).
AudioFormat audio_format_of(const AVCodecParameters& params);

// value in `time_base` as microseconds, rounded to nearest without overflow.
std::int64_t to_microseconds(std::int64_t value, AVRational time_base);
// A frame's time on the engine's unsigned timeline: what lies before the start (the negative
// times of encoder delay or shifted tracks) is 0.
std::uint64_t timestamp_us(std::int64_t value, AVRational time_base);

}  // namespace velmar::media
