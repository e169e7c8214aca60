#include "capture/screen/screens.hpp"

#include "capture/screen/gdi_capture.hpp"
#include "capture/screen/input_injection.hpp"
#include "capture/screen/screen_logger.hpp"
#include "platform/capture/monitors.hpp"
#include "platform/capture/windows.hpp"

#include <fmt/format.h>


namespace velmar::screen {

using namespace velmar::capture;

namespace {

struct MonitorRecord {
    HMONITOR handle;
    HDC dc;
    std::string name;
    utils::ImgSize size;
};

utils::ImgSize size_of(const RECT& r) {
    return {static_cast<std::uint64_t>(static_cast<std::int64_t>(r.right - r.left)),
            static_cast<std::uint64_t>(static_cast<std::int64_t>(r.bottom - r.top))};
}

BOOL enum_monitor_proc(HMONITOR monitor, HDC dc, RECT* rect, LPARAM data) {
    auto& records = *reinterpret_cast<std::vector<MonitorRecord>*>(data);
    records.push_back({monitor, dc, fmt::format("Display {}", records.size()), size_of(*rect)});
    return TRUE;
}

std::vector<MonitorRecord> monitor_records() {
    std::vector<MonitorRecord> records;
    EnumDisplayMonitors(nullptr, nullptr, enum_monitor_proc, reinterpret_cast<LPARAM>(&records));
    return records;
}

BOOL enum_window_proc(HWND window, LPARAM data) {
    auto& windows = *reinterpret_cast<std::vector<Window_pms>*>(data);
    char title[1024];
    const int n = GetWindowTextA(window, title, sizeof title);
    RECT rect;
    if (!GetWindowRect(window, &rect)) rect = RECT{};
    const int length = GetWindowTextLengthA(window);
    const bool visible = IsWindowVisible(window);
    const std::string text(title, n > 0 ? n : 0);
    if (visible && length != 0 && text != "Program Manager") windows.push_back({text, size_of(rect)});
    return TRUE;
}

// Runs a screen factory, logging what it throws and answering null for it.
template <class F>
std::unique_ptr<IScreen> guarded(F&& make) {
    try {
        return make();
    } catch (const hresult_error& e) {
        screen_logger()->error("{}", e.message());
    } catch (const std::exception& e) {
        screen_logger()->error("{}", e.what());
    }
    return nullptr;
}

}  // namespace

std::vector<Monitor> list_monitors() {
    std::vector<Monitor> out;
    for (auto& r : monitor_records()) out.push_back({r.name, r.size});
    return out;
}

std::vector<Window_pms> list_windows() {
    std::vector<Window_pms> windows;
    EnumWindows(enum_window_proc, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::unique_ptr<IScreen> open_monitor_screen(const Monitor& monitor) {
    for (auto& r : monitor_records())
        if (r.name == monitor.name) return guarded([&] { return make_monitor_screen(r.handle, r.name); });
    return nullptr;
}

std::unique_ptr<IScreen> open_window_screen(const std::string& title, bool dx_capture) {
    const HWND window = FindWindowA(nullptr, title.c_str());
    if (!window) {
        screen_logger()->error("Window {} not present", title);
        return nullptr;
    }
    return guarded([&] { return make_window_screen(window, dx_capture); });
}

std::unique_ptr<IScreen> make_window_screen(HWND window, bool dx_capture) {
    screen_logger()->info("DX Capture Enabled Module");
    if (!dx_capture) {
        screen_logger()->info("DC Capture Win Screen");
        return std::make_unique<ScreenWrapper_dc>(window);
    }
    screen_logger()->info("DX Capture Win Screen");
    return std::make_unique<WinScreenDX>(window);
}

std::unique_ptr<IScreen> make_monitor_screen(HMONITOR monitor, std::string name) {
    return std::make_unique<MonitorScreenDX>(monitor, std::move(name));
}

utils::ImgSize MonitorScreenDX::size() {
    const SizeInt32 s = create_monitor_item(monitor_)->Size();
    return {static_cast<std::uint64_t>(s.Width), static_cast<std::uint64_t>(s.Height)};
}

std::shared_ptr<IScreenCapture> MonitorScreenDX::capture() {
    return std::make_shared<WinCaptureDX>(std::make_unique<DXCapture2>(create_monitor_item(monitor_)));
}

WinScreenDX::WinScreenDX(HWND window) : window_(window) {
    auto capturer = std::make_unique<DXCapture2>(create_window_item(window));
    capturer->set_closed_callback([this] { begin_close(); });
    capture_ = std::make_shared<WinCaptureDX>(std::move(capturer));
}

WinScreenDX::~WinScreenDX() {
    // Whoever still shares the capture keeps it, but its Closed event no longer reaches here
    // (a call under way is waited for), and a close under way ends before the screen goes.
    capture_->set_closed_callback(nullptr);
    std::thread closer;
    {
        std::lock_guard lock(closer_lock_);
        ending_ = true;
        closer = std::move(closer_);
    }
    if (closer.joinable()) closer.join();
}

void WinScreenDX::begin_close() {
    std::lock_guard lock(closer_lock_);
    if (ending_ || closer_.joinable()) return;
    closer_ = std::thread([this] { win_close_event(); });
}

utils::ImgSize WinScreenDX::size() {
    if (!open_) return {0, 0};
    try {
        const SizeInt32 s = create_window_item(window_)->Size();
        return {static_cast<std::uint64_t>(s.Width), static_cast<std::uint64_t>(s.Height)};
    } catch (const hresult_error& e) {
        screen_logger()->error("{}", e.message());
        win_close_event();
    } catch (const std::exception& e) {
        screen_logger()->error("{}", e.what());
    }
    return {0, 0};
}

void WinScreenDX::set_close_callback(std::function<void()> callback) {
    std::lock_guard lock(callback_lock_);
    close_callback_ = std::move(callback);
}

void WinScreenDX::win_close_event() {
    if (open_.exchange(false) == false) return;  // closes once
    {
        std::lock_guard lock(callback_lock_);
        if (close_callback_) close_callback_();
    }
    // Never on the capture's worker (see begin_close), so the capturer can go at once: its
    // destruction waits for that worker.
    capture_->drop_capturer();
}

bool WinScreenDX::mouse_click(bool right_button, media::ScreenPoint position) {
    return inject_mouse_click(window_, response_time_, right_button, position);
}

bool WinScreenDX::key_press(input::Key_code key) { return inject_key_press(window_, response_time_, key); }

std::string WinScreenDX::name() const {
    if (!open_) return {};
    const int length = GetWindowTextLengthA(window_);
    std::string title(static_cast<std::size_t>(length) + 1, '\0');
    const int n = GetWindowTextA(window_, title.data(), length + 1);
    title.resize(n > 0 ? n : 0);
    return title;
}

}  // namespace velmar::screen
