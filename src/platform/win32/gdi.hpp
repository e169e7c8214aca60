#pragma once
// Just enough of the bitmap and icon calls to build a window icon from pixels.
#include "platform/win32/types.hpp"

namespace velmar::win32 {

HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

// 32-bit BI_BITFIELDS or BI_RGB sections only; `bits` receives the pixel memory.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// A monochrome mask (1 plane, 1 bit) or a 32-bit bitmap; `bits` may be null.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bit_count, const void* bits);
BOOL DeleteObject(HGDIOBJ object);

// Copies the colour bitmap; the bitmaps stay the caller's.
HICON CreateIconIndirect(const ICONINFO* info);
BOOL DestroyIcon(HICON icon);

// The icon's pixels as rows of B, G, R, A, top row first.
struct IconPixels {
    int width = 0;
    int height = 0;
    const std::uint8_t* bgra = nullptr;
};
IconPixels icon_pixels(HICON icon);

// Objects alive (bitmaps, icons, device contexts): what a leak check compares.
int live_gdi_objects();

}  // namespace velmar::win32
