#include "platform/capture/input.hpp"

#include "platform/capture/x11_connection.hpp"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace velmar::capture {
namespace {

// Virtual-key codes to key symbols.
KeySym keysym_of(WORD vk) {
    if (vk >= 0x41 && vk <= 0x5A) return XK_a + (vk - 0x41);
    if (vk >= 0x30 && vk <= 0x39) return XK_0 + (vk - 0x30);
    if (vk >= 0x70 && vk <= 0x7B) return XK_F1 + (vk - 0x70);
    switch (vk) {
    case 0x26: return XK_Up;
    case 0x28: return XK_Down;
    case 0x25: return XK_Left;
    case 0x27: return XK_Right;
    case 0x20: return XK_space;
    case 0xA0: return XK_Shift_L;
    case 0xA1: return XK_Shift_R;
    case 0xA2: return XK_Control_L;
    case 0xA3: return XK_Control_R;
    case 0xA4: return XK_Alt_L;
    case 0xA5: return XK_Alt_R;
    case 0x0D: return XK_Return;
    case 0x08: return XK_BackSpace;
    case 0x09: return XK_Tab;
    case 0x2D: return XK_Insert;
    case 0x24: return XK_Home;
    case 0x21: return XK_Prior;
    case 0x2E: return XK_Delete;
    case 0x23: return XK_End;
    case 0x22: return XK_Next;
    case 0x1B: return XK_Escape;
    default: return NoSymbol;
    }
}

bool has_xtest(Display* d) {
    int event = 0, error = 0, major = 0, minor = 0;
    return XTestQueryExtension(d, &event, &error, &major, &minor);
}

// One record; false when it cannot be replayed.
bool send_one(Display* d, const INPUT& in) {
    if (in.type == INPUT_KEYBOARD) {
        const KeySym sym = keysym_of(in.ki.wVk);
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
        if (code == 0) return false;
        return XTestFakeKeyEvent(d, code, (in.ki.dwFlags & KEYEVENTF_KEYUP) ? False : True, CurrentTime);
    }
    if (in.type != INPUT_MOUSE) return false;
    const DWORD f = in.mi.dwFlags;
    bool ok = true;
    if (f & MOUSEEVENTF_LEFTDOWN) ok = ok && XTestFakeButtonEvent(d, 1, True, CurrentTime);
    if (f & MOUSEEVENTF_LEFTUP) ok = ok && XTestFakeButtonEvent(d, 1, False, CurrentTime);
    if (f & MOUSEEVENTF_RIGHTDOWN) ok = ok && XTestFakeButtonEvent(d, 3, True, CurrentTime);
    if (f & MOUSEEVENTF_RIGHTUP) ok = ok && XTestFakeButtonEvent(d, 3, False, CurrentTime);
    return ok;
}

}  // namespace

BOOL GetCursorPos(POINT* point) {
    x11::SharedDisplay d;
    if (!d) return FALSE;
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(d.get(), DefaultRootWindow(d.get()), &root, &child, &x, &y, &wx, &wy, &mask)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    *point = POINT{x, y};
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    x11::SharedDisplay d;
    if (!d) return FALSE;
    XWarpPointer(d.get(), None, DefaultRootWindow(d.get()), 0, 0, 0, 0, x, y);
    return x11::sync_failed(d.get()) ? FALSE : TRUE;
}

UINT SendInput(UINT count, const INPUT* inputs, int size) {
    if (size != static_cast<int>(sizeof(INPUT))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    x11::SharedDisplay d;
    if (!d) return 0;
    if (!has_xtest(d.get())) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    UINT sent = 0;
    for (; sent < count; ++sent)
        if (!send_one(d.get(), inputs[sent])) break;
    if (sent < count) SetLastError(ERROR_INVALID_PARAMETER);
    XSync(d.get(), False);
    return sent;
}

}  // namespace velmar::capture
