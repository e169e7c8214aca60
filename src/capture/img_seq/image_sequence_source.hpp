#pragma once
// A recorded image sequence played as a live video source: each group plays forward one frame per
// request and then holds its last image; a mouse event or the Right arrow key moves to the next
// group, so each group is one step of a presentation.
#include "capture/img_seq/sequence_file.hpp"
#include "media/core/frame_pools.hpp"
#include "media/core/media_input.hpp"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

namespace velmar::img_seq {

// One playback: the open sequence, the group playing and the image shown.
class FrameDisposer {
public:
    // Opens the sequence (throws as SequenceSource does) and makes its first image current.
    explicit FrameDisposer(const std::filesystem::path& path);

    // The current image copied into a frame from `pool` (none while there is no image); the
    // group's next image then becomes current.
    std::optional<media::VideoFrame> take_frame(media::VideoFramePool& pool);
    // The next group plays; the current image stays until the next request.
    void next_group();
    utils::ImgSize image_size() const;

private:
    void advance();

    mutable std::mutex mutex_;
    std::filesystem::path path_;
    SequenceSource source_;
    std::shared_ptr<ISequenceSource::IBuffer> group_;
    std::uint64_t value_ = 0;
    utils::Image image_{{0, 0}, utils::pixel::RGBA8};
};

class VStream final : public media::IVideoStream, public m_inter::Iinput {
public:
    using Factory = std::function<std::shared_ptr<FrameDisposer>()>;

    explicit VStream(Factory factory);
    ~VStream() override;

    std::int32_t index() const override { return 0; }
    media::VideoFrameResult next_frame() override;
    std::optional<std::uint64_t> frame_count() const override { return std::nullopt; }
    // The current image's size; 10 × 10 while stopped.
    utils::ImgSize image_size() const override;
    std::optional<std::uint64_t> duration() const override { return std::nullopt; }
    std::optional<media::FrameRate> frame_rate() const override { return std::nullopt; }

    bool mouse_click(std::uint32_t button, media::ScreenPoint position) override;
    bool key_press(input::Key_code key) override;
    void set_response_time(std::chrono::milliseconds) override {}
    std::chrono::milliseconds response_time() const override { return std::chrono::milliseconds(10); }

    // Opens the sequence again from its start (throws as SequenceSource does).
    void play();
    void stop();

private:
    std::shared_ptr<FrameDisposer> disposer() const;
    bool next_group();

    Factory factory_;
    mutable std::mutex disposer_mutex_;
    std::shared_ptr<FrameDisposer> disposer_;
    std::atomic<std::int64_t> start_us_{0};
    media::VideoFramePool pool_;
};

class MSource final : public m_inter::IMediaSource {
public:
    explicit MSource(std::shared_ptr<VStream> stream) : stream_(std::move(stream)) {}

    std::uint32_t video_stream_count() const override { return 1; }
    std::uint32_t audio_stream_count() const override { return 0; }
    std::optional<media::VideoFrame> video_frame() override;
    std::optional<media::AudioFrame> audio_frame() override { return std::nullopt; }
    media::SourceKinds kinds() const override { return {static_cast<std::int32_t>(media::SourceKind::live)}; }
    // Playing opens the file again from its start (also after a pause); its errors are thrown
    // and the state is then left as it was.
    bool set_state(const media::MediaState& state) override;
    media::MediaState state() const override { return state_; }
    std::shared_ptr<media::IVideoStream> video_stream(std::uint32_t index) override;
    std::shared_ptr<media::IAudioStream> audio_stream(std::uint32_t) override { return nullptr; }
    std::optional<m_inter::Iinput*> input() override { return stream_.get(); }
    std::optional<const m_inter::Iinput*> input() const override { return stream_.get(); }

private:
    std::shared_ptr<VStream> stream_;
    std::atomic<media::MediaState> state_{media::MediaState::stopped};
};

// Does not touch the file; a missing or unreadable one shows at the first play.
std::shared_ptr<MSource> make_image_sequence_source(const std::filesystem::path& path);

}  // namespace velmar::img_seq
