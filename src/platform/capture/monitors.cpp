#include "platform/capture/monitors.hpp"

#include "platform/capture/x11_connection.hpp"

#include <X11/extensions/Xrandr.h>

#include <vector>

namespace velmar::capture {
namespace {

std::vector<RECT> monitor_rects() {
    x11::SharedDisplay d;
    std::vector<RECT> out;
    if (!d) return out;
    int event_base = 0, error_base = 0;
    if (XRRQueryExtension(d.get(), &event_base, &error_base)) {
        int n = 0;
        if (XRRMonitorInfo* list = XRRGetMonitors(d.get(), DefaultRootWindow(d.get()), True, &n)) {
            for (int i = 0; i < n; ++i)
                out.push_back(RECT{list[i].x, list[i].y, list[i].x + list[i].width, list[i].y + list[i].height});
            XRRFreeMonitors(list);
        }
    }
    if (out.empty()) {
        Screen* s = DefaultScreenOfDisplay(d.get());
        out.push_back(RECT{0, 0, WidthOfScreen(s), HeightOfScreen(s)});
    }
    return out;
}

}  // namespace

BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC proc, LPARAM data) {
    if (dc || clip) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    auto rects = monitor_rects();
    if (rects.empty()) return FALSE;
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (!proc(static_cast<HMONITOR>(i + 1), nullptr, &rects[i], data)) break;
    return TRUE;
}

BOOL GetMonitorRect(HMONITOR monitor, RECT* rect) {
    const auto rects = monitor_rects();
    if (monitor < 1 || static_cast<std::size_t>(monitor) > rects.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *rect = rects[monitor - 1];
    return TRUE;
}

}  // namespace velmar::capture
