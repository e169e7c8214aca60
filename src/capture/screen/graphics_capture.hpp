#pragma once
// Capture of a monitor or a window through a capture session: frames arrive on the frame pool's
// worker, are copied into RGBA8 images and wait in a queue of at most three.
#include "capture/screen/screen_interfaces.hpp"
#include "media/core/frame_pools.hpp"
#include "platform/capture/graphics_capture.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace velmar::screen {

// Throw std::runtime_error "Monitor Handle NULL" / "Window Handle NULL" for a null handle, and
// capture::hresult_error for one that names nothing.
std::shared_ptr<capture::GraphicsCaptureItem> create_monitor_item(capture::HMONITOR monitor);
std::shared_ptr<capture::GraphicsCaptureItem> create_window_item(capture::HWND window);

class DXCapture2 {
public:
    // Throws capture::hresult_error when the pool or the session cannot be made.
    explicit DXCapture2(std::shared_ptr<capture::GraphicsCaptureItem> item);
    ~DXCapture2();

    void start_session();
    // Closes the session and the pool; a later start_session acts on the closed session.
    void close_session();
    // The oldest queued frame, or none.
    media::ResourcePtr<utils::Image> take_frame();
    utils::ImgSize item_size() const;
    void set_closed_callback(std::function<void()> callback);

private:
    void on_frame(capture::Direct3D11CaptureFramePool& pool);
    void make_pool_and_session();
    // Re-creates pool and session at the item's new size, capturing again if it was.
    void reinitiate_frame_pool();

    media::VideoFramePool pool_;  // frames are copied once, from the grab into its buffers
    std::mutex queue_lock_;
    std::deque<media::ResourcePtr<utils::Image>> frame_queue_;
    std::shared_ptr<capture::GraphicsCaptureItem> item_;
    std::mutex session_lock_;  // guards pool, session, sizes, started and closing
    std::shared_ptr<capture::Direct3D11CaptureFramePool> frame_pool_;
    std::shared_ptr<capture::GraphicsCaptureSession> capture_session_;
    // The pool a resize replaced, closed from its own worker: kept until that worker can be
    // waited for from another thread (the next resize, or the end).
    std::shared_ptr<capture::Direct3D11CaptureFramePool> retired_pool_;
    std::shared_ptr<capture::GraphicsCaptureSession> retired_session_;
    bool closing_ = false;  // close_session has begun: a resize no longer makes a new pool
    std::mutex callback_lock_;
    std::function<void()> closed_callback_;
    capture::SizeInt32 last_size_;
    bool started_ = false;
};

class WinCaptureDX final : public IScreenCapture {
public:
    explicit WinCaptureDX(std::unique_ptr<DXCapture2> capturer) : capturer_(std::move(capturer)) {}
    ~WinCaptureDX() override;

    utils::ImgSize size() override;
    media::ResourcePtr<utils::Image> grab_frame() override;
    void start() override;
    void stop() override;
    bool is_started() const override { return started_; }

    // Forwarded to the capturer while there is one.
    void set_closed_callback(std::function<void()> callback);
    // Lets the capturer go (the window closed); every call afterwards finds none. A call under way
    // finishes on the old capturer first.
    void drop_capturer();

private:
    mutable std::mutex lock_;
    std::unique_ptr<DXCapture2> capturer_;
    bool started_ = false;
};

}  // namespace velmar::screen
