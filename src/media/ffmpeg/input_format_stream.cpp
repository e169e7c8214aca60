/*
 * Opens a media file through libavformat, probes it and sorts the streams that have a decoder into
 * a video list and an audio list. The constructor does this work once, and the accessors hand out
 * what it found. The stream pointers in both lists belong to the format context, so they are valid
 * only while this object lives.
 */
#include "media/ffmpeg/input_format_stream.hpp"

#include "media/ffmpeg/av_log_bridge.hpp"
#include "media/core/media_logger.hpp"

#include <fmt/format.h>

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace velmar::media {

namespace {

// Why a file did not open, as a user would put it.
std::string open_failure(int error) {
    if (error == AVERROR(ENOENT)) return "the file does not exist";
    if (error == AVERROR(EACCES)) return "the file cannot be read (no permission)";
    // A file cut short (an MP4 whose index was never written) or not a media file at all.
    if (error == AVERROR_INVALIDDATA) return "the file is incomplete or damaged, or not a media file";
    // Other codes take FFmpeg's own description; av_strerror fills in a generic text even for a
    // code it does not know.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof(text));
    return fmt::format("the file cannot be opened ({})", text);
}

}  // namespace

void InputFormatStream::Closer::operator()(AVFormatContext* context) const {
    avformat_close_input(&context);
    media_logger()->debug("Input Format Context Closed");
}

InputFormatStream::InputFormatStream(std::string_view path) {
    route_ffmpeg_log();
    const std::string file(path);
    AVFormatContext* raw = nullptr;
    // On failure avformat_open_input frees what it allocated and leaves `raw` null, so the throw
    // below has nothing to close.
    if (const int error = avformat_open_input(&raw, file.c_str(), nullptr, nullptr); error != 0) {
        const std::string message = fmt::format("{}: {}", std::filesystem::path(file).filename().string(), open_failure(error));
        media_logger()->error("Error in Opening Input Format Stream {}", message);
        throw std::runtime_error(message);
    }
    // Owned from here on: an exception later in the constructor still closes the file through
    // Closer.
    context_.reset(raw);
    // A failed probe is not fatal; the streams known so far are still listed.
    if (avformat_find_stream_info(raw, nullptr) < 0) media_logger()->warn("Input Stream Find Info Failed");
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        AVStream* stream = raw->streams[i];
        media_logger()->debug("Input Stream index {}  id  {}", stream->index, stream->id);
        const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        // Skipped streams make list positions differ from stream indexes: with video at 0, an
        // undecodable stream at 1 and audio at 2, audio_[0] has index 2.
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
