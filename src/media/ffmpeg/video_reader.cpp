/*
 * Pulls decoded frames out of one media file and hands them over in pooled buffers with their
 * timestamps. Impl opens the input, gives the first video stream and each listed audio stream its
 * own decoder, and connects them all to one packet reader. A request for a frame drives that
 * reader as far as its decoder needs, and packets met for the other streams wait in their
 * decoders' queues. Video then passes through the scaler and, for a rotated source, a turn to
 * upright; audio is copied in its own layout. The decoders, the scaler and the unturned picture
 * are shared state, which is why calls must not overlap.
 */
#include "media/ffmpeg/video_reader.hpp"

#include "media/ffmpeg/av_formats.hpp"
#include "media/ffmpeg/input_format_stream.hpp"
#include "media/ffmpeg/stream_decoder.hpp"
#include "media/ffmpeg/video_scaler.hpp"
#include "media/core/media_logger.hpp"

#include <fmt/format.h>

extern "C" {
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <filesystem>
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

// The decoder's pixel format as the scaler's input. Formats outside our own table (10-bit and
// 4:2:2 10-bit video, palettes, ...) are read by the scaler directly; what it cannot read is
// refused with the file and the format named.
int scaler_input_format(int av_format, const std::string& path) {
    // A format in our table goes to our own type and back, so the result is the table's choice for
    // it. A runtime_error here only means "not in the table" and leads on to the scaler's own
    // test.
    try {
        return to_av_pixel_format(from_av_pixel_format(av_format));
    } catch (const std::runtime_error&) {
    }
    const auto format = static_cast<AVPixelFormat>(av_format);
    if (format != AV_PIX_FMT_NONE && sws_isSupportedInput(format) > 0) {
        media_logger()->info("Pixel Format {} Converted by the Scaler", av_get_pix_fmt_name(format));
        return av_format;
    }
    // av_get_pix_fmt_name gives null for a value it does not know, so the message falls back to
    // "unknown".
    const char* name = format == AV_PIX_FMT_NONE ? nullptr : av_get_pix_fmt_name(format);
    const std::string message = fmt::format("{}: pixel format {} is not supported",
                                            std::filesystem::path(path).filename().string(), name ? name : "unknown");
    media_logger()->error("No Supported Pixel Format: {}", message);
    throw std::runtime_error(message);
}

// The clockwise turn (0, 90, 180 or 270 degrees) that shows the stream upright: its display
// matrix (a phone's "rotation"), as the ffmpeg tool applies it.
int upright_turn(const AVStream& stream) {
    size_t size = 0;
    const auto* matrix = reinterpret_cast<const std::int32_t*>(
        av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size));
    // A display matrix is nine 32-bit values, 36 bytes; a missing or shorter one counts as no
    // rotation.
    if (matrix == nullptr || size < 9 * sizeof(std::int32_t)) return 0;
    const double counterclockwise = av_display_rotation_get(matrix);
    if (std::isnan(counterclockwise)) return 0;
    // FFmpeg's angle is counterclockwise, so the sign flips, and it is rounded to a quarter turn
    // first. An angle of -90 gives 90; an angle of 90 gives -90, which the added 360 brings to
    // 270; 180 gives -180 and then 180; 100 rounds to one quarter and also gives 270.
    const int turn = ((-static_cast<int>(std::lround(counterclockwise / 90.0)) * 90) % 360 + 360) % 360;
    return turn;
}

// Turns a packed picture clockwise by `turn` degrees into `out`, whose size is already turned.
void turn_packed(const utils::Image& in, utils::Image& out, int turn) {
    // Rows are addressed through each picture's own step, since a row may be longer than its
    // pixels and the two pictures differ in width after a quarter turn. Both must have one plane
    // and the same format.
    const std::size_t pixel = in.meta.format.bytes_per_group;
    const std::size_t w = in.meta.size.width, h = in.meta.size.height;
    const std::size_t in_step = in.meta.steps[0], out_step = out.meta.steps[0];
    const std::uint8_t* src = in.data.data();
    std::uint8_t* dst = out.data.data();
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* row = src + y * in_step;
        for (std::size_t x = 0; x < w; ++x) {
            // For a picture 3 wide and 2 high turned by 90, the output is 2 wide and 3 high: pixel
            // (0,0) lands at (1,0) and pixel (2,1) at (0,2). With 270, pixel (0,0) lands at (0,2).
            std::size_t ox = x, oy = y;
            if (turn == 90) ox = h - 1 - y, oy = x;
            else if (turn == 180) ox = w - 1 - x, oy = h - 1 - y;
            else if (turn == 270) ox = y, oy = w - 1 - x;
            std::memcpy(dst + oy * out_step + ox * pixel, row + x * pixel, pixel);
        }
    }
}

}  // namespace

