#include "media/ffmpeg/video_reader.hpp"

#include "media/ffmpeg/av_formats.hpp"
#include "media/ffmpeg/input_format_stream.hpp"
#include "media/ffmpeg/stream_decoder.hpp"
#include "media/ffmpeg/video_scaler.hpp"
#include "media/core/media_logger.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace velmar::media {

namespace {

// A frame without a presentation time takes the decoder's best estimate, else 0.
std::int64_t frame_time(const AVFrame& frame) {
    if (frame.pts != AV_NOPTS_VALUE) return frame.pts;
    if (frame.best_effort_timestamp != AV_NOPTS_VALUE) return frame.best_effort_timestamp;
    return 0;
}

}  // namespace

struct VideoReader::Impl {
    InputFormatStream input;
    PacketReader reader;
    std::unique_ptr<StreamDecoder> video;
    std::vector<std::unique_ptr<StreamDecoder>> audio;
    utils::ImgSize source_size{};
    utils::pixel::Format source_format{};
    std::unique_ptr<VideoScaler> scaler;
    std::unique_ptr<utils::ImageMetaData> target;
    std::shared_ptr<VideoFramePool> video_pool;
    std::shared_ptr<AudioFramePool> audio_pool;

    Impl(const std::shared_ptr<VideoFramePool>& vp, const std::shared_ptr<AudioFramePool>& ap, const std::string& path,
         const utils::pixel::Format& target_format)
        : input(path), reader(input) {
        const auto videos = input.video_streams();
        if (videos.empty()) {
            media_logger()->error("No Video Streams in Source {}", path);
            throw std::invalid_argument(fmt::format("Video Stream Not present for source {}", path));
        }
        const AVCodecParameters& params = *videos.front().second->codecpar;
        source_format = from_av_pixel_format(params.format);
        video_pool = vp;
        audio_pool = ap;
        source_size = {static_cast<std::uint64_t>(params.width), static_cast<std::uint64_t>(params.height)};
        video = std::make_unique<StreamDecoder>(videos.front().first, videos.front().second, reader);
        reader.add_decoder(video.get());
        for (const auto& [codec, stream] : input.audio_streams()) {
            audio.push_back(std::make_unique<StreamDecoder>(codec, stream, reader));
            reader.add_decoder(audio.back().get());
        }
        set_output_format(utils::ImageMetaData(source_size, target_format));
    }

    void set_output_format(const utils::ImageMetaData& meta) {
        // The scaler writes one plane per pointer it is given; our alpha layouts keep alpha inside
        // the first plane, which the scaler cannot write, so they are sources only.
        if (meta.format.layout == utils::pixel::Layout::YUVA)
            throw std::runtime_error("No Supported Pixel Format");
        auto description = std::make_unique<utils::ImageMetaData>(meta);
        scaler = std::make_unique<VideoScaler>(source_size.width, source_size.height, meta.size.width,
                                               meta.size.height, to_av_pixel_format(source_format),
                                               to_av_pixel_format(meta.format));
        target = std::move(description);
    }

    std::optional<VideoFrame> next_video() {
        auto decoded = video->receive_frame();
        if (!decoded) return std::nullopt;
        const AVFrame& frame = **decoded;
        auto image = video_pool->get_frame(*target);
        const std::uint8_t* src[4] = {};
        int src_stride[4] = {};
        // Every plane the decoder gave: alpha sources carry a fourth plane.
        for (int k = 0; k < 4 && frame.data[k] != nullptr; ++k) {
            src[k] = frame.data[k];
            src_stride[k] = frame.linesize[k];
        }
        std::uint8_t* dst[4] = {};
        int dst_stride[4] = {};
        const std::size_t planes = image->meta.format.planes.size();
        for (std::size_t k = 0; k < planes && k < 4; ++k) {
            dst[k] = image->plane_data(k);
            dst_stride[k] = static_cast<int>(image->meta.steps[k]);
        }
        if (static_cast<std::uint64_t>(frame.width) != source_size.width ||
            static_cast<std::uint64_t>(frame.height) != source_size.height ||
            !scaler->scale(src, src_stride, dst, dst_stride))
            media_logger()->warn("Video Image Conversion Not Successful");
        const auto ts = timestamp_us(frame_time(frame), video->stream()->time_base);
        return VideoFrame{{ts, image->meta.format}, std::move(image)};
    }

