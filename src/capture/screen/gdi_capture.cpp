#include "capture/screen/gdi_capture.hpp"

#include "capture/screen/input_injection.hpp"
#include "capture/screen/screen_logger.hpp"
#include "platform/capture/gdi.hpp"
#include "platform/capture/windows.hpp"

#include <iostream>

namespace velmar::screen {

using namespace velmar::capture;

utils::Image capture_window_dc(HWND window) {
    HDC window_dc = GetDC(window);
    if (!window_dc) return empty_image();
    struct Release {
        HWND w;
        HDC dc;
        ~Release() {
            if (ReleaseDC(w, dc) != 1) std::cerr << "Error Release DC\n";
        }
    } release{window, window_dc};

    HDC memory_dc = CreateCompatibleDC(window_dc);
    if (!memory_dc) return empty_image();
    RECT client;
    GetClientRect(window, &client);
    const int w = client.right - client.left, h = client.bottom - client.top;
    HBITMAP bitmap = CreateCompatibleBitmap(window_dc, w, h);
    utils::Image image = empty_image();
    if (bitmap) {
        SelectObject(memory_dc, bitmap);
        if (!BitBlt(memory_dc, 0, 0, w, h, window_dc, 0, 0, SRCCOPY)) {
            std::cerr << "Bit Blt Failed\n";
        } else {
            BITMAP info;
            GetObjectA(bitmap, sizeof info, &info);
            BITMAPINFO header;
            header.bmiHeader.biWidth = info.bmWidth;
            header.bmiHeader.biHeight = info.bmHeight;
            image = utils::Image(utils::ImgSize{static_cast<std::uint64_t>(info.bmWidth),
                                                static_cast<std::uint64_t>(info.bmHeight)},
                                 utils::pixel::RGBA8);
            GetDIBits(window_dc, bitmap, 0, static_cast<UINT>(info.bmHeight), image.data.data(), &header,
                      DIB_RGB_COLORS);
            for (std::size_t i = 3; i < image.data.size(); i += 4) image.data[i] = 255;
        }
        if (!DeleteObject(bitmap)) std::cerr << "Delete DC Obj Error\n";
    }
    if (!DeleteDC(memory_dc)) std::cerr << "Delete DC Error\n";
    return image;
}

media::ResourcePtr<utils::Image> ScreenCaptureWrapper_dc::grab_frame() {
    capture_window_ = window_;
    const utils::Image raw = capture_window_dc(capture_window_);
    if (raw.meta.size.width == 0 || raw.meta.size.height == 0) return {};
    auto image = pool_.get_frame(utils::ImageMetaData(raw.meta.size, utils::pixel::RGBA8));
    utils::flip_vertical(raw, *image);
    for (std::size_t i = 0; i + 3 < image->data.size(); i += 4) std::swap(image->data[i], image->data[i + 2]);
    return image;
}

utils::ImgSize ScreenCaptureWrapper_dc::size() { return capture_window_dc(window_).meta.size; }

ScreenWrapper_dc::ScreenWrapper_dc(HWND window)
    : capture_(std::make_shared<ScreenCaptureWrapper_dc>(window)), window_(window) {}

void ScreenWrapper_dc::set_dim_change_callback(DimChangeCallback) { screen_logger()->error("Change Dim Event"); }

void ScreenWrapper_dc::set_close_callback(std::function<void()>) {
    screen_logger()->error("Close Event Screen Capture DC Not Implement");
}

bool ScreenWrapper_dc::is_open() const { return IsWindow(window_); }

bool ScreenWrapper_dc::mouse_click(bool right_button, media::ScreenPoint position) {
    return inject_mouse_click(window_, response_time_, right_button, position);
}

bool ScreenWrapper_dc::key_press(input::Key_code key) { return inject_key_press(window_, response_time_, key); }

std::string ScreenWrapper_dc::name() const {
    char title[300];
    const int n = GetWindowTextA(window_, title, sizeof title);
    return std::string(title, n > 0 ? n : 0);
}

}  // namespace velmar::screen
