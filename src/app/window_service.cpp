/*
 * Sets up the primary window and links it to the application. create_primary_window makes the
 * camera, screen and pipe and joins them; WindowService then registers with that screen and routes
 * close requests and input to whatever callbacks are stored at the time. Calls on the window
 * itself go through surface(), which throws until the screen has one. Displays are listed and
 * compared by the short form of display_name, while the move uses the monitor's full name.
 */
#include "app/window_service.hpp"

#include "backend/embedded/icon/window_icon.hpp"
#include "backend/system/render_backend.hpp"
#include "backend/binders/render_records.hpp"
#include "backend/system/screen.hpp"
#include "backend/system/screen_service.hpp"
#include "backend/system/transform_pipe.hpp"
#include "utils/images/image_codec.hpp"
#include "utils/logging/app_logger.hpp"

#include <stdexcept>

namespace velmar::vosk {

std::future<utils::Image> decode_window_icon_ahead() {
    // A future from an async launch waits in its destructor, so a caller that drops it unused
    // still blocks until the decoding ends.
    return std::async(std::launch::async, [] { return utils::decode_image_rgba(backend::embedded_window_icon()); });
}

PrimarySurfaceContext create_primary_window(backend::RenderBackend& backend, std::future<utils::Image> icon) {
    PrimarySurfaceContext context;
    context.backend = &backend;
    auto& rs = backend.render_system();
    context.camera = &rs.camera_service().create().second.get();
    // get() waits here until the icon is decoded. An error from it leaves after the camera was
    // made but before the pipe exists.
    context.screen = &rs.screen_service().create("Vosk Editor", icon.get()).second.get();
    context.pipe = &rs.transform_service().create().second.get();
    context.screen->width = 800.0f;
    context.screen->height = 600.0f;
    context.screen->mode = backend::Screen::WindowOutput;
    context.pipe->set_camera(*context.camera);
    context.pipe->set_screen(*context.screen);
    return context;
}

std::string display_name(const std::string& device_name) {
    static constexpr std::string_view prefix = "\\\\.\\";
    // The escaped literal is four characters long, so a longer device name loses its first four,
    // "DP-1" passes unchanged, and the bare prefix gives an empty string.
    if (device_name.size() > 3 && device_name.starts_with(prefix)) return device_name.substr(prefix.size());
    return device_name;
}

namespace internal {

WindowService::WindowService(PrimarySurfaceContext& surface) : context_(surface) {
    // The handlers capture this, so the service must stay alive for as long as the screen or its
    // surface can call them.
    context_.screen->on_surface([this](backend::ISurfaceContext* s) {
        if (!s) return;
        // The window never closes by itself: the application asks first.
        s->set_close_handler([this] {
            // Without an on_close the request is dropped and nothing is logged.
            if (!window_callbacks_.on_close) return;
            window_callbacks_.on_close();
            utils::app_logger()->info("Close Button Called");
        });
        // The forwarders read the callbacks when called, so they may be set before or after.
        backend::SurfaceInputcallbacks forward;
        forward.on_key = [this](input::Key_code key, input::Key_action action) {
            if (input_callbacks_.on_key) input_callbacks_.on_key(key, action);
        };
        forward.on_cursor = [this](double x, double y) {
            if (input_callbacks_.on_cursor) input_callbacks_.on_cursor(x, y);
        };
        forward.on_mouse_button = [this](input::Mouse_Code button, input::Key_action action) {
            if (input_callbacks_.on_mouse_button) input_callbacks_.on_mouse_button(button, action);
        };
        forward.on_scroll = [this](double x, double y) {
            if (input_callbacks_.on_scroll) input_callbacks_.on_scroll(x, y);
        };
        forward.on_char = [this](unsigned code) {
            if (input_callbacks_.on_char) input_callbacks_.on_char(code);
        };
        s->add_input_callbacks_indexed(forward);
        utils::app_logger()->info("Add Input callbacks");
    });
}

void WindowService::set_window_callbacks(const WindowCallbacks& callbacks) { window_callbacks_ = callbacks; }

void WindowService::set_input_callbacks(const backend::SurfaceInputcallbacks& callbacks) {
    input_callbacks_ = callbacks;
}

backend::TransformPipe& WindowService::primary_pipe() { return *context_.pipe; }

backend::ISurfaceContext& WindowService::surface() {
    backend::ISurfaceContext* s = context_.screen->surface();
    if (!s) throw std::logic_error("Primary Window Not Created");
    return *s;
}

bool WindowService::is_full_screen() { return surface().is_full_screen(); }

void WindowService::set_full_screen(bool on) {
    // Comparing first keeps a request for the state the window already has from reaching the
    // surface as another switch.
    if (surface().is_full_screen() != on) surface().set_full_screen(on);
}

std::vector<std::string> WindowService::list_displays() {
    std::vector<std::string> names;
    for (const auto& monitor : surface().monitors()) names.push_back(display_name(monitor.name));
    return names;
}

std::string WindowService::current_display_name() {
    // A missing window still reaches the caller, because the std::logic_error from surface() is
    // not a std::runtime_error; the placeholder name stands in for a runtime error raised while
    // asking for the monitor.
    try {
        return display_name(surface().current_monitor().name);
    } catch (const std::runtime_error&) {
        return "Unknown Monitor";
    }
}

void WindowService::move_to_display(const std::string& name) {
    if (current_display_name() == name) {
        utils::app_logger()->info("Monitor and Display Info Same");
        return;
    }
    for (const auto& monitor : surface().monitors()) {
        // Names are matched in short form, as list_displays returns them. A name that fits no
        // monitor leaves the window where it is, without a log line.
        if (display_name(monitor.name) != name) continue;
        surface().move_to_monitor(monitor.name);
        utils::app_logger()->info("Monitor Moved to {}", name);
    }
}

}  // namespace internal
}  // namespace velmar::vosk