    std::optional<AudioFrame> next_audio(std::uint32_t index) {
        if (index >= audio.size()) {
            media_logger()->warn("Audio Stream Index Not present");
            return std::nullopt;
        }
        StreamDecoder& decoder = *audio[index];
        const AudioFormat format = audio_format_of(*decoder.stream()->codecpar);
        auto decoded = decoder.receive_frame();
        if (!decoded) return std::nullopt;
        const AVFrame& frame = **decoded;
        const AudioMetaData meta(AudioParams(format, static_cast<std::uint64_t>(frame.sample_rate)),
                                 static_cast<std::uint64_t>(frame.nb_samples));
        auto sample = audio_pool->get_frame(meta);
        int line = 0;
        av_samples_get_buffer_size(&line, frame.ch_layout.nb_channels, frame.nb_samples,
                                   static_cast<AVSampleFormat>(frame.format), 0);
        // Copies never reach past the pooled buffer, whatever the frame claims.
        const std::size_t size = sample->data.size();
        if (format.planar) {
            const std::size_t channels = std::min<std::size_t>(format.channels, frame.ch_layout.nb_channels);
            const std::size_t block = format.channels ? size / format.channels : 0;
            for (std::size_t c = 0; c < channels; ++c)
                std::memcpy(sample->data.data() + c * block, frame.extended_data[c],
                            std::min<std::size_t>(static_cast<std::size_t>(std::max(line, 0)), block));
        } else if (frame.extended_data[0] != nullptr) {
            std::memcpy(sample->data.data(), frame.extended_data[0],
                        std::min<std::size_t>(static_cast<std::size_t>(std::max(line, 0)), size));
        }
        const auto ts = timestamp_us(frame_time(frame), decoder.stream()->time_base);
        return AudioFrame{{ts, format}, std::move(sample)};
    }

    const AVStream& video_stream() const { return *video->stream(); }

    const StreamDecoder* audio_at(std::uint32_t index) const {
        if (index < audio.size()) return audio[index].get();
        media_logger()->warn("Audio Stream Index Not present");
        return nullptr;
    }
};

VideoReader::VideoReader(const std::shared_ptr<VideoFramePool>& video_pool,
                         const std::shared_ptr<AudioFramePool>& audio_pool, const std::string& path,
                         const utils::pixel::Format& target)
    : impl_(std::make_unique<Impl>(video_pool, audio_pool, path, target)) {}

VideoReader::~VideoReader() = default;

std::optional<VideoFrame> VideoReader::next_video_frame() { return impl_->next_video(); }

std::optional<AudioFrame> VideoReader::next_audio_frame(std::uint32_t index) { return impl_->next_audio(index); }

utils::ImgSize VideoReader::image_size() const { return impl_->source_size; }

std::uint32_t VideoReader::audio_stream_count() const { return static_cast<std::uint32_t>(impl_->audio.size()); }

AudioFormat VideoReader::audio_format(std::uint32_t index) const {
    const auto* decoder = impl_->audio_at(index);
    if (decoder == nullptr) throw std::invalid_argument("Audio Stream Index out of bounds");
    return audio_format_of(*decoder->stream()->codecpar);
}

std::uint64_t VideoReader::samples_per_frame(std::uint32_t index) const {
    const auto* decoder = impl_->audio_at(index);
    return decoder ? static_cast<std::uint64_t>(std::max(decoder->stream()->codecpar->frame_size, 0)) : 0;
}

std::uint64_t VideoReader::sample_rate(std::uint32_t index) const {
    const auto* decoder = impl_->audio_at(index);
    return decoder ? static_cast<std::uint64_t>(std::max(decoder->stream()->codecpar->sample_rate, 0)) : 0;
}

std::optional<std::uint64_t> VideoReader::frame_count() const {
    const auto count = impl_->video_stream().nb_frames;
    if (count == 0) return std::nullopt;
    return static_cast<std::uint64_t>(count);
}

std::optional<std::uint64_t> VideoReader::duration() const {
    const AVStream& s = impl_->video_stream();
    if (s.duration == AV_NOPTS_VALUE || s.duration <= 0) return std::nullopt;
    const auto us = to_microseconds(s.duration, s.time_base);
    if (us <= 0) return std::nullopt;
    return static_cast<std::uint64_t>(us);
}

std::optional<FrameRate> VideoReader::frame_rate() const {
    const AVRational rate = impl_->video_stream().avg_frame_rate;
    if (rate.num == 0) return std::nullopt;
    return FrameRate{rate.num, rate.den};
}

}  // namespace velmar::media
