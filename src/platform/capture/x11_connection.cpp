#include "platform/capture/x11_connection.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace velmar::capture {
namespace {

thread_local DWORD last_error = ERROR_SUCCESS;
// X error texts need a connection; the text of the last X error is kept with it.
thread_local char last_x_text[160] = "";

int on_x_error(Display* display, XErrorEvent* event) {
    last_error = x_error_base + event->error_code;
    XGetErrorText(display, event->error_code, last_x_text, sizeof last_x_text);
    return 0;
}

std::once_flag x_threads;

}  // namespace

DWORD GetLastError() { return last_error; }
void SetLastError(DWORD code) { last_error = code; }

std::string FormatMessageA(DWORD code) {
    if (code >= x_error_base && code < x_error_base + 256) {
        if (code == last_error && last_x_text[0]) return last_x_text;
        return "X protocol error " + std::to_string(code - x_error_base);
    }
    switch (code) {
    case ERROR_SUCCESS: return "The operation completed successfully.";
    case ERROR_INVALID_WINDOW_HANDLE: return "Invalid window handle.";
    case ERROR_NOT_SUPPORTED: return "The request is not supported.";
    case ERROR_CONNECTION_UNAVAIL: return "The device is not currently connected but it is a remembered connection.";
    case ERROR_INVALID_PARAMETER: return "The parameter is incorrect.";
    default: return "Unknown error " + std::to_string(code);
    }
}

std::string hresult_message(HRESULT code) {
    switch (code) {
    case E_FAIL: return "Unspecified error";
    case E_INVALIDARG: return "The parameter is incorrect.";
    case E_NOTIMPL: return "Not implemented";
    case RO_E_CLOSED: return "The object has been closed.";
    case HRESULT_INVALID_WINDOW_HANDLE: return "Invalid window handle.";
    default: {
        char text[32];
        std::snprintf(text, sizeof text, "Unknown error 0x%0X", static_cast<unsigned>(code));
        return text;
    }
    }
}

namespace x11 {
namespace {

std::recursive_mutex shared_mutex;
Display* shared_display = nullptr;

Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

bool has_wm_state(Display* d, Window w) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(d, w, atom(d, "WM_STATE"), 0, 2, False, AnyPropertyType, &type, &format,
                                          &count, &after, &data) == Success &&
                       type != None;
    if (data) XFree(data);
    return found;
}

std::vector<Window> children(Display* d, Window w) {
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned int n = 0;
    std::vector<Window> out;
    if (XQueryTree(d, w, &root, &parent, &kids, &n)) out.assign(kids, kids + n);
    if (kids) XFree(kids);
    return out;
}

}  // namespace

Display* open_connection() {
    std::call_once(x_threads, [] { XInitThreads(); });
    Display* d = XOpenDisplay(nullptr);
    if (d) XSetErrorHandler(on_x_error);
    else SetLastError(ERROR_CONNECTION_UNAVAIL);
    return d;
}

SharedDisplay::SharedDisplay() : lock_(shared_mutex) {
    if (!shared_display) shared_display = open_connection();
    display_ = shared_display;
}

bool sync_failed(Display* display) {
    const DWORD before = GetLastError();
    SetLastError(ERROR_SUCCESS);
    XSync(display, False);
    const bool failed = GetLastError() != ERROR_SUCCESS;
    if (!failed) SetLastError(before);
    return failed;
}

std::string window_title(Display* d, Window w) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, atom(d, "_NET_WM_NAME"), 0, 1 << 16, False, atom(d, "UTF8_STRING"), &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 8) {
        title.assign(reinterpret_cast<char*>(data), count);
    }
    if (data) XFree(data);
    if (!title.empty()) return title;
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) title = name;
    if (name) XFree(name);
    return title;
}

std::vector<Window> top_level_windows(Display* d) {
    std::vector<Window> out;
    auto roots = children(d, DefaultRootWindow(d));  // bottom to top
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        if (has_wm_state(d, *it)) {
            out.push_back(*it);
            continue;
        }
        Window client = 0;
        for (Window k : children(d, *it))
            if (has_wm_state(d, k)) client = k;
        out.push_back(client ? client : *it);
    }
    return out;
}

Window frame_of(Display* d, Window w) {
    const Window root = DefaultRootWindow(d);
    Window current = w;
    for (int depth = 0; depth < 8; ++depth) {
        Window r = 0, parent = 0, *kids = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, current, &r, &parent, &kids, &n)) return w;
        if (kids) XFree(kids);
        if (parent == root || parent == 0) return current;
        current = parent;
    }
    return current;
}

Window client_of(Display* d, Window w) {
    if (w == 0 || w == PointerRoot || w == DefaultRootWindow(d)) return 0;
    const Window frame = frame_of(d, w);
    for (Window top : top_level_windows(d))
        if (top == w || frame_of(d, top) == frame) return top;
    return 0;
}

}  // namespace x11
}  // namespace velmar::capture
