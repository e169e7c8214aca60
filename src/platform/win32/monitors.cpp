/*
 * Answers monitor queries straight from SDL's display list, keeping no records of its own. A
 * monitor handle is just the display index plus one, so handles need no freeing, and each use
 * checks them against the current display count. Device names are built from the same index, which
 * ties a name, a handle and an SDL display together.
 */
#include "platform/win32/monitors.hpp"

#include "platform/win32/registry.hpp"
#include "platform/win32/windows.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace velmar::win32 {
namespace {

// The added one keeps display 0 from becoming the null handle.
HMONITOR monitor_handle(int index) { return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(index) + 1); }

// -1 for a handle that names no display now.
int display_index(HMONITOR monitor) {
    const auto v = reinterpret_cast<std::uintptr_t>(monitor);
    if (v == 0 || v > static_cast<std::uintptr_t>(SDL_GetNumVideoDisplays())) return -1;
    return static_cast<int>(v - 1);
}

// Right and bottom lie just past the last pixel: a display 1920 wide at x = 1920 has right = 3840.
RECT bounds_of(int index) {
    SDL_Rect r{};
    SDL_GetDisplayBounds(index, &r);
    return RECT{r.x, r.y, r.x + r.w, r.y + r.h};
}

// Cuts text that does not fit and still ends it with a null.
void copy_text(char* dst, std::size_t capacity, const std::string& text) {
    std::snprintf(dst, capacity, "%s", text.c_str());
}

std::string adapter_name(int index) { return "\\\\.\\DISPLAY" + std::to_string(index + 1); }

}  // namespace

// A callback that returns 0 ends the walk early, and the call still reports success.
BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC proc, LPARAM data) {
    if (dc || clip || !proc || !init_video()) return FALSE;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        RECT r = bounds_of(i);
        if (!proc(monitor_handle(i), nullptr, &r, data)) break;
    }
    return TRUE;
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
    const int index = display_index(monitor);
    if (index < 0 || !info) return FALSE;
    // The size tells which of the two records the pointer really names, and the downcast below
    // relies on it.
    if (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXA)) return FALSE;
    info->rcMonitor = bounds_of(index);
    SDL_Rect usable{};
    info->rcWork = SDL_GetDisplayUsableBounds(index, &usable) == 0
                       ? RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h}
                       : info->rcMonitor;
    info->dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
    if (info->cbSize == sizeof(MONITORINFOEXA))
        copy_text(static_cast<MONITORINFOEXA*>(info)->szDevice, CCHDEVICENAME, adapter_name(index));
    return TRUE;
}

BOOL EnumDisplayDevicesA(const char* device, DWORD index, DISPLAY_DEVICEA* out, DWORD) {
    if (!out || out->cb != sizeof(DISPLAY_DEVICEA) || !init_video()) return FALSE;
    const int n = SDL_GetNumVideoDisplays();
    int display = -1;
    std::string name;
    // Adapters are picked by index, so a caller can count up from 0 until the call fails.
    if (!device) {
        if (static_cast<int>(index) >= n) return FALSE;
        display = static_cast<int>(index);
        name = adapter_name(display);
    } else {
        for (int i = 0; i < n && display < 0; ++i)
            if (adapter_name(i) == device) display = i;
        // One monitor per adapter.
        if (display < 0 || index != 0) return FALSE;
        // Display index 1 gives "\\.\DISPLAY2\Monitor0".
        name = adapter_name(display) + "\\Monitor0";
    }
    const char* sdl_name = SDL_GetDisplayName(display);
    copy_text(out->DeviceName, sizeof out->DeviceName, name);
    copy_text(out->DeviceString, sizeof out->DeviceString, sdl_name ? sdl_name : "Generic Monitor");
    out->StateFlags = 1;
    out->DeviceID[0] = '\0';
    out->DeviceKey[0] = '\0';
    return TRUE;
}

// Every flag but MONITOR_DEFAULTTONULL falls back to display 0, the nearest-monitor flag included.
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    detail::WindowRecord* r = detail::find_window(hwnd);
    const int index = r ? SDL_GetWindowDisplayIndex(r->sdl) : -1;
    if (index >= 0) return monitor_handle(index);
    if (flags == MONITOR_DEFAULTTONULL || SDL_GetNumVideoDisplays() < 1) return nullptr;
    return monitor_handle(0);
}

}  // namespace velmar::win32
