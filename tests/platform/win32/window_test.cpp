// Classes, windows, sizes, placement and the message queue, on SDL's offscreen driver.
#include "platform/win32/win32.hpp"

#include <gtest/gtest.h>
#include <SDL.h>

#include <string>
#include <vector>

namespace velmar::win32 {
namespace {

// Headless even when run by hand.
const bool headless = setenv("SDL_VIDEODRIVER", "offscreen", 0) == 0;

// Shared by every window that uses recording_proc, so it has to be cleared right before the step
// being measured.
std::vector<MSG> seen;  // what the test procedure received, in order

// WM_CLOSE stops here because the default handling would destroy the window and leave a dead
// handle in the fixture's list.
LRESULT recording_proc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    seen.push_back(MSG{hwnd, message, w, l, 0, {}});
    return message == WM_CLOSE ? 0 : DefWindowProcA(hwnd, message, w, l);
}

// Remembers each window and class that make() created, so that TearDown can remove them even when
// a test stops at a failed assertion.
class Win32Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(init_video()) << SDL_GetError();
        // Draining dispatches, and dispatching appends to `seen`, so the clear must come second.
        drain();
        seen.clear();
    }
    // Windows go before their classes, since a class in use cannot be unregistered. A test that
    // destroys a window itself must call forget() for it. Classes need no such step: unregistering
    // one a second time fails, and the result is ignored.
    void TearDown() override {
        for (HWND h : made) DestroyWindow(h);
        for (const auto& c : classes) UnregisterClassA(c.c_str(), nullptr);
        drain();
    }
    // Can be called twice with one class name: the second registration fails, the name is not
    // listed again, and the window is still created from the existing class. `w` and `ht` are the
    // outer size.
    HWND make(const std::string& cls, int w = 320, int ht = 200) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &recording_proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = cls.c_str();
        if (RegisterClassA(&wc)) classes.push_back(cls);
        HWND h = CreateWindowExA(0, cls.c_str(), "t", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, w, ht, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        if (h) made.push_back(h);
        return h;
    }
    // Dispatches instead of discarding, so that recording_proc sees each queued message that
    // belongs to one of its windows.
    static void drain() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    // Dispatches everything queued and returns the messages of `message`.
    std::vector<MSG> pump_for(UINT message) {
        // Drops what was delivered before this call, including messages sent straight to the
        // procedure; only arrivals during the drain below are counted.
        seen.clear();
        drain();
        std::vector<MSG> out;
        for (const MSG& m : seen)
            if (m.message == message) out.push_back(m);
        return out;
    }
    void forget(HWND h) { std::erase(made, h); }

    std::vector<HWND> made;
    std::vector<std::string> classes;
};

TEST_F(Win32Test, AClassIsSharedByItsWindowsAndOutlivesThem) {
    HWND a = make("shared_class");
    HWND b = make("shared_class");
    ASSERT_TRUE(a && b);
    WNDCLASSA again{};
    again.lpfnWndProc = &recording_proc;
    again.lpszClassName = "shared_class";
    EXPECT_EQ(RegisterClassA(&again), 0) << "second registration fails";
    EXPECT_FALSE(UnregisterClassA("shared_class", nullptr)) << "windows still exist";
    // With two windows the class is held twice: unregistering fails with both alive, fails again
    // with one left, and succeeds only after the second is gone.
    DestroyWindow(a), forget(a);
    EXPECT_FALSE(UnregisterClassA("shared_class", nullptr));
    DestroyWindow(b), forget(b);
    EXPECT_TRUE(UnregisterClassA("shared_class", nullptr));
    EXPECT_EQ(CreateWindowExA(0, "shared_class", "t", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr)
        << "no class, no window";
}

TEST_F(Win32Test, DestroyingSendsDestroyAndForgetsTheHandle) {
    HWND h = make("destroy_class");
    ASSERT_TRUE(h);
    EXPECT_TRUE(IsWindow(h));
    seen.clear();
    DestroyWindow(h), forget(h);
    // Nothing is pumped between the call and this check, so WM_DESTROY must reach the procedure
    // inside DestroyWindow.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_DESTROY);
    EXPECT_FALSE(IsWindow(h));
    RECT r;
    EXPECT_FALSE(GetClientRect(h, &r));
}

TEST_F(Win32Test, TheClientAreaIsTheAskedSizeAndEmptyWhileMinimised) {
    RECT outer{0, 0, 800, 600};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    // The adjusted rectangle may start at negative coordinates, so the outer size is taken as
    // differences. Whatever the frame adds, the client area must come back as 800 x 600.
    HWND h = make("size_class", outer.right - outer.left, outer.bottom - outer.top);
    ASSERT_TRUE(h);
    ShowWindow(h, SW_SHOWNORMAL);
    RECT r;
    ASSERT_TRUE(GetClientRect(h, &r));
    EXPECT_EQ(r.right - r.left, 800);
    EXPECT_EQ(r.bottom - r.top, 600);

    seen.clear();
    ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(h));
    // The queue is not drained after ShowWindow, so the size message has to be delivered during
    // that call.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().message, WM_SIZE);
    EXPECT_EQ(seen.back().wParam, SIZE_MINIMIZED);
    EXPECT_EQ(seen.back().lParam, 0);
    GetClientRect(h, &r);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, 0);

    seen.clear();
    ShowWindow(h, SW_RESTORE);
    ASSERT_FALSE(seen.empty());
    // The width sits in the low word and the height in the high word: 600 * 65536 + 800 =
    // 39322400.
    EXPECT_EQ(seen.back().lParam, MAKELPARAM(800, 600));
    GetClientRect(h, &r);
    EXPECT_EQ(r.right, 800);
}

