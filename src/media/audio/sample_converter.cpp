/*
 * Resamples payloads into two float accumulators, one per channel, and cuts them into pooled
 * planar frames of equal length. convert feeds the resampler and calls emit_frames after each
 * write, which queues the finished frames for pop_frame to hand out oldest first. Samples short of
 * a full frame stay in the accumulators until a later payload completes them. There is no locking,
 * so calls on one converter must not overlap.
 */
#include "media/audio/sample_converter.hpp"

#include "media/ffmpeg/av_log_bridge.hpp"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace velmar::media {

namespace {

// Only the first bit width is read, so all channels are taken to share it; a bit_count of 0 reads
// as width 0 and throws. Signed 8-bit and unsigned wider than 8 bits have no match here and throw
// as well.
AVSampleFormat av_sample_format(const AudioFormat& format) {
    const bool planar = format.planar != 0;
    const int bits = format.bit_count > 0 ? format.bits[0] : 0;
    if (format.is_float != 0) {
        if (bits == 32) return planar ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_FLT;
        if (bits == 64) return planar ? AV_SAMPLE_FMT_DBLP : AV_SAMPLE_FMT_DBL;
    } else if (format.is_signed != 0) {
        if (bits == 16) return planar ? AV_SAMPLE_FMT_S16P : AV_SAMPLE_FMT_S16;
        if (bits == 32) return planar ? AV_SAMPLE_FMT_S32P : AV_SAMPLE_FMT_S32;
        if (bits == 64) return planar ? AV_SAMPLE_FMT_S64P : AV_SAMPLE_FMT_S64;
    } else if (bits == 8) {
        return planar ? AV_SAMPLE_FMT_U8P : AV_SAMPLE_FMT_U8;
    }
    throw std::invalid_argument("Not Supported FFMPEG Sample Format");
}

AVChannelLayout av_layout(const AudioFormat& format) {
    switch (format.layout) {
        case mono_layout: return AV_CHANNEL_LAYOUT_MONO;
        case stereo_layout: return AV_CHANNEL_LAYOUT_STEREO;
        case multi_channel_layout: {
            if (format.channels == 0) break;
            AVChannelLayout layout{};
            av_channel_layout_default(&layout, static_cast<int>(format.channels));
            return layout;
        }
        default: break;
    }
    throw std::invalid_argument("Channel Layout conversion not present");
}

// Room per channel: 5 frames of 1024 are 5120 samples. Since emit_frames leaves less than one
// frame behind, each new write finds more than four frames free.
constexpr std::size_t accumulated_frames = 5;
constexpr std::size_t max_planes = 16;  // as many channels as an AudioFormat describes

}  // namespace

AudioResampler::AudioResampler(const AudioParams& input, const AudioParams& output) : input_(input), output_(output) {
    route_ffmpeg_log();
    const AVSampleFormat out_format = av_sample_format(output.format);
    const AVSampleFormat in_format = av_sample_format(input.format);
    AVChannelLayout out_layout = av_layout(output.format);
    AVChannelLayout in_layout = av_layout(input.format);
    if (swr_alloc_set_opts2(&context_, &out_layout, out_format, static_cast<int>(output.sample_rate), &in_layout,
                            in_format, static_cast<int>(input.sample_rate), 0, nullptr) < 0 ||
        context_ == nullptr) {
        // The destructor does not run when a constructor throws, so the context is freed by hand
        // on both failure paths.
        swr_free(&context_);
        throw std::runtime_error("Audio Sw Context Allocation Error");
    }
    swr_init(context_);
    if (swr_is_initialized(context_) == 0) {
        swr_free(&context_);
        throw std::runtime_error("Audio Sw Init Error");
    }
}

AudioResampler::~AudioResampler() { swr_free(&context_); }

int AudioResampler::out_samples(int in_samples) const { return swr_get_out_samples(context_, in_samples); }

int AudioResampler::convert(std::uint8_t* const* out, int out_capacity, const std::uint8_t* const* in,
                            int in_samples) {
    return swr_convert(context_, const_cast<std::uint8_t**>(out), out_capacity, const_cast<const std::uint8_t**>(in),
                       in_samples);
}

