#include "capture/screen/win_source.hpp"

#include "capture/screen/screen_logger.hpp"
#include "media/core/media_clock.hpp"

#include <chrono>
#include <cstring>

namespace velmar::screen {

namespace {

constexpr auto receive_period = std::chrono::milliseconds(30);

void log_grab_failure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        screen_logger()->error("Screen Grab Failed {}", e.what());
    } catch (...) {
        screen_logger()->error("Screen Grab Failed");
    }
}

}  // namespace

ThreadFrameReceive::ThreadFrameReceive(FrameFunction frame_function) : frame_function_(std::move(frame_function)) {
    task_ = std::async(std::launch::async, [this] { receive_loop(); });
}

ThreadFrameReceive::~ThreadFrameReceive() {
    {
        std::lock_guard lock(stop_mutex_);
        stop_ = true;
    }
    stop_wake_.notify_all();
    task_.wait();
}

void ThreadFrameReceive::receive_loop() {
    bool failing = false;  // the last grab threw: reported once, until one succeeds again
    for (;;) {
        const auto started = std::chrono::steady_clock::now();
        std::exception_ptr failure;
        queue_.acquire();
        try {
            queue_.buffer.push_back(frame_function_());
        } catch (...) {
            failure = std::current_exception();
        }
        queue_.release();
        // No frame this time; the next grab may succeed, so grabbing goes on, and a run of
        // failures is reported once.
        if (failure && !failing) log_grab_failure(failure);
        failing = failure != nullptr;
        std::unique_lock lock(stop_mutex_);
        if (stop_wake_.wait_until(lock, started + receive_period, [this] { return stop_; })) return;
    }
}

media::ResourcePtr<utils::Image> ThreadFrameReceive::pop() {
    queue_.acquire();
    media::ResourcePtr<utils::Image> payload;
    if (!queue_.buffer.empty()) {
        payload = std::move(queue_.buffer.front());
        queue_.buffer.pop_front();
    }
    queue_.release();
    return payload;
}

VideoSourceStream::VideoSourceStream(SizeFunction size, TimeFunction time)
    : size_(std::move(size)), time_(std::move(time)), receiver_(std::make_unique<ThreadFrameReceive>([this] { return grab(); })) {}

VideoSourceStream::~VideoSourceStream() { receiver_.reset(); }

void VideoSourceStream::set_capture(std::shared_ptr<IScreenCapture> capture) {
    std::shared_ptr<IScreenCapture> old;
    {
        std::lock_guard lock(capture_mutex_);
        old = std::move(capture_);
        capture_ = std::move(capture);
    }
}

media::ResourcePtr<utils::Image> VideoSourceStream::grab() {
    // A reference of the grab's own: dropping the capture meanwhile cannot destroy it under us.
    std::shared_ptr<IScreenCapture> capture;
    {
        std::lock_guard lock(capture_mutex_);
        capture = capture_;
    }
    if (!capture) return {};
    const std::uint32_t skip = skip_;
    if (skip == 0) {
        // The capture's own pooled frame goes on as it is.
        auto fresh = capture->grab_frame();
        if (!fresh || fresh->meta.size.width == 0 || fresh->meta.size.height == 0) return {};
        return fresh;
    }
    if (countdown_ > 0) {
        --countdown_;
    } else {
        countdown_ = skip;
        auto fresh = capture->grab_frame();
        last_image_ = fresh ? *fresh : screen::empty_image();
    }
    // Repeated pictures are copies: whoever takes a frame may change it.
    if (last_image_.meta.size.width == 0 || last_image_.meta.size.height == 0) return {};
    auto buffer = pool_.get_frame(last_image_.meta);
    std::memcpy(buffer->data.data(), last_image_.data.data(), std::min(buffer->data.size(), last_image_.data.size()));
    return buffer;
}

