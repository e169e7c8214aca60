#pragma once
// A media file as a media source: running, paused and stopped, where stopping starts the file over
// with a new reader.
#include "media/core/frame_pools.hpp"
#include "media/core/media_source.hpp"
#include "utils/images/pixel_format.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace velmar::media {

class VideoReader;

// Throws what the reader throws for a file it cannot use.
std::unique_ptr<IMediaSource> create_media_source_from_file(std::string_view path, const utils::pixel::Format& format);

class VideoStreamWrap;
class AudioStreamWrap;

class VideoReaderWrap final : public IMediaSource {
public:
    using ReaderFactory = std::function<std::unique_ptr<VideoReader>(const std::shared_ptr<VideoFramePool>&,
                                                                     const std::shared_ptr<AudioFramePool>&)>;

    explicit VideoReaderWrap(ReaderFactory factory);
    ~VideoReaderWrap() override;

    std::uint32_t video_stream_count() const override;
    std::uint32_t audio_stream_count() const override;
    std::optional<VideoFrame> video_frame() override;
    std::optional<AudioFrame> audio_frame() override;
    SourceKinds kinds() const override { return {static_cast<std::int32_t>(SourceKind::live)}; }
    bool set_state(const MediaState& state) override;
    MediaState state() const override { return state_; }
    std::shared_ptr<IVideoStream> video_stream(std::uint32_t index) override;
    std::shared_ptr<IAudioStream> audio_stream(std::uint32_t index) override;

private:
    void enable_all(bool enabled);

    std::shared_ptr<VideoFramePool> video_pool_;
    std::shared_ptr<AudioFramePool> audio_pool_;
    ReaderFactory factory_;
    std::unique_ptr<VideoReader> reader_;
    std::atomic<MediaState> state_{MediaState::stopped};
    std::vector<std::shared_ptr<VideoStreamWrap>> video_;
    std::vector<std::shared_ptr<AudioStreamWrap>> audio_;
    std::mutex mutex_;
};

}  // namespace velmar::media