// The order of the first members matters: the reader refers to the input, and the decoders refer
// to the reader and to streams the input owns. They are built in that order and destroyed in
// reverse, so the input closes after the decoders are gone.
struct VideoReader::Impl {
    InputFormatStream input;
    PacketReader reader;
    std::unique_ptr<StreamDecoder> video;
    std::vector<std::unique_ptr<StreamDecoder>> audio;
    utils::ImgSize source_size{};  // as decoded
    int turn = 0;                   // clockwise degrees to upright
    utils::ImgSize shown_size{};    // after the turn
    utils::Image unturned;          // the converted picture before its turn, reused
    int source_av_format = -1;  // what the decoder gives and the scaler reads
    std::unique_ptr<VideoScaler> scaler;
    // Size and format of the pictures handed out; next_video asks the pool for an image of this
    // description.
    std::unique_ptr<utils::ImageMetaData> target;
    std::shared_ptr<VideoFramePool> video_pool;
    std::shared_ptr<AudioFramePool> audio_pool;

    Impl(const std::shared_ptr<VideoFramePool>& vp, const std::shared_ptr<AudioFramePool>& ap, const std::string& path,
         const utils::pixel::Format& target_format)
        : input(path), reader(input) {
        // The list holds only streams with a decoder, so it is also empty for a file whose video
        // no decoder can read.
        const auto videos = input.video_streams();
        if (videos.empty()) {
            media_logger()->error("No Video Streams in Source {}", path);
            throw std::invalid_argument(fmt::format("Video Stream Not present for source {}", path));
        }
        const AVCodecParameters& params = *videos.front().second->codecpar;
        // Checked before any decoder is set up, so an unsupported pixel format fails with its own
        // message.
        source_av_format = scaler_input_format(params.format, path);
        video_pool = vp;
        audio_pool = ap;
        source_size = {static_cast<std::uint64_t>(params.width), static_cast<std::uint64_t>(params.height)};
        turn = upright_turn(*videos.front().second);
        // A quarter turn swaps the sides: 1920x1080 with a turn of 90 is shown as 1080x1920.
        shown_size = turn == 90 || turn == 270 ? utils::ImgSize{source_size.height, source_size.width} : source_size;
        if (turn != 0) media_logger()->info("Video of {} Turned {} Degrees Upright", path, turn);
        video = std::make_unique<StreamDecoder>(videos.front().first, videos.front().second, reader);
        // The reader keeps plain pointers. Each decoder sits in its own heap object, so its
        // address stays the same while the `audio` vector grows. All are added before the first
        // read, because a packet with no matching decoder is dropped.
        reader.add_decoder(video.get());
        // Every listed audio stream is decoded on request, but its packets are queued as soon as
        // the reader meets them. A caller that pulls only video leaves them waiting in memory.
        for (const auto& [codec, stream] : input.audio_streams()) {
            audio.push_back(std::make_unique<StreamDecoder>(codec, stream, reader));
            reader.add_decoder(audio.back().get());
        }
        // Comes last because it needs the source size, the turn and the scaler's input format.
        set_output_format(utils::ImageMetaData(shown_size, target_format));
    }

    void set_output_format(const utils::ImageMetaData& meta) {
        // The scaler writes one plane per pointer it is given; our alpha layouts keep alpha inside
        // the first plane, which the scaler cannot write, so they are sources only.
        if (meta.format.layout == utils::pixel::Layout::YUVA)
            throw std::runtime_error("No Supported Pixel Format");
        // A turned picture is converted at its decoded size, then turned; only packed pictures turn.
        auto description = std::make_unique<utils::ImageMetaData>(meta);
        // turn_packed moves the pixels of a single plane, so a planar target gives up the turn.
        // The shown size goes back to the decoded one, which keeps image_size() in step with the
        // pictures: 1920x1080 instead of 1080x1920.
        if (turn != 0 && meta.format.planes.size() != 1) {
            media_logger()->warn("Video Not Turned Upright: Planar Output");
            turn = 0;
            shown_size = source_size;
            description = std::make_unique<utils::ImageMetaData>(source_size, meta.format);
        }
        // With a turn the scaler changes only the format; the sides are swapped afterwards by
        // turn_packed.
        const utils::ImgSize converted = turn == 0 ? description->size : source_size;
        scaler = std::make_unique<VideoScaler>(source_size.width, source_size.height, converted.width,
                                               converted.height, source_av_format,
                                               to_av_pixel_format(meta.format));
        if (turn != 0) unturned = utils::Image(source_size, meta.format);
        target = std::move(description);
    }

