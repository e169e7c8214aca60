#pragma once
// A plain X window of the test's own, on its own connection: a title, a size, and contents that
// the server repaints by itself (a background tile), plus the input events it receives.
#include "support/xvfb_server.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace velmar::test {

// 0xRRGGBB everywhere, except an 8 × 8 block of `corner` at the top-left.
class TestWindow {
public:
    TestWindow(const std::string& title, int w, int h, unsigned long fill = 0x0000FF, unsigned long corner = 0xFF0000,
               bool map = true)
        : d_(open_display()) {
        const Window root = DefaultRootWindow(d_);
        window_ = XCreateSimpleWindow(d_, root, 0, 0, w, h, 0, 0, fill);
        XSelectInput(d_, window_, ButtonPressMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        set_tile(w, h, fill, corner);
        if (!title.empty()) {
            XStoreName(d_, window_, title.c_str());
            XChangeProperty(d_, window_, XInternAtom(d_, "_NET_WM_NAME", False), XInternAtom(d_, "UTF8_STRING", False), 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                            static_cast<int>(title.size()));
        }
        if (map) {
            XMapWindow(d_, window_);
            wait_for([](const XEvent& e) { return e.type == MapNotify; });
        }
        XSync(d_, False);
    }
    ~TestWindow() {
        if (window_) XDestroyWindow(d_, window_);
        XCloseDisplay(d_);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    Window id() const { return window_; }
    void destroy() {
        XDestroyWindow(d_, window_);
        XSync(d_, False);
        window_ = 0;
    }
    void move(int x, int y) {
        XMoveWindow(d_, window_, x, y);
        XSync(d_, False);
    }
    void resize(int w, int h, unsigned long fill, unsigned long corner) {
        XResizeWindow(d_, window_, w, h);
        set_tile(w, h, fill, corner);
        XSync(d_, False);
    }
    // The first event that `match` accepts within the time, or none.
    std::optional<XEvent> wait_for(const std::function<bool(const XEvent&)>& match,
                                   std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            while (XPending(d_)) {
                XEvent e;
                XNextEvent(d_, &e);
                if (match(e)) return e;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return std::nullopt;
    }

private:
    // A busy server may turn a new connection away for a moment (seen with eight programs
    // starting at once on one server).
    static Display* open_display() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            if (Display* d = XOpenDisplay(xvfb_display().c_str())) return d;
            if (std::chrono::steady_clock::now() > end) throw std::runtime_error("the X server takes no connection");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    void set_tile(int w, int h, unsigned long fill, unsigned long corner) {
        const Pixmap tile = XCreatePixmap(d_, window_, w, h, DefaultDepth(d_, DefaultScreen(d_)));
        GC gc = XCreateGC(d_, tile, 0, nullptr);
        XSetForeground(d_, gc, fill);
        XFillRectangle(d_, tile, gc, 0, 0, w, h);
        XSetForeground(d_, gc, corner);
        XFillRectangle(d_, tile, gc, 0, 0, 8, 8);
        XFreeGC(d_, gc);
        XSetWindowBackgroundPixmap(d_, window_, tile);
        XFreePixmap(d_, tile);
        XClearWindow(d_, window_);
    }

    Display* d_;
    Window window_ = 0;
};

// Waits until `done` holds; answers it. The limit only ends a wait for what never comes: on a
// busy machine a full-screen frame has taken more than 5 s.
inline bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace velmar::test
