#include "media/ffmpeg/input_format_stream.hpp"

#include "media/ffmpeg/av_log_bridge.hpp"
#include "media/core/media_logger.hpp"

#include <stdexcept>
#include <string>

namespace velmar::media {

void InputFormatStream::Closer::operator()(AVFormatContext* context) const {
    avformat_close_input(&context);
    media_logger()->debug("Input Format Context Closed");
}

InputFormatStream::InputFormatStream(std::string_view path) {
    route_ffmpeg_log();
    const std::string file(path);
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, file.c_str(), nullptr, nullptr) != 0)
        throw std::runtime_error("Error in Opening Input Format Stream");
    context_.reset(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0) media_logger()->warn("Input Stream Find Info Failed");
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        AVStream* stream = raw->streams[i];
        media_logger()->debug("Input Stream index {}  id  {}", stream->index, stream->id);
        const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        if (decoder == nullptr) continue;
        media_logger()->info("Codec for decoding:  {}", decoder->long_name ? decoder->long_name : decoder->name);
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            video_.emplace_back(decoder, stream);
        } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            audio_.emplace_back(decoder, stream);
        }
    }
}

}  // namespace velmar::media
