#pragma once
// A camera as a media source: a read loop pulls the camera's pictures while running, the one video
// stream converts them to RGBA from its own pool and keeps the newest five.
#include "capture/hal/video_capture.hpp"
#include "media/core/frame_pools.hpp"
#include "media/core/frame_queues.hpp"
#include "media/core/media_source.hpp"

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>

namespace velmar::vosk {

class CaptureVStream final : public media::IVideoStream {
public:
    // Opens the device (its answer is not needed: a device that failed to open delivers nothing),
    // installs the frame callback and starts it.
    explicit CaptureVStream(hal::IVideoCaptureDevice* device);
    ~CaptureVStream() override;

    std::int32_t index() const override { return 0; }
    // The oldest frame of the ring, or unavailable; never waits.
    media::VideoFrameResult next_frame() override;
    std::optional<std::uint64_t> frame_count() const override { return std::nullopt; }
    // The camera's negotiated size (the last one known once the source is gone).
    utils::ImgSize image_size() const override;
    std::optional<std::uint64_t> duration() const override { return std::nullopt; }
    std::optional<media::FrameRate> frame_rate() const override { return std::nullopt; }

    // Frame timestamps count from now.
    void restart_clock();
    // Stops the device and lets go of it; the source calls this before destroying the device.
    void detach();

private:
    void on_picture(const utils::ImgSize& size, const std::uint8_t* pixels, std::size_t pitch);

    mutable std::mutex device_mutex_;
    hal::IVideoCaptureDevice* device_;
    hal::CaptureFormat last_format_{};
    media::LockBuffer<media::VideoFrame> ring_{5};
    std::atomic<std::int64_t> start_time_{0};
    media::VideoFramePool pool_;
};

class CaptureDevice final : public media::IMediaSource {
public:
    explicit CaptureDevice(std::unique_ptr<hal::IVideoCaptureDevice> device);
    // Stops the device, which ends a read in progress, and waits for the read loop.
    ~CaptureDevice() override;

    std::uint32_t video_stream_count() const override { return 1; }
    std::uint32_t audio_stream_count() const override { return 0; }
    std::optional<media::VideoFrame> video_frame() override { return std::nullopt; }
    std::optional<media::AudioFrame> audio_frame() override { return std::nullopt; }
    media::SourceKinds kinds() const override { return {static_cast<std::int32_t>(media::SourceKind::live)}; }
    // Every state is accepted; each call restarts the timestamps at 0.
    bool set_state(const media::MediaState& state) override;
    media::MediaState state() const override { return state_; }
    std::shared_ptr<media::IVideoStream> video_stream(std::uint32_t) override { return stream_; }
    std::shared_ptr<media::IAudioStream> audio_stream(std::uint32_t) override { return nullptr; }

private:
    // Starts the read loop on a task of its own.
    void init_bg_process();
    void read_loop();

    std::unique_ptr<hal::IVideoCaptureDevice> device_;
    std::shared_ptr<CaptureVStream> stream_;
    std::atomic<media::MediaState> state_{media::MediaState::stopped};
    std::future<void> read_task_;
    std::atomic<bool> stop_{false};
    std::mutex wake_mutex_;
    std::condition_variable wake_;
};

}  // namespace velmar::vosk
