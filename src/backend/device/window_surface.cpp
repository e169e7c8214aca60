#include "backend/device/window_surface.hpp"

#include "backend/core/device_logger.hpp"
#include "platform/win32/monitors.hpp"
#include "platform/win32/windows.hpp"

#include <stdexcept>

namespace velmar::backend {

using namespace velmar::win32;

namespace {

struct MonitorEntry {
    HMONITOR handle = nullptr;
    MonitorDesc desc;
};

// The display-device name of a monitor; empty when a call fails.
std::string device_name(HMONITOR monitor) {
    MONITORINFOEXA info;
    if (!GetMonitorInfoA(monitor, &info)) return {};
    DISPLAY_DEVICEA device;
    if (!EnumDisplayDevicesA(info.szDevice, 0, &device, 0)) return {};
    return device.DeviceName;
}

BOOL collect(HMONITOR monitor, HDC, RECT* rect, LPARAM data) {
    auto& out = *reinterpret_cast<std::vector<MonitorEntry>*>(data);
    std::string name = device_name(monitor);
    if (name.empty()) name = "Unknown Monitor Name";
    out.push_back({monitor, {std::move(name), utils::ImgSize{std::uint64_t(rect->right - rect->left),
                                                             std::uint64_t(rect->bottom - rect->top)}}});
    return win32::TRUE;
}

std::vector<MonitorEntry> enumerate_monitors() {
    std::vector<MonitorEntry> all;
    EnumDisplayMonitors(nullptr, nullptr, &collect, reinterpret_cast<LPARAM>(&all));
    return all;
}

template <class Member, class... Args>
void dispatch(std::vector<SurfaceInputcallbacks>& listeners, Member member, Args... args) {
    for (auto& l : listeners)
        if (l.*member) (l.*member)(args...);
}

}  // namespace

SurfaceContext::SurfaceContext(const std::shared_ptr<Window>& window_) : window(window_) {
    window->set_resize_callback([this](const utils::ImgSize& size) {
        const SurfaceSize s{static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height)};
        device_logger()->info("Window Surface Resize {} {}", s.width, s.height);
        if (resize_handler) resize_handler(s);
    });
    window->set_close_callback([this] {
        if (close_handler) close_handler();
    });
    window->on_key = [this](input::Key_code k, input::Key_action a) {
        dispatch(listeners, &SurfaceInputcallbacks::on_key, k, a);
    };
    window->on_mouse_button = [this](input::Mouse_Code b, input::Key_action a) {
        dispatch(listeners, &SurfaceInputcallbacks::on_mouse_button, b, a);
    };
    window->on_cursor = [this](double x, double y) { dispatch(listeners, &SurfaceInputcallbacks::on_cursor, x, y); };
    window->on_char = [this](unsigned c) { dispatch(listeners, &SurfaceInputcallbacks::on_char, c); };
    window->on_scroll = [this](double x, double y) { dispatch(listeners, &SurfaceInputcallbacks::on_scroll, x, y); };
}

SurfaceContext::~SurfaceContext() {
    window->clear_callbacks();
    close_handler = nullptr;
    resize_handler = nullptr;
    listeners.clear();
    window.reset();
}

void SurfaceContext::close() {
    window->request_close();
    closed = 1;
}

void SurfaceContext::add_input_callbacks(const SurfaceInputcallbacks& callbacks) { listeners.push_back(callbacks); }

std::uint32_t SurfaceContext::add_input_callbacks_indexed(const SurfaceInputcallbacks& callbacks) {
    listeners.push_back(callbacks);
    return static_cast<std::uint32_t>(listeners.size() - 1);
}

void SurfaceContext::remove_input_callbacks(const std::uint32_t& index) {
    if (index >= listeners.size()) throw std::out_of_range("Input Callback Index Out of Range");
    listeners.erase(listeners.begin() + index);
}

void SurfaceContext::set_resize_handler(std::function<void(const SurfaceSize&)> handler) {
    resize_handler = std::move(handler);
}

void SurfaceContext::set_close_handler(const std::function<void()>& handler) { close_handler = handler; }

SurfaceSize SurfaceContext::client_size() {
    const utils::ImgSize s = window->client_size();
    return {static_cast<std::uint32_t>(s.width), static_cast<std::uint32_t>(s.height)};
}

std::vector<MonitorDesc> SurfaceContext::monitors() {
    std::vector<MonitorDesc> out;
    for (auto& m : enumerate_monitors()) out.push_back(std::move(m.desc));
    return out;
}

MonitorDesc SurfaceContext::current_monitor() {
    HMONITOR here = MonitorFromWindow(window->handle(), MONITOR_DEFAULTTONEAREST);
    std::string name = here ? device_name(here) : std::string{};
    if (name.empty()) name = "Unknown Monitor";
    for (auto& m : enumerate_monitors())
        if (m.desc.name == name) return m.desc;
    device_logger()->error("Cannot Get Monitor");
    throw std::runtime_error("Cannot Get Monitor");
}

void SurfaceContext::move_to_monitor(const std::string& name) {
    for (auto& m : enumerate_monitors()) {
        if (m.desc.name != name) continue;
        MONITORINFO info;
        if (m.handle && GetMonitorInfoA(m.handle, &info)) {
            const RECT& r = info.rcMonitor;
            SetWindowPos(window->handle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_SHOWWINDOW | SWP_NOZORDER);
        }
        return;
    }
}

void SurfaceContext::set_full_screen(bool on) { window->set_full_screen(on); }
bool SurfaceContext::is_full_screen() { return window->is_full_screen(); }
void SurfaceContext::set_borderless(bool on) { window->set_borderless(on); }
bool SurfaceContext::is_borderless() { return window->is_full_screen(); }

void SurfaceContext::notify_resize(const SurfaceSize& size) {
    device_logger()->info("Window Surface Resize {} {}", size.width, size.height);
    if (resize_handler) resize_handler(size);
}

win32::HWND SurfaceContext::native_handle() const { return window->handle(); }

void SurfaceContext::set_icon(const utils::Image& icon) { window->set_icon(icon); }

std::unique_ptr<ISurfaceContext> create_window_surface(const WindowSurfaceConfig& config) {
    auto window = std::make_shared<Window>(config.title + "_class", config.title,
                                           utils::ImgSize{config.width, config.height});
    if (config.icon) window->set_icon(*config.icon);
    return std::make_unique<SurfaceContext>(window);
}

}  // namespace velmar::backend