TEST_F(Win32Test, AResizeArrivesAsOneSizeMessage) {
    HWND h = make("resize_class");
    ASSERT_TRUE(h);
    // The result is dropped on purpose; the call only flushes size messages left from creating the
    // window.
    pump_for(WM_SIZE);
    // SWP_NOMOVE makes the two zeros for the position ignored.
    SetWindowPos(h, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    const auto sizes = pump_for(WM_SIZE);
    // pump_for clears `seen` first, so the one message counted here must come out of the queue and
    // not from inside SetWindowPos.
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(sizes[0].lParam)), 400);
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(sizes[0].lParam)), 300);
}

TEST_F(Win32Test, TheQueueGivesOneMessageAtATimeAndNeverWaits) {
    HWND h = make("queue_class");
    ASSERT_TRUE(h);
    drain();
    MSG m;
    const auto start = SDL_GetTicks();
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    // An empty queue must report "nothing" at once; the 50 ms limit leaves room for a slow machine
    // but would catch a blocking wait.
    EXPECT_LT(SDL_GetTicks() - start, 50u);

    PostMessageA(h, WM_CHAR, 'x', 0);
    PostMessageA(h, WM_CHAR, 'y', 0);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, WPARAM('x'));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, WPARAM('x')) << "a peek without removal leaves the message first";
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, WPARAM('y'));

    PostQuitMessage(3);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    // The exit code given to PostQuitMessage travels in wParam.
    EXPECT_EQ(m.wParam, 3u);
    // A quit message belongs to no window, so dispatching it must cope with having no procedure to
    // call.
    EXPECT_EQ(DispatchMessageA(&m), 0);
}

TEST_F(Win32Test, StylesAndPlacementRoundTrip) {
    HWND h = make("style_class");
    ASSERT_TRUE(h);
    ShowWindow(h, SW_SHOWNORMAL);
    SetWindowPos(h, nullptr, 30, 40, 320, 200, SWP_NOZORDER);
    const LONG style = GetWindowLongA(h, GWL_STYLE);
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_NE(style & WS_VISIBLE, 0);
    WINDOWPLACEMENT saved{};
    ASSERT_TRUE(GetWindowPlacement(h, &saved));
    EXPECT_EQ(saved.showCmd, UINT(SW_SHOWNORMAL));
    EXPECT_EQ(saved.rcNormalPosition.right - saved.rcNormalPosition.left, 320);

    // A frameless popup maximises over its monitor.
    SetWindowLongA(h, GWL_STYLE, (style & ~(WS_CAPTION | WS_THICKFRAME)) | WS_POPUP);
    SetWindowLongA(h, GWL_EXSTYLE, WS_EX_TOPMOST);
    ShowWindow(h, SW_SHOWMAXIMIZED);
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    RECT r;
    GetClientRect(h, &r);
    // A client rectangle starts at 0, 0, so its right and bottom edges are the width and height.
    EXPECT_EQ(r.right, display.w);
    EXPECT_EQ(r.bottom, display.h);

    SetWindowLongA(h, GWL_STYLE, style);
    SetWindowLongA(h, GWL_EXSTYLE, 0);
    ShowWindow(h, SW_SHOWNORMAL);
    // The placement was saved before the window became a popup, so it must bring back position 30,
    // 40 and size 320 x 200 after the maximised state.
    SetWindowPlacement(h, &saved);
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right - r.left, 320);
    EXPECT_EQ(r.bottom - r.top, 200);
}

TEST_F(Win32Test, UserDataHoldsAPointer) {
    HWND h = make("data_class");
    int target = 0;
    SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&target));
    // The slot must be as wide as a pointer; a 32-bit one would cut the address on a 64-bit build.
    EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongPtrA(h, GWLP_USERDATA)), &target);
}

TEST_F(Win32Test, MonitorsHaveDeviceNamesAndRectangles) {
    struct Found {
        std::vector<HMONITOR> handles;
        std::vector<RECT> rects;
    } found;
    ASSERT_TRUE(EnumDisplayMonitors(nullptr, nullptr,
                                    [](HMONITOR m, HDC, RECT* r, LPARAM d) -> BOOL {
                                        auto& f = *reinterpret_cast<Found*>(d);
                                        f.handles.push_back(m);
                                        f.rects.push_back(*r);
                                        return TRUE;
                                    },
                                    reinterpret_cast<LPARAM>(&found)));
    ASSERT_GE(found.handles.size(), 1u);
    EXPECT_GT(found.rects[0].right - found.rects[0].left, 0);
    MONITORINFOEXA info;
    ASSERT_TRUE(GetMonitorInfoA(found.handles[0], &info));
    EXPECT_STREQ(info.szDevice, "\\\\.\\DISPLAY1");
    EXPECT_EQ(info.rcMonitor.right, found.rects[0].right);
    DISPLAY_DEVICEA device;
    ASSERT_TRUE(EnumDisplayDevicesA(info.szDevice, 0, &device, 0));
    // Given an adapter name, the call lists the monitors attached to it. Index 0 is the only one
    // here, so index 1 ends the list.
    EXPECT_STREQ(device.DeviceName, "\\\\.\\DISPLAY1\\Monitor0");
    EXPECT_FALSE(EnumDisplayDevicesA(info.szDevice, 1, &device, 0));
    EXPECT_FALSE(EnumDisplayDevicesA("\\\\.\\DISPLAY99", 0, &device, 0));

    HWND h = make("monitor_class");
    EXPECT_EQ(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), found.handles[0]);
    // An invented handle must be turned down by comparison with the known monitors, since
    // following it as a pointer would crash.
    EXPECT_FALSE(GetMonitorInfoA(reinterpret_cast<HMONITOR>(std::uintptr_t{999}), &info));
}

}  // namespace
}  // namespace velmar::win32
