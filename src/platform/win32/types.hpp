/*
 * Gives the window layer its shared vocabulary: integers of fixed width, handles, the records
 * passed by pointer, and the numbers for messages, styles and keys. The records start with
 * defaults, and those with a cbSize or cb field start with their own size, which the monitor
 * functions check before writing. Message parameters are packed by MAKELPARAM and read back by the
 * small functions at the end, so both sides must keep the same 16-bit halves.
 */
#pragma once
// Handles, records and constants of the window layer, with the names and values the window code
// uses. A window handle is the SDL_Window* of the window, so the GPU layer can present into it.
#include <cstdint>

namespace velmar::win32 {

using BOOL = std::int32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LONG_PTR = std::intptr_t;
using ATOM = std::uint16_t;

using HWND = void*;
using HINSTANCE = void*;
using HMODULE = void*;
using HMENU = void*;
using HICON = struct IconObject*;
using HCURSOR = struct IconObject*;
using HBITMAP = struct BitmapObject*;
using HGDIOBJ = void*;
using HDC = struct DcObject*;
using HMONITOR = struct MonitorTag*;
using HBRUSH = void*;
using HGLOBAL = struct GlobalBlock*;
using HANDLE = void*;

// BOOL is a plain integer, so code that tests a callback's result should treat any nonzero value
// as true, as EnumDisplayMonitors does.
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Signed, because a monitor left of or above the primary one has negative coordinates.
struct POINT {
    LONG x = 0;
    LONG y = 0;
};

// Right and bottom are exclusive: the width is right - left, with no one added.
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

// The layer builds this by position, as in MSG{hwnd, message, w, l, time, {}}, so reordering the
// fields would silently change those messages.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // Milliseconds on SDL's tick clock; 32 bits wrap after about 49.7 days, so compare times by
    // unsigned subtraction.
    DWORD time = 0;
    // Stays zero in messages made from SDL events or by PostMessageA.
    POINT pt{};
};

// RegisterClassA reads only the procedure, the instance and the class name; the other fields have
// no effect there.
struct WNDCLASSA {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
};

// With right <= left in rcNormalPosition, SetWindowPlacement takes the record as never saved and
// applies only showCmd.
struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition{};
    POINT ptMaxPosition{};
    RECT rcNormalPosition{};
};

struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor{};
    RECT rcWork{};
    DWORD dwFlags = 0;
};

// Counts the terminating null, so a device name has at most 31 characters.
inline constexpr int CCHDEVICENAME = 32;

struct MONITORINFOEXA : MONITORINFO {
    // Replaces the size set by the base. Without this, GetMonitorInfoA would take the record for a
    // plain MONITORINFO and leave szDevice empty.
    MONITORINFOEXA() { cbSize = sizeof(MONITORINFOEXA); }
    char szDevice[CCHDEVICENAME] = {};
};

// EnumDisplayDevicesA refuses a record whose cb is not exactly this size, and cuts names to the
// arrays below.
struct DISPLAY_DEVICEA {
    DWORD cb = sizeof(DISPLAY_DEVICEA);
    char DeviceName[32] = {};
    char DeviceString[128] = {};
    DWORD StateFlags = 0;
    char DeviceID[128] = {};
    char DeviceKey[128] = {};
};

using MONITORENUMPROC = BOOL (*)(HMONITOR, HDC, RECT*, LPARAM);

struct CIEXYZ {
    LONG x = 0, y = 0, z = 0;
};
// Three points of 12 bytes each: 36 of the header's 124 bytes.
struct CIEXYZTRIPLE {
    CIEXYZ red, green, blue;
};

struct BITMAPV5HEADER {
    DWORD bV5Size = 0;
    LONG bV5Width = 0;
    LONG bV5Height = 0;  // positive: bottom-up rows
    WORD bV5Planes = 0;
    WORD bV5BitCount = 0;
    DWORD bV5Compression = 0;
    DWORD bV5SizeImage = 0;
    LONG bV5XPelsPerMeter = 0;
    LONG bV5YPelsPerMeter = 0;
    DWORD bV5ClrUsed = 0;
    DWORD bV5ClrImportant = 0;
    DWORD bV5RedMask = 0;
    DWORD bV5GreenMask = 0;
    DWORD bV5BlueMask = 0;
    DWORD bV5AlphaMask = 0;
    DWORD bV5CSType = 0;
    CIEXYZTRIPLE bV5Endpoints{};
    DWORD bV5GammaRed = 0;
    DWORD bV5GammaGreen = 0;
    DWORD bV5GammaBlue = 0;
    DWORD bV5Intent = 0;
    DWORD bV5ProfileData = 0;
    DWORD bV5ProfileSize = 0;
    DWORD bV5Reserved = 0;
};
// Holds the field order and widths to the V5 layout: 40 bytes through bV5ClrImportant, 20 for
// masks and colour space, 36 for the endpoints and 28 for the rest.
static_assert(sizeof(BITMAPV5HEADER) == 124);

struct BITMAPINFO {
    BITMAPV5HEADER bmiHeader;  // only the V5 header is read
};

struct ICONINFO {
    BOOL fIcon = TRUE;
    DWORD xHotspot = 0;
    DWORD yHotspot = 0;
    HBITMAP hbmMask = nullptr;
    HBITMAP hbmColor = nullptr;
};

// Messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_DESTROY = 0x0002;
// lParam holds the width in its low half and the height in its high half; both are 0 when the
// window is minimised.
inline constexpr UINT WM_SIZE = 0x0005;
// A request, not a fact: the window goes away only if the procedure passes this to DefWindowProcA
// or destroys the window itself.
inline constexpr UINT WM_CLOSE = 0x0010;
// Posted with a null window, which DispatchMessageA ignores, so the message loop must check for it
// itself.
inline constexpr UINT WM_QUIT = 0x0012;
// wParam picks the slot, lParam is the new icon, and the default handling returns the icon it
// replaced.
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
// lParam holds screen coordinates here, while the move and button messages carry positions within
// the window.
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;

// WM_SIZE kinds (wParam).
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;

// One notch. Two notches towards the user make -240, carried in the high half of wParam as 0xFF10.
inline constexpr int WHEEL_DELTA = 120;

// Window styles.
inline constexpr LONG WS_OVERLAPPED = 0x00000000;
// The top bit makes this negative as a LONG, which is why the style getters widen through an
// unsigned type.
inline constexpr LONG WS_POPUP = static_cast<LONG>(0x80000000u);
inline constexpr LONG WS_VISIBLE = 0x10000000;
inline constexpr LONG WS_MINIMIZE = 0x20000000;
// Also serves as the layer's own maximised flag: ShowWindow sets it in the window's record, so a
// frameless window stretched over its monitor counts as maximised even though SDL does not say so.
inline constexpr LONG WS_MAXIMIZE = 0x01000000;
// Two bits; the layer's tests with & hold when either one is set.
inline constexpr LONG WS_CAPTION = 0x00C00000;
inline constexpr LONG WS_SYSMENU = 0x00080000;
inline constexpr LONG WS_THICKFRAME = 0x00040000;
inline constexpr LONG WS_MINIMIZEBOX = 0x00020000;
inline constexpr LONG WS_MAXIMIZEBOX = 0x00010000;
inline constexpr LONG WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr LONG WS_EX_TOPMOST = 0x00000008;
inline constexpr LONG WS_EX_WINDOWEDGE = 0x00000100;

inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_USERDATA = -21;

// The most negative int, so it has to be recognised before any check for a positive size.
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_RESTORE = 9;

// SetWindowPos flags.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;

inline constexpr UINT PM_NOREMOVE = 0x0000;
// Without this bit PeekMessageA puts the message back at the front of the queue, and the next call
// returns it again.
inline constexpr UINT PM_REMOVE = 0x0001;

inline constexpr DWORD MONITOR_DEFAULTTONULL = 0;
inline constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
inline constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
inline constexpr DWORD MONITORINFOF_PRIMARY = 1;

// Bitmaps.
inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;

// Clipboard formats.
inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_OEMTEXT = 7;
inline constexpr UINT CF_UNICODETEXT = 13;

inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;

// Virtual keys.
inline constexpr WPARAM VK_BACK = 0x08;
inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_RETURN = 0x0D;
inline constexpr WPARAM VK_SHIFT = 0x10;
inline constexpr WPARAM VK_CONTROL = 0x11;
inline constexpr WPARAM VK_MENU = 0x12;
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_SPACE = 0x20;
inline constexpr WPARAM VK_PRIOR = 0x21;
inline constexpr WPARAM VK_NEXT = 0x22;
inline constexpr WPARAM VK_END = 0x23;
inline constexpr WPARAM VK_HOME = 0x24;
inline constexpr WPARAM VK_LEFT = 0x25;
inline constexpr WPARAM VK_UP = 0x26;
inline constexpr WPARAM VK_RIGHT = 0x27;
inline constexpr WPARAM VK_DOWN = 0x28;
inline constexpr WPARAM VK_INSERT = 0x2D;
inline constexpr WPARAM VK_DELETE = 0x2E;
// F1 to F12 are consecutive, so F10 is VK_F1 + 9 = 0x79.
inline constexpr WPARAM VK_F1 = 0x70;
inline constexpr WPARAM VK_F12 = 0x7B;
inline constexpr WPARAM VK_LSHIFT = 0xA0;
inline constexpr WPARAM VK_RSHIFT = 0xA1;
inline constexpr WPARAM VK_LCONTROL = 0xA2;
inline constexpr WPARAM VK_RCONTROL = 0xA3;
inline constexpr WPARAM VK_LMENU = 0xA4;
inline constexpr WPARAM VK_RMENU = 0xA5;

// Key-message lParam: repeat count (bits 0-15), scan code (16-23), extended key (24),
// previous state (30), transition (31).
inline constexpr LPARAM KF_EXTENDED_BIT = LPARAM{1} << 24;
inline constexpr LPARAM KF_REPEAT_BIT = LPARAM{1} << 30;
inline constexpr LPARAM KF_UP_BIT = LPARAM{1} << 31;
// Set-1 scan codes of the modifier keys; the right Control and Alt keys carry the extended bit.
inline constexpr UINT SCAN_LSHIFT = 0x2A;
inline constexpr UINT SCAN_RSHIFT = 0x36;
inline constexpr UINT SCAN_CONTROL = 0x1D;
inline constexpr UINT SCAN_MENU = 0x38;

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// Passing through a signed 16-bit type restores negative coordinates: a low half of 0xFFF6 reads
// as -10.
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(l))); }
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<short>(HIWORD(w)); }
// The masks stop a negative low half from spilling into the high one: MAKELPARAM(-10, 20) is
// 0x0014FFF6. Values outside 16 bits lose their upper bits.
constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>(static_cast<std::uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}

}  // namespace velmar::win32
