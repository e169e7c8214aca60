#pragma once
// What the rest of the system knows of a native window: input listeners, close and resize
// handlers, client size, monitors and full screen.
#include "backend/core/input_codes.hpp"
#include "backend/device/win32_window.hpp"
#include "utils/images/image.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar::backend {

struct SurfaceInputcallbacks {
    std::function<void(input::Key_code, input::Key_action)> on_key;
    std::function<void(double, double)> on_cursor;
    std::function<void(input::Mouse_Code, input::Key_action)> on_mouse_button;
    std::function<void(double, double)> on_scroll;
    std::function<void(unsigned)> on_char;
};

struct SurfaceSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const SurfaceSize&) const = default;
};

struct MonitorDesc {
    std::string name;
    utils::ImgSize size;
};

struct WindowSurfaceConfig {
    std::string title;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::optional<utils::Image> icon;  // 8-bit RGBA
};

class ISurfaceContext {
public:
    virtual ~ISurfaceContext() = default;
    virtual void first_reserved_hook() = 0;
    // Asks the window to close; the window stays until the surface goes.
    virtual void close() = 0;
    virtual void second_reserved_hook() = 0;
    virtual void third_reserved_hook() = 0;
    virtual std::uint32_t is_closed() = 0;
    virtual void add_input_callbacks(const SurfaceInputcallbacks& callbacks) = 0;
    // The index is a position: removing an earlier entry moves it down by one.
    virtual std::uint32_t add_input_callbacks_indexed(const SurfaceInputcallbacks& callbacks) = 0;
    // Throws std::out_of_range for an index past the listeners.
    virtual void remove_input_callbacks(const std::uint32_t& index) = 0;
    virtual void set_resize_handler(std::function<void(const SurfaceSize&)> handler) = 0;
    virtual void set_close_handler(const std::function<void()>& handler) = 0;
    virtual SurfaceSize client_size() = 0;
    virtual std::vector<MonitorDesc> monitors() = 0;
    // Throws std::runtime_error "Cannot Get Monitor" when the window's monitor is not listed.
    virtual MonitorDesc current_monitor() = 0;
    virtual void move_to_monitor(const std::string& name) = 0;
    virtual void set_full_screen(bool on) = 0;
    virtual bool is_full_screen() = 0;
    virtual void set_borderless(bool on) = 0;
    virtual bool is_borderless() = 0;
    virtual void notify_resize(const SurfaceSize& size) = 0;
};

class SurfaceContext final : public ISurfaceContext {
public:
    explicit SurfaceContext(const std::shared_ptr<Window>& window);
    // Empties the window's callbacks first: a window that outlives the surface, or the close
    // request of its own destruction, must not call into this surface.
    ~SurfaceContext() override;
    SurfaceContext(const SurfaceContext&) = delete;
    SurfaceContext& operator=(const SurfaceContext&) = delete;

    void first_reserved_hook() override {}
    void close() override;
    void second_reserved_hook() override {}
    void third_reserved_hook() override {}
    std::uint32_t is_closed() override { return closed; }
    void add_input_callbacks(const SurfaceInputcallbacks& callbacks) override;
    std::uint32_t add_input_callbacks_indexed(const SurfaceInputcallbacks& callbacks) override;
    void remove_input_callbacks(const std::uint32_t& index) override;
    void set_resize_handler(std::function<void(const SurfaceSize&)> handler) override;
    void set_close_handler(const std::function<void()>& handler) override;
    SurfaceSize client_size() override;
    std::vector<MonitorDesc> monitors() override;
    MonitorDesc current_monitor() override;
    void move_to_monitor(const std::string& name) override;
    void set_full_screen(bool on) override;
    bool is_full_screen() override;
    void set_borderless(bool on) override;
    bool is_borderless() override;
    void notify_resize(const SurfaceSize& size) override;

    // The window handle a swap chain presents into.
    win32::HWND native_handle() const;
    // Failures are the window's (Window::set_icon).
    void set_icon(const utils::Image& icon);

private:
    std::shared_ptr<Window> window;
    std::uint32_t closed = 0;
    std::vector<SurfaceInputcallbacks> listeners;
    std::function<void(const SurfaceSize&)> resize_handler;
    std::function<void()> close_handler;
};

// A window whose class name is the title followed by "_class"; its icon when one is given.
std::unique_ptr<ISurfaceContext> create_window_surface(const WindowSurfaceConfig& config);

}  // namespace velmar::backend
