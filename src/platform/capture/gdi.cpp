#include "platform/capture/gdi.hpp"

#include "platform/capture/x11_connection.hpp"

#include <X11/Xutil.h>

#include <cstring>
#include <vector>

namespace velmar::capture {

struct BitmapObject {
    LONG width = 0;
    LONG height = 0;
    std::vector<std::uint8_t> bgra;  // top-down rows of width × 4 bytes
};

struct DcObject {
    HWND window = 0;  // a window context, else a memory context
    BitmapObject* selected = nullptr;
};

HDC GetDC(HWND window) {
    x11::SharedDisplay d;
    XWindowAttributes a{};
    if (!d || !window || !XGetWindowAttributes(d.get(), window, &a)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return new DcObject{window, nullptr};
}

int ReleaseDC(HWND, HDC dc) {
    if (!dc || !dc->window) return 0;
    delete dc;
    return 1;
}

HDC CreateCompatibleDC(HDC) { return new DcObject{}; }

BOOL DeleteDC(HDC dc) {
    if (!dc || dc->window) return FALSE;
    delete dc;
    return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* b = new BitmapObject{width, height, {}};
    b->bgra.assign(static_cast<std::size_t>(width) * height * 4, 0);
    return b;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!dc) return nullptr;
    BitmapObject* before = dc->selected;
    dc->selected = static_cast<BitmapObject*>(object);
    return before;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!object) return FALSE;
    delete static_cast<BitmapObject*>(object);
    return TRUE;
}

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int source_x, int source_y, DWORD rop) {
    if (!target || !target->selected || !source || !source->window || rop != SRCCOPY || width <= 0 || height <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BitmapObject& bitmap = *target->selected;
    x11::SharedDisplay d;
    if (!d) return FALSE;
    XImage* image = XGetImage(d.get(), source->window, source_x, source_y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) {
        x11::sync_failed(d.get());
        return FALSE;
    }
    const bool packed32 = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    for (int row = 0; row < height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= bitmap.height) continue;
        for (int col = 0; col < width; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= bitmap.width) continue;
            std::uint8_t* out = &bitmap.bgra[(static_cast<std::size_t>(ty) * bitmap.width + tx) * 4];
            if (packed32) {
                std::memcpy(out, image->data + row * image->bytes_per_line + col * 4, 4);
            } else {
                const unsigned long p = XGetPixel(image, col, row);
                out[0] = static_cast<std::uint8_t>(p & image->blue_mask);
                out[1] = static_cast<std::uint8_t>((p & image->green_mask) >> 8);
                out[2] = static_cast<std::uint8_t>((p & image->red_mask) >> 16);
                out[3] = 0;
            }
        }
    }
    XDestroyImage(image);
    return TRUE;
}

int GetObjectA(HGDIOBJ object, int size, void* out) {
    if (!object || !out || size < static_cast<int>(sizeof(BITMAP))) return 0;
    const auto* b = static_cast<BitmapObject*>(object);
    BITMAP info;
    info.bmWidth = b->width;
    info.bmHeight = b->height;
    info.bmWidthBytes = b->width * 4;
    std::memcpy(out, &info, sizeof info);
    return sizeof info;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
    if (!bitmap || !bits || !info || usage != DIB_RGB_COLORS || info->bmiHeader.biBitCount != 32 ||
        info->bmiHeader.biCompression != BI_RGB || info->bmiHeader.biWidth != bitmap->width)
        return 0;
    const LONG h = info->bmiHeader.biHeight;
    const bool bottom_up = h > 0;
    const UINT rows = std::min<UINT>(lines, start < static_cast<UINT>(bitmap->height) ? bitmap->height - start : 0);
    const std::size_t row_bytes = static_cast<std::size_t>(bitmap->width) * 4;
    auto* out = static_cast<std::uint8_t*>(bits);
    for (UINT i = 0; i < rows; ++i) {
        // Scan line `start + i` counts from the bottom in a bottom-up bitmap.
        const UINT line = start + i;
        const UINT source_row = bottom_up ? bitmap->height - 1 - line : line;
        std::memcpy(out + i * row_bytes, &bitmap->bgra[source_row * row_bytes], row_bytes);
    }
    return static_cast<int>(rows);
}

}  // namespace velmar::capture
