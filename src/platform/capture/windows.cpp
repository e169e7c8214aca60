#include "platform/capture/windows.hpp"

#include "platform/capture/x11_connection.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstring>

namespace velmar::capture {

using x11::SharedDisplay;

BOOL EnumWindows(WNDENUMPROC proc, LPARAM data) {
    std::vector<Window> windows;
    {
        SharedDisplay d;
        if (!d) return FALSE;
        windows = x11::top_level_windows(d.get());
    }
    // The callback runs without the connection's lock: it may call back into the layer.
    for (Window w : windows)
        if (!proc(w, data)) break;
    return TRUE;
}

HWND FindWindowA(const char* class_name, const char* title) {
    if (class_name || !title) return 0;
    SharedDisplay d;
    if (!d) return 0;
    for (Window w : x11::top_level_windows(d.get()))
        if (x11::window_title(d.get(), w) == title) return w;
    return 0;
}

int GetWindowTextA(HWND window, char* text, int max_count) {
    if (max_count <= 0) return 0;
    text[0] = 0;
    SharedDisplay d;
    if (!d || !window) return 0;
    const std::string title = x11::window_title(d.get(), window);
    if (x11::sync_failed(d.get())) return 0;
    const int n = static_cast<int>(std::min<std::size_t>(title.size(), static_cast<std::size_t>(max_count - 1)));
    std::memcpy(text, title.data(), n);
    text[n] = 0;
    return n;
}

int GetWindowTextLengthA(HWND window) {
    SharedDisplay d;
    if (!d || !window) return 0;
    const std::string title = x11::window_title(d.get(), window);
    return x11::sync_failed(d.get()) ? 0 : static_cast<int>(title.size());
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    SharedDisplay d;
    if (!d) return FALSE;
    const Window frame = x11::frame_of(d.get(), window);
    XWindowAttributes a{};
    Window child = 0;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(d.get(), frame, &a) ||
        !XTranslateCoordinates(d.get(), frame, DefaultRootWindow(d.get()), -a.border_width, -a.border_width, &x, &y,
                               &child)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = RECT{x, y, x + a.width + 2 * a.border_width, y + a.height + 2 * a.border_width};
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    SharedDisplay d;
    XWindowAttributes a{};
    if (!d || !window || !XGetWindowAttributes(d.get(), window, &a)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = RECT{0, 0, a.width, a.height};
    return TRUE;
}

BOOL IsWindowVisible(HWND window) {
    SharedDisplay d;
    XWindowAttributes a{};
    if (!d || !window || !XGetWindowAttributes(d.get(), window, &a)) return FALSE;
    if (a.map_state == IsViewable) return TRUE;
    // An iconified window is still a visible one.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom wm_state = XInternAtom(d.get(), "WM_STATE", False);
    BOOL visible = FALSE;
    if (XGetWindowProperty(d.get(), window, wm_state, 0, 2, False, wm_state, &type, &format, &count, &after, &data) ==
            Success &&
        data && count >= 1 && format == 32)
        visible = reinterpret_cast<long*>(data)[0] == IconicState ? TRUE : FALSE;
    if (data) XFree(data);
    return visible;
}

BOOL IsWindow(HWND window) {
    SharedDisplay d;
    XWindowAttributes a{};
    return d && window && XGetWindowAttributes(d.get(), window, &a) ? TRUE : FALSE;
}

HWND GetForegroundWindow() {
    SharedDisplay d;
    if (!d) return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d.get(), &focus, &revert);
    return x11::client_of(d.get(), focus);
}

BOOL SetForegroundWindow(HWND window) {
    SharedDisplay d;
    if (!d) return FALSE;
    Display* dp = d.get();
    if (!window) {
        // No window: the focus follows the pointer again, as on the bare desktop.
        XSetInputFocus(dp, PointerRoot, RevertToPointerRoot, CurrentTime);
        return x11::sync_failed(dp) ? FALSE : TRUE;
    }
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dp, window, &a)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const Window root = DefaultRootWindow(dp);
    // A window manager decides about activation; without one the focus is set directly.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(dp, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(dp, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XRaiseWindow(dp, x11::frame_of(dp, window));
    XSetInputFocus(dp, window, RevertToParent, CurrentTime);
    return x11::sync_failed(dp) ? FALSE : TRUE;
}

HWND SetActiveWindow(HWND window) {
    const HWND before = GetForegroundWindow();
    return SetForegroundWindow(window) ? before : 0;
}

}  // namespace velmar::capture
