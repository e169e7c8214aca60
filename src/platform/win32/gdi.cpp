#include "platform/win32/gdi.hpp"

#include "platform/win32/registry.hpp"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace velmar::win32 {

struct BitmapObject {
    int width = 0;
    int height = 0;       // rows in memory, bottom-up when the header said so
    bool bottom_up = false;
    int bits_per_pixel = 0;
    std::vector<std::uint8_t> bits;
};

struct IconObject {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra;  // top row first
};

struct DcObject {};

namespace {

std::atomic<int> live{0};

}  // namespace

HDC GetDC(HWND) {
    ++live;
    return new DcObject;
}

int ReleaseDC(HWND, HDC dc) {
    if (!dc) return 0;
    delete dc;
    --live;
    return 1;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    if (!dc || !info || usage != DIB_RGB_COLORS) return nullptr;
    const BITMAPV5HEADER& h = info->bmiHeader;
    if (h.bV5Size < 40 || h.bV5Planes != 1 || h.bV5BitCount != 32) return nullptr;
    if (h.bV5Compression != BI_RGB && h.bV5Compression != BI_BITFIELDS) return nullptr;
    const LONG height = h.bV5Height < 0 ? -h.bV5Height : h.bV5Height;
    // Refuse what would not fit in memory rather than wrapping the size.
    if (h.bV5Width <= 0 || height <= 0 || h.bV5Width > 32768 || height > 32768) return nullptr;
    auto* b = new BitmapObject;
    b->width = h.bV5Width;
    b->height = height;
    b->bottom_up = h.bV5Height > 0;
    b->bits_per_pixel = 32;
    b->bits.assign(std::size_t(b->width) * std::size_t(height) * 4, 0);
    if (bits) *bits = b->bits.data();
    ++live;
    return b;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bit_count, const void* bits) {
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768 || planes != 1) return nullptr;
    if (bit_count != 1 && bit_count != 32) return nullptr;
    auto* b = new BitmapObject;
    b->width = width;
    b->height = height;
    b->bits_per_pixel = static_cast<int>(bit_count);
    // Monochrome rows are padded to 16 bits.
    const std::size_t row = bit_count == 1 ? std::size_t((width + 15) / 16 * 2) : std::size_t(width) * 4;
    b->bits.assign(row * std::size_t(height), 0);
    if (bits) std::memcpy(b->bits.data(), bits, b->bits.size());
    ++live;
    return b;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!object) return FALSE;
    delete static_cast<BitmapObject*>(object);
    --live;
    return TRUE;
}

HICON CreateIconIndirect(const ICONINFO* info) {
    if (!info || !info->hbmColor || !info->hbmMask) return nullptr;
    const BitmapObject& c = *info->hbmColor;
    if (c.bits_per_pixel != 32 || info->hbmMask->width != c.width || info->hbmMask->height != c.height)
        return nullptr;
    auto* icon = new IconObject;
    icon->width = c.width;
    icon->height = c.height;
    icon->bgra.resize(c.bits.size());
    const std::size_t row = std::size_t(c.width) * 4;
    for (int y = 0; y < c.height; ++y) {
        const int src = c.bottom_up ? c.height - 1 - y : y;
        std::memcpy(&icon->bgra[std::size_t(y) * row], &c.bits[std::size_t(src) * row], row);
    }
    ++live;
    return icon;
}

BOOL DestroyIcon(HICON icon) {
    if (!icon) return FALSE;
    delete icon;
    --live;
    return TRUE;
}

IconPixels icon_pixels(HICON icon) {
    if (!icon) return {};
    return IconPixels{icon->width, icon->height, icon->bgra.data()};
}

int live_gdi_objects() { return live.load(); }

namespace detail {

void apply_icon(WindowRecord& window, HICON icon) {
    if (!icon) return;
    // B, G, R, A bytes are ARGB8888 words on a little-endian machine.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon->bgra.data(), icon->width, icon->height, 32,
                                                        icon->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_SetWindowIcon(window.sdl, s);
    SDL_FreeSurface(s);
}

}  // namespace detail

}  // namespace velmar::win32
