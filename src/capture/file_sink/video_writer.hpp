#pragma once
// One recording file: an H.264 video stream and AAC audio streams over the sink writer.
#include "media/core/media_types.hpp"
#include "platform/mf/sink_writer.hpp"
#include "utils/images/image.hpp"

#include <gsl/span>
#include <memory>
#include <string_view>
#include <vector>

namespace velmar::vosk::win {

class VideoWriter {
public:
    // Audio formats must be float stereo planar or 16-bit stereo interleaved. Throws std::runtime_error "Error in AInfos"
    // (or "Error in AInfos Excecption") when an audio stream cannot be added. A file that cannot be
    // made leaves the writer without a sink writer: video writes then answer false and audio
    // writes are dropped.
    VideoWriter(std::string_view path, const media::VideoInfo& video, const std::vector<media::AudioInfo>& audio);
    // Flushes every stream and finalizes the file.
    ~VideoWriter();

    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    bool has_sink_writer() const { return writer_ != nullptr; }

    // `swap_red_blue` trades bytes 0 and 2 of every pixel on the way (the image stays as it is).
    // Throws std::out_of_range for an index without a stream; false when a step fails.
    bool write_video(const utils::Image& image, std::uint64_t timestamp, std::uint32_t index, bool swap_red_blue);
    // Samples in the stream's format. Throws std::out_of_range for an index without a stream and
    // mf::HrError when a step fails.
    void write_audio(gsl::span<const std::uint8_t> pcm, std::uint64_t samples, std::uint64_t timestamp,
                     std::uint32_t index);

private:
    media::VideoInfo video_;
    std::vector<media::AudioInfo> audio_;
    std::vector<mf::DWORD> video_streams_;
    std::vector<mf::DWORD> audio_streams_;
    std::unique_ptr<mf::IMFSinkWriter> writer_;
    std::shared_ptr<mf::MemoryBuffer> video_buffer_;  // reused while frames keep their size
    std::shared_ptr<mf::MemoryBuffer> audio_buffer_;  // reused while it is large enough
};

}  // namespace velmar::vosk::win