SampleConverter::SampleConverter(const AudioParams& input, const AudioParams& output, std::uint64_t samples_per_frame,
                                 AudioFramePool* pool)
    : resampler_(input, output),
      samples_per_frame_(samples_per_frame),
      out_rate_(output.sample_rate),
      pool_(pool),
      out_meta_(output, samples_per_frame) {
    for (Accumulator* acc : {&left_, &right_}) {
        acc->frame_size = static_cast<std::uint32_t>(samples_per_frame);
        acc->samples.assign(accumulated_frames * samples_per_frame, 0.0F);
    }
}

bool SampleConverter::convert(const ResourcePtr<AudioSample>& payload) {
    if (!payload || payload->data.empty()) return false;
    const AudioSample& sample = *payload;
    const AudioFormat& format = resampler_.input().format;
    // Counting 0 channels as 1 avoids a division by zero below, and the cap keeps the loop inside
    // the pointer array.
    const std::size_t channels = std::min<std::size_t>(std::max<std::uint32_t>(format.channels, 1), max_planes);
    std::array<const std::uint8_t*, max_planes> in{};
    // Planar: 1024 stereo float samples take 8192 bytes, so the second plane starts at 4096.
    // Interleaved data has one plane, and every entry set here points at its start.
    for (std::size_t c = 0; c < channels; ++c)
        in[c] = format.planar != 0 ? sample.data.data() + c * (sample.data.size() / channels) : sample.data.data();
    const int in_samples = static_cast<int>(sample.meta.samples);

    // When one payload yields more than the accumulators' free space, the resampler keeps the
    // rest and it is drained after the finished frames have been moved out: nothing is lost.
    bool emitted = false;
    int source_samples = in_samples;
    // With 1024-sample frames, equal rates and empty accumulators, 6000 input samples first fill
    // all 5120 places and leave as five frames; the second pass fetches the other 880, which does
    // not fill the space and ends the loop.
    for (;;) {
        const int capacity = static_cast<int>(left_.samples.size() - left_.held);
        std::array<std::uint8_t*, 2> out{reinterpret_cast<std::uint8_t*>(left_.samples.data() + left_.held),
                                         reinterpret_cast<std::uint8_t*>(right_.samples.data() + right_.held)};
        // A zero frame length leaves no capacity and the loop ends after one pass; a negative
        // error code adds nothing and ends it too.
        const int written = capacity > 0 ? resampler_.convert(out.data(), capacity, in.data(), source_samples) : 0;
        if (written > 0) {
            left_.held += static_cast<std::uint32_t>(written);
            right_.held += static_cast<std::uint32_t>(written);
        }
        // emit_frames stands first because || would skip it once emitted is true, and the
        // accumulators would stay full.
        emitted = emit_frames() || emitted;
        const bool filled = written == capacity && capacity > 0;
        if (!filled) break;
        // The rest of this payload waits inside the resampler; a zero count (not a null input,
        // which would flush the stream's end) hands it out.
        source_samples = 0;
    }
    return emitted;
}

bool SampleConverter::emit_frames() {
    const std::uint32_t frame = left_.frame_size;
    if (frame == 0) return false;
    bool emitted = false;
    while (left_.held >= frame && right_.held >= frame) {
        auto payload = pool_->get_frame(out_meta_);
        const std::size_t plane_bytes = std::size_t{frame} * sizeof(float);
        payload->data.resize(2 * plane_bytes);
        std::memcpy(payload->data.data(), left_.samples.data(), plane_bytes);
        std::memcpy(payload->data.data() + plane_bytes, right_.samples.data(), plane_bytes);
        for (Accumulator* acc : {&left_, &right_}) {
            // Shifts the unused tail to the front; the ranges may overlap, which a forward copy
            // allows because it writes before where it reads. With 2500 held and frames of 1024,
            // 1476 remain, then 452.
            std::copy(acc->samples.begin() + frame, acc->samples.begin() + acc->held, acc->samples.begin());
            acc->held -= frame;
        }
        finished_.push_back(std::move(payload));
        emitted = true;
    }
    return emitted;
}

ResourcePtr<AudioSample> SampleConverter::pop_frame() {
    // One convert can finish several frames, so draining takes repeated calls until the pointer
    // comes back empty.
    if (finished_.empty()) return {};
    auto payload = std::move(finished_.front());
    finished_.pop_front();
    return payload;
}

}  // namespace velmar::media
