#pragma once
// A monitor or a window as a live media source: a receive task grabs a frame every 30 ms into a
// queue of five, frames are stamped from the moment playing started, and clicks and keys reach
// the captured window through the source's input target.
#include "capture/screen/screens.hpp"
#include "media/core/frame_pools.hpp"
#include "media/core/frame_queues.hpp"
#include "media/core/media_input.hpp"

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>

namespace velmar::screen {

class ThreadFrameReceive {
public:
    using FrameFunction = std::function<media::ResourcePtr<utils::Image>()>;

    // Starts the receive task at once.
    explicit ThreadFrameReceive(FrameFunction frame_function);
    // Stops the task and waits for it.
    ~ThreadFrameReceive();

    // The oldest payload (empty ones too), or an empty one when none is queued.
    media::ResourcePtr<utils::Image> pop();

private:
    void receive_loop();

    media::LockBuffer<media::ResourcePtr<utils::Image>> queue_{5};
    FrameFunction frame_function_;
    std::mutex stop_mutex_;
    std::condition_variable stop_wake_;
    bool stop_ = false;
    std::future<void> task_;
};

class VideoSourceStream final : public media::IVideoStream {
public:
    using SizeFunction = std::function<utils::ImgSize()>;
    using TimeFunction = std::function<std::int64_t()>;  // steady-clock microseconds

    VideoSourceStream(SizeFunction size, TimeFunction time);
    ~VideoSourceStream() override;

    std::int32_t index() const override { return 0; }
    media::VideoFrameResult next_frame() override;
    std::optional<std::uint64_t> frame_count() const override { return std::nullopt; }
    utils::ImgSize image_size() const override { return size_(); }
    std::optional<std::uint64_t> duration() const override { return std::nullopt; }
    std::optional<media::FrameRate> frame_rate() const override { return std::nullopt; }

    void set_capture(std::shared_ptr<IScreenCapture> capture);
    // With n > 0 only one grab in n + 1 takes a new image; the others repeat the last one.
    void set_frame_skip(std::uint32_t n) { skip_ = n; }

private:
    media::ResourcePtr<utils::Image> grab();

    SizeFunction size_;
    TimeFunction time_;
    std::atomic<std::uint32_t> skip_{0};
    std::uint32_t countdown_ = 0;
    utils::Image last_image_{utils::ImgSize{100, 100}, utils::pixel::RGBA8};
    mutable std::mutex capture_mutex_;
    std::shared_ptr<IScreenCapture> capture_;
    media::VideoFramePool pool_;
    std::unique_ptr<ThreadFrameReceive> receiver_;  // last: its task uses the members above
};

class Iinput final : public m_inter::Iinput {
public:
    explicit Iinput(IScreen* screen) : screen_(screen) {}
    // Button code 1 is the right button, every other code the left one.
    bool mouse_click(std::uint32_t button, media::ScreenPoint position) override {
        return screen_->mouse_click(button == 1, position);
    }
    bool key_press(input::Key_code key) override { return screen_->key_press(key); }
    void set_response_time(std::chrono::milliseconds time) override { screen_->set_response_time(time); }
    std::chrono::milliseconds response_time() const override { return screen_->response_time(); }

private:
    IScreen* screen_;
};

class WinSource final : public m_inter::IMediaSource {
public:
    // Throw std::runtime_error "Screen Window Not Present" when the screen cannot be opened.
    WinSource(const Monitor& monitor, std::uint32_t frame_skip);
    WinSource(const Window_pms& window, bool dx_capture, std::uint32_t frame_skip);
    ~WinSource() override;

    std::uint32_t video_stream_count() const override { return 1; }
    std::uint32_t audio_stream_count() const override { return 0; }
    std::optional<media::VideoFrame> video_frame() override { return std::nullopt; }
    std::optional<media::AudioFrame> audio_frame() override { return std::nullopt; }
    media::SourceKinds kinds() const override { return {static_cast<std::int32_t>(media::SourceKind::live)}; }
    // False once the captured window has closed.
    bool set_state(const media::MediaState& state) override;
    media::MediaState state() const override { return state_; }
    std::shared_ptr<media::IVideoStream> video_stream(std::uint32_t) override { return stream_; }
    std::shared_ptr<media::IAudioStream> audio_stream(std::uint32_t) override { return nullptr; }
    std::optional<m_inter::Iinput*> input() override;
    std::optional<const m_inter::Iinput*> input() const override;
    bool closed() const override { return closed_; }

private:
    void init(std::unique_ptr<IScreen> screen, std::string name, std::uint32_t frame_skip);
    void on_close();

    std::shared_ptr<IScreen> screen_;  // the source's alone; the stream only looks at it
    std::string name_;                 // the window's title or the monitor's name
    std::unique_ptr<Iinput> input_;
    std::shared_ptr<VideoSourceStream> stream_;
    std::mutex state_mutex_;
    std::atomic<media::MediaState> state_{media::MediaState::stopped};
    std::shared_ptr<std::atomic<std::int64_t>> time_base_ = std::make_shared<std::atomic<std::int64_t>>(0);
    std::atomic<bool> closed_{false};
    bool capturing_ = false;  // the stream holds a started capture; under state_mutex_
};

std::shared_ptr<WinSource> create_monitor_source(const Monitor& monitor, std::uint32_t frame_skip);
std::shared_ptr<WinSource> create_window_source(const Window_pms& window, bool dx_capture, std::uint32_t frame_skip);
std::vector<Monitor> list_monitor_sources();
std::vector<Window_pms> list_window_sources();

}  // namespace velmar::screen