    // Returns nothing only when the video decoder has ended. The decoded frame belongs to the
    // decoder and lasts until its next call, so the pixels are moved into a pooled image before
    // returning.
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
        // Without a turn the scaler writes straight into the pooled image, which saves a copy;
        // otherwise it writes into the scratch picture that turn_packed reads.
        utils::Image& converted = turn == 0 ? *image : unturned;
        std::uint8_t* dst[4] = {};
        int dst_stride[4] = {};
        // Entries past the target's planes stay null, which tells VideoScaler::scale that they are
        // unused.
        const std::size_t planes = converted.meta.format.planes.size();
        for (std::size_t k = 0; k < planes && k < 4; ++k) {
            dst[k] = converted.plane_data(k);
            dst_stride[k] = static_cast<int>(converted.meta.steps[k]);
        }
        // The scaler was built for one source size, so a frame of another size must not reach it;
        // the size tests stand before the call for that reason. A failure is logged and does not
        // end the stream.
        if (static_cast<std::uint64_t>(frame.width) != source_size.width ||
            static_cast<std::uint64_t>(frame.height) != source_size.height ||
            !scaler->scale(src, src_stride, dst, dst_stride))
            media_logger()->warn("Video Image Conversion Not Successful");
        else if (turn != 0)
            turn_packed(unturned, *image, turn);
        // Frame times count in units of the stream's time base: 180000 at 1/90000 is two seconds.
        const auto ts = timestamp_us(frame_time(frame), video->stream()->time_base);
        return VideoFrame{{ts, image->meta.format}, std::move(image)};
    }

    std::optional<AudioFrame> next_audio(std::uint32_t index) {
        // An unknown index gives the same empty result as the end of the stream; only the warning
        // tells them apart.
        if (index >= audio.size()) {
            media_logger()->warn("Audio Stream Index Not present");
            return std::nullopt;
        }
        StreamDecoder& decoder = *audio[index];
        const AudioFormat format = audio_format_of(*decoder.stream()->codecpar);
        auto decoded = decoder.receive_frame();
        if (!decoded) return std::nullopt;
        const AVFrame& frame = **decoded;
        // The rate and sample count come from the frame itself, not the stream, since the count
        // can vary from frame to frame.
        const AudioMetaData meta(AudioParams(format, static_cast<std::uint64_t>(frame.sample_rate)),
                                 static_cast<std::uint64_t>(frame.nb_samples));
        auto sample = audio_pool->get_frame(meta);
        int line = 0;
        // `line` becomes the byte size of one plane: one channel when planar, all channels
        // interleaved when packed. The default alignment may round it up beyond the real samples,
        // and on an error it stays 0, so nothing is copied.
        av_samples_get_buffer_size(&line, frame.ch_layout.nb_channels, frame.nb_samples,
                                   static_cast<AVSampleFormat>(frame.format), 0);
        // Copies never reach past the pooled buffer, whatever the frame claims.
        const std::size_t size = sample->data.size();
        if (format.planar) {
            const std::size_t channels = std::min<std::size_t>(format.channels, frame.ch_layout.nb_channels);
            // The pooled buffer is split evenly between the channels: 8192 bytes for two channels
            // give blocks of 4096, and channel 1 starts at byte 4096. Zero channels give 0 rather
            // than a division by zero.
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

    // Leaves the bad index to the caller: audio_format throws on null, while samples_per_frame and
    // sample_rate answer 0.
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

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
VideoReader::~VideoReader() = default;

std::optional<VideoFrame> VideoReader::next_video_frame() { return impl_->next_video(); }

std::optional<AudioFrame> VideoReader::next_audio_frame(std::uint32_t index) { return impl_->next_audio(index); }

// The size after the turn, so the sides may be swapped against those stored in the file.
utils::ImgSize VideoReader::image_size() const { return impl_->shown_size; }

std::uint32_t VideoReader::audio_stream_count() const { return static_cast<std::uint32_t>(impl_->audio.size()); }

AudioFormat VideoReader::audio_format(std::uint32_t index) const {
    const auto* decoder = impl_->audio_at(index);
    if (decoder == nullptr) throw std::invalid_argument("Audio Stream Index out of bounds");
    return audio_format_of(*decoder->stream()->codecpar);
}

// 0 stands for a bad index as well as for a codec whose frame size is not fixed or not known.
std::uint64_t VideoReader::samples_per_frame(std::uint32_t index) const {
    const auto* decoder = impl_->audio_at(index);
    return decoder ? static_cast<std::uint64_t>(std::max(decoder->stream()->codecpar->frame_size, 0)) : 0;
}

std::uint64_t VideoReader::sample_rate(std::uint32_t index) const {
    const auto* decoder = impl_->audio_at(index);
    return decoder ? static_cast<std::uint64_t>(std::max(decoder->stream()->codecpar->sample_rate, 0)) : 0;
}

std::optional<std::uint64_t> VideoReader::frame_count() const {
    // FFmpeg reports 0 when the container does not state the number of frames, so 0 means unknown,
    // not empty.
    const auto count = impl_->video_stream().nb_frames;
    if (count == 0) return std::nullopt;
    return static_cast<std::uint64_t>(count);
}

std::optional<std::uint64_t> VideoReader::duration() const {
    const AVStream& s = impl_->video_stream();
    if (s.duration == AV_NOPTS_VALUE || s.duration <= 0) return std::nullopt;
    const auto us = to_microseconds(s.duration, s.time_base);
    // A positive duration can still convert to zero microseconds when it is very short; that too
    // counts as unknown.
    if (us <= 0) return std::nullopt;
    return static_cast<std::uint64_t>(us);
}

std::optional<FrameRate> VideoReader::frame_rate() const {
    // Kept as a fraction, so a rate such as 30000/1001 stays exact. A zero numerator means FFmpeg
    // could not tell.
    const AVRational rate = impl_->video_stream().avg_frame_rate;
    if (rate.num == 0) return std::nullopt;
    return FrameRate{rate.num, rate.den};
}

}  // namespace velmar::media
