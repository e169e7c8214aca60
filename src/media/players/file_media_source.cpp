#include "media/players/file_media_source.hpp"

#include "media/ffmpeg/video_reader.hpp"
#include "media/core/media_logger.hpp"

#include <stdexcept>
#include <string>

namespace velmar::media {

// The stream state both stream kinds share: the reader they call into and whether they deliver.
struct StreamCore {
    std::uint32_t index = 0;
    bool enabled = false;
    VideoReader* reader = nullptr;
    std::mutex mutex;

    void set_enabled(bool on) {
        std::lock_guard lock(mutex);
        enabled = on;
    }
    template <class F>
    auto locked(F f) {
        std::lock_guard lock(mutex);
        return f();
    }
};

class VideoStreamWrap final : public IVideoStream {
public:
    explicit VideoStreamWrap(VideoReader* reader) { core.reader = reader; }

    std::int32_t index() const override { return static_cast<std::int32_t>(core.index); }
    VideoFrameResult next_frame() override {
        std::lock_guard lock(core.mutex);
        if (!core.enabled) return {FrameStatus::unavailable, std::nullopt};
        auto frame = core.reader->next_video_frame();
        if (!frame) return {FrameStatus::ended, std::nullopt};
        return {FrameStatus::ready, std::move(frame)};
    }
    std::optional<std::uint64_t> frame_count() const override { return core.locked([&] { return core.reader->frame_count(); }); }
    utils::ImgSize image_size() const override { return core.locked([&] { return core.reader->image_size(); }); }
    std::optional<std::uint64_t> duration() const override { return core.locked([&] { return core.reader->duration(); }); }
    std::optional<FrameRate> frame_rate() const override { return core.locked([&] { return core.reader->frame_rate(); }); }

    mutable StreamCore core;
};

class AudioStreamWrap final : public IAudioStream {
public:
    AudioStreamWrap(std::uint32_t index, VideoReader* reader) {
        core.index = index;
        core.reader = reader;
    }

    std::int32_t index() const override { return static_cast<std::int32_t>(core.index); }
    AudioFrameResult next_frame() override {
        std::lock_guard lock(core.mutex);
        if (!core.enabled) return {FrameStatus::unavailable, std::nullopt};
        auto frame = core.reader->next_audio_frame(core.index);
        if (!frame) return {FrameStatus::ended, std::nullopt};
        return {FrameStatus::ready, std::move(frame)};
    }
    AudioFormat audio_format() const override { return core.locked([&] { return core.reader->audio_format(core.index); }); }
    std::uint64_t samples_per_frame() const override {
        return core.locked([&] { return core.reader->samples_per_frame(core.index); });
    }
    std::uint64_t sample_rate() const override { return core.locked([&] { return core.reader->sample_rate(core.index); }); }

    mutable StreamCore core;
};

std::unique_ptr<IMediaSource> create_media_source_from_file(std::string_view path, const utils::pixel::Format& format) {
    VideoReaderWrap::ReaderFactory factory = [path = std::string(path), format](const auto& video, const auto& audio) {
        return std::make_unique<VideoReader>(video, audio, path, format);
    };
    return std::make_unique<VideoReaderWrap>(std::move(factory));
}

VideoReaderWrap::VideoReaderWrap(ReaderFactory factory)
    : video_pool_(std::make_shared<VideoFramePool>()),
      audio_pool_(std::make_shared<AudioFramePool>()),
      factory_(std::move(factory)),
      reader_(factory_(video_pool_, audio_pool_)) {
    video_.push_back(std::make_shared<VideoStreamWrap>(reader_.get()));
    for (std::uint32_t i = 0; i < reader_->audio_stream_count(); ++i)
        audio_.push_back(std::make_shared<AudioStreamWrap>(i, reader_.get()));
}

VideoReaderWrap::~VideoReaderWrap() = default;

std::uint32_t VideoReaderWrap::video_stream_count() const { return static_cast<std::uint32_t>(video_.size()); }

std::uint32_t VideoReaderWrap::audio_stream_count() const { return reader_->audio_stream_count(); }

std::optional<VideoFrame> VideoReaderWrap::video_frame() {
    auto result = video_stream(0)->next_frame();
    if (result.status != FrameStatus::ready) return std::nullopt;
    return std::move(result.frame);
}

std::optional<AudioFrame> VideoReaderWrap::audio_frame() {
    auto result = audio_stream(0)->next_frame();
    if (result.status != FrameStatus::ready) return std::nullopt;
    return std::move(result.frame);
}

std::shared_ptr<IVideoStream> VideoReaderWrap::video_stream(std::uint32_t index) { return video_.at(index); }

std::shared_ptr<IAudioStream> VideoReaderWrap::audio_stream(std::uint32_t index) { return audio_.at(index); }

void VideoReaderWrap::enable_all(bool enabled) {
    for (auto& s : video_) s->core.set_enabled(enabled);
    for (auto& s : audio_) s->core.set_enabled(enabled);
}

bool VideoReaderWrap::set_state(const MediaState& requested) {
    std::lock_guard lock(mutex_);
    const MediaState current = state_;
    if (requested == current) {
        media_logger()->debug("Source State Same");
        return true;
    }
    if (requested == MediaState::stopped && (current == MediaState::running || current == MediaState::paused)) {
        std::vector<std::unique_lock<std::mutex>> held;
        for (auto& s : video_) held.emplace_back(s->core.mutex);
        for (auto& s : audio_) held.emplace_back(s->core.mutex);
        std::unique_ptr<VideoReader> fresh;
        try {
            // Made before the old one goes, so a file that vanished leaves the streams on a live
            // reader (disabled, and ended once enabled at the old reader's end).
            fresh = factory_(video_pool_, audio_pool_);
        } catch (...) {
            for (auto& s : video_) s->core.enabled = false;
            for (auto& s : audio_) s->core.enabled = false;
            held.clear();
            state_ = MediaState::stopped;
            throw;
        }
        reader_ = std::move(fresh);
        media_logger()->debug("Reader Reset");
        for (auto& s : video_) {
            s->core.reader = reader_.get();
            s->core.enabled = false;
        }
        for (auto& s : audio_) {
            s->core.reader = reader_.get();
            s->core.enabled = false;
        }
    } else if (requested == MediaState::paused) {
        enable_all(false);
    } else if (requested == MediaState::running) {
        enable_all(true);
    }
    state_ = requested;
    return true;
}

}  // namespace velmar::media
