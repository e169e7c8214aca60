#pragma once
// The "Video Recorder" of a camera pipe: its frames go to the first video sink of a streamer
// that writes them into a file sink.
#include "backend/system/pipe_filter.hpp"
#include "capture/recording/video_write_sink.hpp"
#include "media/core/media_types.hpp"

#include <memory>
#include <string>
#include <vector>

namespace velmar::vosk {

// The file sink a recorder was made for.
struct RecordingConfig {
    std::string url;
    media::VideoInfo video;
    std::vector<media::AudioInfo> audio;
};

inline constexpr const char* record_filter_name = "Video Recorder";

class RecordFilter final : public backend::VideoWriteSink, public backend::IPipeFilter {
public:
    // Records at the video description's dimension, the picture fitted inside it with bars.
    // std::out_of_range for a streamer without a video sink.
    RecordFilter(const std::shared_ptr<media::IMediaStreamer>& streamer, RecordingConfig config);

    // Frames go to the streamer's sink only while the streamer lives: its owner may let it go
    // while the filter stays in the pipe. While it is stopped nothing is read back, and the
    // frames' memory is given back until the next start.
    void write_texture(const std::shared_ptr<backend::Texture>& texture) override;
    // For checks: whether it holds read-back textures and pooled images.
    bool holds_frames() const { return handoff_.transfer != nullptr; }

    const RecordingConfig& config() const { return config_; }
    // None once the streamer's owner has let it go.
    std::shared_ptr<media::IMediaStreamer> streamer() const { return streamer_.lock(); }

private:
    RecordingConfig config_;
    std::weak_ptr<media::IMediaStreamer> streamer_;
};

}  // namespace velmar::vosk
