#pragma once
// Window capture through GDI copies of the client area, used when graphics capture is switched
// off. Never reports the window's closing; is_open follows the window's existence.
#include "capture/screen/screen_interfaces.hpp"
#include "media/core/frame_pools.hpp"
#include "platform/capture/types.hpp"

namespace velmar::screen {

// The raw copy: rows bottom-up, bytes B, G, R, A (alpha 255); 0 × 0 when a step fails.
utils::Image capture_window_dc(capture::HWND window);

class ScreenCaptureWrapper_dc final : public IScreenCapture {
public:
    explicit ScreenCaptureWrapper_dc(capture::HWND window) : window_(window) {}
    utils::ImgSize size() override;
    // A fresh copy as top-down RGBA8 with alpha 255; none when it cannot be had.
    media::ResourcePtr<utils::Image> grab_frame() override;
    void start() override {}
    void stop() override {}
    bool is_started() const override { return true; }

private:
    capture::HWND window_;
    capture::HWND capture_window_ = 0;
    media::VideoFramePool pool_;
};

class ScreenWrapper_dc final : public IScreen {
public:
    explicit ScreenWrapper_dc(capture::HWND window);

    utils::ImgSize size() override { return capture_->size(); }
    void set_dim_change_callback(DimChangeCallback callback) override;
    void set_close_callback(std::function<void()> callback) override;
    bool is_open() const override;
    bool is_closed() const override { return !is_open(); }
    bool mouse_click(bool right_button, media::ScreenPoint position) override;
    bool key_press(input::Key_code key) override;
    std::chrono::milliseconds response_time() const override { return response_time_; }
    void set_response_time(std::chrono::milliseconds time) override { response_time_ = time; }
    // At most 299 characters of the title.
    std::string name() const override;
    std::shared_ptr<IScreenCapture> capture() override { return capture_; }

private:
    std::shared_ptr<ScreenCaptureWrapper_dc> capture_;
    capture::HWND window_;
    std::chrono::milliseconds response_time_{25};
};

}  // namespace velmar::screen