media::VideoFrameResult VideoSourceStream::next_frame() {
    {
        std::lock_guard lock(capture_mutex_);
        if (!capture_) return {media::FrameStatus::unavailable, std::nullopt};
    }
    auto payload = receiver_->pop();
    if (!payload) return {media::FrameStatus::unavailable, std::nullopt};
    media::VideoFrame frame;
    const auto now = static_cast<std::int64_t>(media::MediaClock::now_us());
    frame.meta.timestamp = static_cast<std::uint64_t>(now - time_());
    frame.meta.format = payload->meta.format;
    frame.payload = std::move(payload);
    return {media::FrameStatus::ready, std::move(frame)};
}

WinSource::WinSource(const Monitor& monitor, std::uint32_t frame_skip) {
    init(open_monitor_screen(monitor), monitor.name, frame_skip);
}

WinSource::WinSource(const Window_pms& window, bool dx_capture, std::uint32_t frame_skip) {
    init(open_window_screen(window.title, dx_capture), window.title, frame_skip);
}

void WinSource::init(std::unique_ptr<IScreen> screen, std::string name, std::uint32_t frame_skip) {
    if (!screen) throw std::runtime_error("Screen Window Not Present");
    screen_ = std::move(screen);
    name_ = std::move(name);
    input_ = std::make_unique<Iinput>(screen_.get());
    std::weak_ptr<IScreen> weak = screen_;
    stream_ = std::make_shared<VideoSourceStream>(
        [weak]() -> utils::ImgSize {
            auto screen = weak.lock();
            return screen && screen->is_open() ? screen->size() : utils::ImgSize{0, 0};
        },
        [time_base = time_base_] { return time_base->load(); });
    screen_->set_close_callback([this] { on_close(); });
    stream_->set_frame_skip(frame_skip);
}

WinSource::~WinSource() {
    screen_->set_close_callback(nullptr);
    stream_.reset();
    input_.reset();
    screen_.reset();
}

void WinSource::on_close() {
    std::lock_guard lock(state_mutex_);
    if (!closed_) {
        state_ = media::MediaState::stopped;
        stream_->set_capture(nullptr);
        capturing_ = false;
        // Its surface keeps the last picture: the log and the source's tile say why.
        screen_logger()->warn("Captured Window Closed {}", name_);
    }
    closed_ = true;
}

bool WinSource::set_state(const media::MediaState& state) {
    std::lock_guard lock(state_mutex_);
    if (closed_) return false;
    // Playing needs a capture: also after stopped -> paused, which takes none.
    if (state == media::MediaState::running && !capturing_) {
        time_base_->store(static_cast<std::int64_t>(media::MediaClock::now_us()));
        if (auto capture = screen_->capture()) {
            capture->start();
            stream_->set_capture(std::move(capture));
            capturing_ = true;
        }
    }
    state_ = state;
    if (state == media::MediaState::stopped) {
        stream_->set_capture(nullptr);
        capturing_ = false;
    }
    return true;
}

std::optional<m_inter::Iinput*> WinSource::input() {
    if (closed_) return std::nullopt;
    return input_.get();
}

std::optional<const m_inter::Iinput*> WinSource::input() const {
    if (closed_) return std::nullopt;
    return input_.get();
}

std::shared_ptr<WinSource> create_monitor_source(const Monitor& monitor, std::uint32_t frame_skip) {
    for (const auto& m : list_monitors())
        if (m.name == monitor.name) return std::make_shared<WinSource>(m, frame_skip);
    return nullptr;
}

std::shared_ptr<WinSource> create_window_source(const Window_pms& window, bool dx_capture, std::uint32_t frame_skip) {
    for (const auto& w : list_windows())
        if (w.title == window.title) return std::make_shared<WinSource>(w, dx_capture, frame_skip);
    return nullptr;
}

std::vector<Monitor> list_monitor_sources() { return list_monitors(); }
std::vector<Window_pms> list_window_sources() { return list_windows(); }

}  // namespace velmar::screen
