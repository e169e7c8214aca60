#pragma once
// The layer's connections to the X server. One shared connection, used under its lock, serves
// enumeration, input and GDI copies; each capture session opens a connection of its own for its
// worker thread. X errors never end the program: they become the calling thread's last error.
#include "platform/capture/types.hpp"

#include <X11/Xlib.h>

#include <mutex>

namespace velmar::capture::x11 {

// Opens a new connection to DISPLAY with the error handler in place; null when there is none.
Display* open_connection();

// The shared connection, held under its lock for as long as the object lives.
class SharedDisplay {
public:
    SharedDisplay();
    Display* get() const { return display_; }
    explicit operator bool() const { return display_ != nullptr; }

private:
    std::unique_lock<std::recursive_mutex> lock_;
    Display* display_;
};

// Runs pending requests and reports whether one of them failed (the error is the last error).
bool sync_failed(Display* display);

// The window's title (UTF-8 _NET_WM_NAME, else WM_NAME); empty when it has none.
std::string window_title(Display* display, Window window);
// The top-level windows, topmost first: the managed clients when a window manager runs, else the
// mapped or unmapped children of the root.
std::vector<Window> top_level_windows(Display* display);
// The window a top-level window sits in right below the root (its frame), or itself.
Window frame_of(Display* display, Window window);
// The top-level client that contains `window`, or 0.
Window client_of(Display* display, Window window);

}  // namespace velmar::capture::x11
