#pragma once
// What a template's player always plays: a placeholder that passes everything on to the source it
// currently holds, and the white fill source held while there is no usable one.
#include "media/core/frame_pools.hpp"
#include "media/core/media_source.hpp"

#include <atomic>
#include <cstdint>
#include <memory>

namespace velmar::interf_2D::impl {

// The player's workers read through it while it plays; the held source is changed only while no
// player uses the placeholder.
class HolderSourceTemplate final : public media::IMediaSource {
public:
    void set_source(std::shared_ptr<media::IMediaSource> source) { held_ = std::move(source); }
    const std::shared_ptr<media::IMediaSource>& held() const { return held_; }

    std::uint32_t video_stream_count() const override { return held_->video_stream_count(); }
    std::uint32_t audio_stream_count() const override { return held_->audio_stream_count(); }
    std::optional<media::VideoFrame> video_frame() override { return held_->video_frame(); }
    std::optional<media::AudioFrame> audio_frame() override { return held_->audio_frame(); }
    media::SourceKinds kinds() const override { return held_->kinds(); }
    bool set_state(const media::MediaState& state) override { return held_->set_state(state); }
    media::MediaState state() const override { return held_->state(); }
    std::shared_ptr<media::IVideoStream> video_stream(std::uint32_t index) override {
        return held_->video_stream(index);
    }
    std::shared_ptr<media::IAudioStream> audio_stream(std::uint32_t index) override {
        return held_->audio_stream(index);
    }

private:
    std::shared_ptr<media::IMediaSource> held_;
};

// Opaque white 1920x1080 RGBA pictures stamped with a clock that restarts on every play.
class VStream final : public media::IVideoStream {
public:
    static constexpr std::uint64_t width = 1920;
    static constexpr std::uint64_t height = 1080;
    static constexpr std::uint32_t fill_value = 0xFFFFFFFFu;

    VStream();
    std::int32_t index() const override { return 1; }
    media::VideoFrameResult next_frame() override;
    std::optional<std::uint64_t> frame_count() const override { return std::nullopt; }
    utils::ImgSize image_size() const override { return {width, height}; }
    std::optional<std::uint64_t> duration() const override { return std::nullopt; }
    std::optional<media::FrameRate> frame_rate() const override { return std::nullopt; }

    // 0 play, 1 pause, 2 stop; other values change nothing.
    void set_state(std::int32_t state);
    std::int32_t state() const { return state_; }

private:
    // Written by the player's control calls while its workers read them: each value whole.
    std::atomic<std::int32_t> state_{2};
    std::atomic<std::int64_t> start_ns_;
    std::atomic<std::int64_t> pause_ns_{0};
    media::VideoFramePool pool_;
};

class FillMSourceTemplate final : public media::IMediaSource {
public:
    std::uint32_t video_stream_count() const override { return 1; }
    std::uint32_t audio_stream_count() const override { return 0; }
    std::optional<media::VideoFrame> video_frame() override { return std::nullopt; }
    std::optional<media::AudioFrame> audio_frame() override { return std::nullopt; }
    media::SourceKinds kinds() const override { return {static_cast<std::int32_t>(media::SourceKind::live)}; }
    // Always true.
    bool set_state(const media::MediaState& state) override;
    media::MediaState state() const override;
    // The one stream, whatever the index.
    std::shared_ptr<media::IVideoStream> video_stream(std::uint32_t) override { return stream_; }
    std::shared_ptr<media::IAudioStream> audio_stream(std::uint32_t) override { return nullptr; }

private:
    std::shared_ptr<VStream> stream_ = std::make_shared<VStream>();
};

}  // namespace velmar::interf_2D::impl
