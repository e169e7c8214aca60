#include "media/ffmpeg/stream_decoder.hpp"

#include "media/ffmpeg/input_format_stream.hpp"
#include "media/media_logger.hpp"

#include <stdexcept>

namespace velmar::media {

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
        if (r == 0) return frame_;
        if (r != AVERROR(EAGAIN)) {
            // End of stream, or a decoder error that would otherwise repeat forever: the stream ends.
            finished_ = true;
            current_.reset();
            if (r == AVERROR_EOF) {
                media_logger()->debug("Stream {} EOF", stream_->index);
            } else {
                media_logger()->warn("Stream {} Decoding Error {}", stream_->index, r);
            }
            return std::nullopt;
        }
        for (bool given = false; !given;) {
            if (!queue_.empty()) {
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

}  // namespace velmar::media
