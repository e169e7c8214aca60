#pragma once
// A desktop window of its own, with its own render device, that shows whole images written into
// it. F or Enter toggles full screen; it takes no injected input.
#include "backend/device/device.hpp"
#include "backend/device/swap_chain.hpp"
#include "backend/passes/texture_copy_pass.hpp"
#include "backend/device/window_surface.hpp"
#include "capture/screen/screen_interfaces.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace velmar::screen {

// Members are released in reverse order: texture, copy pass, swap chain, surface (closing the
// window), device.
struct DeviceWindow {
    std::unique_ptr<backend::Device> device;
    std::unique_ptr<backend::ISurfaceContext> surface;
    std::shared_ptr<backend::ISwapChain> swap_chain;
    std::unique_ptr<backend::tex_utils::TextureCopyPass> copy_pass;
    std::shared_ptr<backend::Texture> texture;  // "Inter Tex", made at the first write

    // Uploads the image and presents; the image shows at the next write.
    void write(const utils::Image& image);
};

class WindowWriter_RDevice final : public IScreenWriter {
public:
    explicit WindowWriter_RDevice(std::weak_ptr<DeviceWindow> window) : device_window_(std::move(window)) {}

    void enable() override { enabled_ = true; }
    void disable() override { enabled_ = false; }
    bool is_enabled() const override { return enabled_; }
    // Nothing once the window is gone.
    void write(const utils::Image& image) override;
    int write_status() const override { return 0; }
    void flush() override {}

private:
    std::weak_ptr<DeviceWindow> device_window_;
    bool enabled_ = false;
};

class Window_RDevice final : public IWindow {
public:
    Window_RDevice(std::string_view name, const utils::ImgSize& size);

    utils::ImgSize size() override;
    void set_dim_change_callback(DimChangeCallback callback) override { dim_change_callback_ = std::move(callback); }
    // Called when the user asks to close the window; the window stays open.
    void set_close_callback(std::function<void()> callback) override { close_callback_ = std::move(callback); }
    bool is_open() const override { return device_window_ != nullptr; }
    bool is_closed() const override { return device_window_ == nullptr; }
    bool mouse_click(bool right_button, media::ScreenPoint position) override;
    bool key_press(input::Key_code key) override;
    std::chrono::milliseconds response_time() const override { return std::chrono::milliseconds(25); }
    void set_response_time(std::chrono::milliseconds time) override;
    std::string name() const override { return name_; }
    std::shared_ptr<IScreenWriter> writer() override;
    // Handles at most one pending window message.
    void pump_events() override;
    std::string title() const override { return name_; }
    int window_status() const override { return status_; }
    void window_idle() override {}

    // The window with its device, for whoever drives or inspects it.
    const std::shared_ptr<DeviceWindow>& device_window() const { return device_window_; }

private:
    std::string name_;
    utils::ImgSize size_;
    std::shared_ptr<DeviceWindow> device_window_;
    int status_ = 0;
    std::function<void()> close_callback_;
    DimChangeCallback dim_change_callback_;
};

std::unique_ptr<IWindow> make_output_window(std::string_view name, const utils::ImgSize& size);

}  // namespace velmar::screen
