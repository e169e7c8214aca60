/*
 * Translates FFmpeg's pixel, sample and time descriptions into the engine's own, and pixel formats
 * back again. Audio parameters are split into sample traits and channel layout, then assembled
 * into an AudioFormat. Formats without a counterpart throw, while full-range YUV loses its range
 * mark and unusual channel layouts become multi-channel. Times are rescaled to microseconds, and
 * the unsigned variant stops at zero.
 */
#include "media/ffmpeg/av_formats.hpp"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/pixfmt.h>
#include <libavutil/samplefmt.h>
}

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace velmar::media {

namespace px = utils::pixel;

// Not reversible for the YUVJ codes: AV_PIX_FMT_YUVJ420P becomes YUV420P, which to_av_pixel_format
// turns into AV_PIX_FMT_YUV420P.
utils::pixel::Format from_av_pixel_format(int av_format) {
    switch (av_format) {
        case AV_PIX_FMT_YUV420P:
        case AV_PIX_FMT_YUVJ420P: return px::YUV420P;
        case AV_PIX_FMT_RGB24: return px::RGB24;
        case AV_PIX_FMT_YUV422P:
        case AV_PIX_FMT_YUVJ422P: return px::YUV422P;
        case AV_PIX_FMT_YUV444P:
        case AV_PIX_FMT_YUVJ444P: return px::YUV444P;
        case AV_PIX_FMT_RGBA: return px::RGBA8;
        case AV_PIX_FMT_YUVA420P: return px::YUVA420P;
        case AV_PIX_FMT_YUVA422P: return px::YUVA422P;
        case AV_PIX_FMT_YUVA444P: return px::YUVA444P;
        default: throw std::runtime_error("No Supported Pixel Format");
    }
}

int to_av_pixel_format(const utils::pixel::Format& format) {
    struct Pair {
        const px::Format* format;
        AVPixelFormat code;
    };
    // A format added here needs its case in from_av_pixel_format too. The array size must match
    // the rows: spare entries would be null pointers, which the loop below dereferences.
    static const std::array<Pair, 8> order{{
        {&px::YUV420P, AV_PIX_FMT_YUV420P},
        {&px::YUV422P, AV_PIX_FMT_YUV422P},
        {&px::YUV444P, AV_PIX_FMT_YUV444P},
        {&px::YUVA420P, AV_PIX_FMT_YUVA420P},
        {&px::YUVA422P, AV_PIX_FMT_YUVA422P},
        {&px::YUVA444P, AV_PIX_FMT_YUVA444P},
        {&px::RGB24, AV_PIX_FMT_RGB24},
        {&px::RGBA8, AV_PIX_FMT_RGBA},
    }};
    for (const auto& p : order)
        if (*p.format == format) return p.code;
    throw std::runtime_error("No Supported Pixel Format");
}

AudioFormat audio_format_of(const AVCodecParameters& params) {
    struct Sample {
        std::uint32_t bytes;
        bool is_float, is_signed, planar;
    };
    Sample s{};
    switch (params.format) {
        case AV_SAMPLE_FMT_U8: s = {1, false, false, false}; break;
        case AV_SAMPLE_FMT_S16: s = {2, false, true, false}; break;
        case AV_SAMPLE_FMT_S32: s = {4, false, true, false}; break;
        case AV_SAMPLE_FMT_FLT: s = {4, true, true, false}; break;
        case AV_SAMPLE_FMT_DBL: s = {8, true, true, false}; break;
        case AV_SAMPLE_FMT_U8P: s = {1, false, false, true}; break;
        case AV_SAMPLE_FMT_S16P: s = {2, false, true, true}; break;
        case AV_SAMPLE_FMT_S32P: s = {4, false, true, true}; break;
        case AV_SAMPLE_FMT_FLTP: s = {4, true, true, true}; break;
        case AV_SAMPLE_FMT_DBLP: s = {8, true, true, true}; break;
        case AV_SAMPLE_FMT_S64: s = {8, false, true, false}; break;
        case AV_SAMPLE_FMT_S64P: s = {8, false, true, true}; break;
        default: throw std::invalid_argument("Suitable Sample Format Not Found");
    }
    // A negative count would turn into a huge unsigned one; as 0 it is refused below.
    const auto channels = static_cast<std::uint32_t>(std::max(params.ch_layout.nb_channels, 0));
    AudioFormat format;
    if (channels == 0 || channels > format.bits.size()) throw std::invalid_argument("Suitable Sample Format Not Found");
    // The mask is read for native order only, because under a custom order the same union holds a
    // pointer to a channel map.
    const std::uint64_t mask =
        params.ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? params.ch_layout.u.mask : std::uint64_t{0};
    const bool unspecified = params.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC;
    // Two channels alone do not make stereo: a native two-channel layout with another mask, such
    // as AV_CH_LAYOUT_STEREO_DOWNMIX, ends up as multi-channel.
    if (mask == AV_CH_LAYOUT_STEREO || (unspecified && channels == 2)) {
        format.layout = stereo_layout;
    } else if (mask == AV_CH_LAYOUT_MONO || (unspecified && channels == 1)) {
        format.layout = mono_layout;
    } else {
        format.layout = multi_channel_layout;
    }
    format.channels = channels;
    // Covers all channels even when the data is planar: stereo AV_SAMPLE_FMT_FLTP gives 2 * 4 = 8
    // bytes, with 32 in bits[0] and bits[1].
    format.bytes_per_frame = channels * s.bytes;
    format.is_float = s.is_float;
    format.is_signed = s.is_signed;
    format.planar = s.planar;
    for (std::uint32_t c = 0; c < channels; ++c) format.bits[c] = static_cast<std::uint8_t>(8 * s.bytes);
    // The number of entries used in bits, 2 for stereo, not a sum of bits.
    format.bit_count = channels;
    return format;
}

std::int64_t to_microseconds(std::int64_t value, AVRational time_base) {
    // A time base with denominator 0 gives time 0 for any value. Otherwise 3003 ticks of 1/90000
    // are 33366.67 and become 33367.
    if (time_base.den == 0) return 0;
    return av_rescale_q(value, time_base, AVRational{1, 1'000'000});
}

std::uint64_t timestamp_us(std::int64_t value, AVRational time_base) {
    // The clamp must come before the cast: -1024 ticks of 1/48000 are -21333 microseconds, which
    // would wrap to a time near the top of the unsigned range.
    return static_cast<std::uint64_t>(std::max<std::int64_t>(to_microseconds(value, time_base), 0));
}

}  // namespace velmar::media
