#include "media/ffmpeg/stream_decoder.hpp"

#include "media/ffmpeg/input_format_stream.hpp"
#include "media/core/media_logger.hpp"

extern "C" {
#include <libavutil/error.h>
}

#include <cstdint>
#include <stdexcept>
#include <string>

namespace velmar::media {

namespace {

std::string av_error_text(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof(text));
    return text;
}

}  // namespace

bool PacketReader::read_packet() {
    PacketPtr packet(av_packet_alloc());
    if (!packet) throw std::bad_alloc();
    if (av_read_frame(input_.context(), packet.get()) != 0) {
        for (auto* decoder : decoders_) decoder->set_flush();
        return false;
    }
    for (auto* decoder : decoders_) {
        if (decoder->stream()->index == packet->stream_index) {
            decoder->push_packet(std::move(packet));
            break;
        }
    }
    return true;
}

StreamDecoder::StreamDecoder(const AVCodec* codec, AVStream* stream, PacketReader& reader)
    : reader_(reader), stream_(stream) {
    context_ = avcodec_alloc_context3(codec);
    if (context_ == nullptr) throw std::runtime_error("Cannot Allocate Codec Context");
    try {
        if (context_->codec != codec) throw std::runtime_error("Codec Context != Requested Codec");
        if (avcodec_parameters_to_context(context_, stream->codecpar) < 0)
            throw std::runtime_error("Cannot Copy Codec Params to Context");
        // From 720p on, one thread per core, on frames and slices as the codec allows: a single
        // thread plays 4K H.264 at about half its speed. Smaller pictures keep one thread, since
        // frame threads hold back a frame per thread and a player's few queued frames would
        // overflow when they come out together.
        const auto* par = stream->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && std::int64_t{par->width} * par->height >= 1280 * 720) {
            context_->thread_count = 0;
            context_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        }
        if (avcodec_open2(context_, context_->codec, nullptr) != 0)
            throw std::runtime_error("Cannot open Codec for Decoding");
        frame_ = av_frame_alloc();
        if (frame_ == nullptr) throw std::bad_alloc();
    } catch (...) {
        avcodec_free_context(&context_);
        throw;
    }
}

StreamDecoder::~StreamDecoder() {
    current_.reset();
    av_frame_free(&frame_);
    queue_.clear();
    avcodec_free_context(&context_);
}

std::optional<AVFrame*> StreamDecoder::receive_frame() {
    if (finished_) return std::nullopt;
    for (;;) {
        const int r = avcodec_receive_frame(context_, frame_);
        if (r == 0) {
            errors_ = 0;
            return frame_;
        }
        if (r == AVERROR_EOF) return finish();
        if (r != AVERROR(EAGAIN) && !skip_error(r)) return finish();
        for (bool given = false; !given;) {
            if (!queue_.empty()) {
                // A packet the codec refuses is dropped; the next one may decode (a damaged key
                // frame costs the frames up to the next one, not the stream).
                avcodec_send_packet(context_, queue_.front().get());
                current_ = std::move(queue_.front());
                queue_.pop_front();
                given = true;
            } else if (flush_) {
                avcodec_send_packet(context_, nullptr);
                media_logger()->debug("Decoding Flush ON for stream {}", stream_->index);
                given = true;
            } else if (!reader_.read_packet()) {
                break;  // flush_ is now set: back to receiving
            }
        }
    }
}

// A decoding error costs the frame it was decoding; errors that keep coming without a frame (a
// codec that can no longer make progress) end the stream.
bool StreamDecoder::skip_error(int error) {
    if (++errors_ > max_consecutive_errors) {
        media_logger()->warn("Stream {} Decoding Failed {}", stream_->index, av_error_text(error));
        return false;
    }
    media_logger()->debug("Stream {} Decoding Error Skipped {}", stream_->index, av_error_text(error));
    return true;
}

std::nullopt_t StreamDecoder::finish() {
    finished_ = true;
    current_.reset();
    media_logger()->debug("Stream {} EOF", stream_->index);
    return std::nullopt;
}

}  // namespace velmar::media
