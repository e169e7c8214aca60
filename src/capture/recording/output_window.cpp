#include "capture/recording/output_window.hpp"

#include "backend/graph/device_factory.hpp"
#include "backend/core/device_context.hpp"
#include "backend/core/texture_types.hpp"
#include "backend/device/win32_window.hpp"
#include "capture/screen/screen_logger.hpp"
#include "platform/win32/windows.hpp"

namespace velmar::screen {

void DeviceWindow::write(const utils::Image& image) {
    const auto& size = image.meta.size;
    if (!texture || texture->views.empty() || texture->views.front().meta.size != size) {
        backend::TextureDesc desc;
        desc.meta = image.meta;
        texture = device->create_immediate_context()->create_texture("Inter Tex", desc, false);
    }
    device->create_immediate_context()->update_texture(texture, image);
    if (!swap_chain) return;
    copy_pass->wait();
    swap_chain->present();
    copy_pass->copy_into(texture, swap_chain->replace_back_buffer());
}

void WindowWriter_RDevice::write(const utils::Image& image) {
    if (auto window = device_window_.lock()) window->write(image);
}

Window_RDevice::Window_RDevice(std::string_view name, const utils::ImgSize& size)
    : name_(name), size_(size), device_window_(std::make_shared<DeviceWindow>()) {
    // The window layer starts before the device so that the device can present into windows.
    win32::init_video();
    auto& window = *device_window_;
    window.device = backend::create_device();
    window.surface = backend::create_window_surface(
        {name_, static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height), std::nullopt});
    window.swap_chain = window.device->create_swap_chain(window.surface.get());
    window.copy_pass = backend::tex_utils::create_texture_copy_pass(*window.device);

    window.surface->set_close_handler([this] {
        if (close_callback_) close_callback_();
    });
    backend::SurfaceInputcallbacks callbacks;
    backend::ISurfaceContext* surface = window.surface.get();
    callbacks.on_key = [surface](input::Key_code key, input::Key_action action) {
        if (action != input::Key_action::Press) return;
        if (key == input::Key_code::F || key == input::Key_code::Enter) surface->set_full_screen(!surface->is_full_screen());
    };
    window.surface->add_input_callbacks(callbacks);
}

utils::ImgSize Window_RDevice::size() {
    const auto client = device_window_->surface->client_size();
    return {client.width, client.height};
}

bool Window_RDevice::mouse_click(bool, media::ScreenPoint) {
    screen_logger()->error("Input Mouse not in Window RDevice");
    return false;
}

bool Window_RDevice::key_press(input::Key_code) {
    screen_logger()->error("Input KeyBoard not in Window RDevice");
    return false;
}

void Window_RDevice::set_response_time(std::chrono::milliseconds) {
    screen_logger()->error("No Input Response Time for Milli Seconds");
}

std::shared_ptr<IScreenWriter> Window_RDevice::writer() {
    return std::make_shared<WindowWriter_RDevice>(device_window_);
}

void Window_RDevice::pump_events() { backend::pump_window_messages(); }

std::unique_ptr<IWindow> make_output_window(std::string_view name, const utils::ImgSize& size) {
    return std::make_unique<Window_RDevice>(name, size);
}

}  // namespace velmar::screen
