#pragma once
// Monitors and top-level windows: their lists, and the screens that capture them again by name.
#include "capture/screen/graphics_capture.hpp"
#include "capture/screen/screen_interfaces.hpp"
#include "platform/capture/types.hpp"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace velmar::screen {

struct Monitor {
    std::string name;
    utils::ImgSize size;
};

struct Window_pms {
    std::string title;
    utils::ImgSize size;
};

// "Display 0", "Display 1", … in the system's order, with their rectangles' sizes.
std::vector<Monitor> list_monitors();
// Visible top-level windows with a title, other than "Program Manager", topmost first.
std::vector<Window_pms> list_windows();

// Null when no monitor has that name now (no message).
std::unique_ptr<IScreen> open_monitor_screen(const Monitor& monitor);
// The first window with that title: graphics capture when `dx_capture`, else GDI copies. Null
// (with an error line) when there is none or capture cannot start.
std::unique_ptr<IScreen> open_window_screen(const std::string& title, bool dx_capture);

std::unique_ptr<IScreen> make_window_screen(capture::HWND window, bool dx_capture);
std::unique_ptr<IScreen> make_monitor_screen(capture::HMONITOR monitor, std::string name);

class MonitorScreenDX final : public IScreen {
public:
    MonitorScreenDX(capture::HMONITOR monitor, std::string name) : monitor_(monitor), name_(std::move(name)) {}

    utils::ImgSize size() override;
    void set_dim_change_callback(DimChangeCallback) override {}
    void set_close_callback(std::function<void()>) override {}
    bool is_open() const override { return true; }
    bool is_closed() const override { return false; }
    bool mouse_click(bool, media::ScreenPoint) override { return false; }
    bool key_press(input::Key_code) override { return false; }
    std::chrono::milliseconds response_time() const override { return std::chrono::milliseconds(25); }
    void set_response_time(std::chrono::milliseconds) override {}
    std::string name() const override { return name_; }
    // A new capture over a new session each time.
    std::shared_ptr<IScreenCapture> capture() override;

private:
    capture::HMONITOR monitor_;
    std::string name_;
};

class WinScreenDX final : public IScreen {
public:
    // Throws what making the capture session throws.
    explicit WinScreenDX(capture::HWND window);
    ~WinScreenDX() override;

    // {0, 0} once closed; a failing size query closes the screen.
    utils::ImgSize size() override;
    void set_dim_change_callback(DimChangeCallback) override {}
    void set_close_callback(std::function<void()> callback) override;
    bool is_open() const override { return open_; }
    bool is_closed() const override { return !open_; }
    bool mouse_click(bool right_button, media::ScreenPoint position) override;
    bool key_press(input::Key_code key) override;
    std::chrono::milliseconds response_time() const override { return response_time_; }
    void set_response_time(std::chrono::milliseconds time) override { response_time_ = time; }
    // The current title; empty once closed.
    std::string name() const override;
    std::shared_ptr<IScreenCapture> capture() override { return capture_; }

    // The captured window went away: closed for good, callback run, capturer dropped.
    void win_close_event();

private:
    // From the capture's Closed event, on the pool's worker: win_close_event waits for that
    // worker, so it runs on a thread of this screen's own.
    void begin_close();

    capture::HWND window_;
    std::shared_ptr<WinCaptureDX> capture_;
    std::mutex callback_lock_;  // held while the callback runs: replacing it waits for a call
    std::function<void()> close_callback_;
    std::mutex closer_lock_;
    std::thread closer_;  // runs win_close_event after the Closed event; joined on destruction
    bool ending_ = false;  // under closer_lock_: destruction has begun, no closer starts
    std::atomic<bool> open_{true};
    std::chrono::milliseconds response_time_{25};
};

}  // namespace velmar::screen
