#pragma once
// The application's one view of the primary window: the camera, window screen and pipe made at
// start-up, the close request and input passed on to the application, full screen and displays.
#include "backend/device/window_surface.hpp"

#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <utility>
#include <vector>

namespace velmar::backend {
class RenderBackend;
struct Camera;
class Screen;
class TransformPipe;
}  // namespace velmar::backend

namespace velmar::vosk {

// Non-owning: the render system owns the camera, screen and pipe until the back end goes.
struct PrimarySurfaceContext {
    backend::RenderBackend* backend = nullptr;
    backend::Camera* camera = nullptr;
    backend::Screen* screen = nullptr;
    backend::TransformPipe* pipe = nullptr;
};

// The embedded window icon, decoded on a thread of its own: nothing needs it before the window.
std::future<utils::Image> decode_window_icon_ahead();

// The camera, the window screen "Vosk Editor" (800 x 600, with the window icon) and the pipe
// between them; the render system opens the window when it first renders the screen. What the
// icon's decoding threw comes out here.
PrimarySurfaceContext create_primary_window(backend::RenderBackend& backend, std::future<utils::Image> icon);

struct WindowCallbacks {
    std::function<void()> first;   // stored, never called
    std::function<void()> second;  // stored, never called
    std::function<void()> on_close;
};

// "\\.\DISPLAY1" -> "DISPLAY1"; names of three characters or fewer stay as they are.
std::string display_name(const std::string& device_name);

class IWindowService {
public:
    virtual ~IWindowService() = default;
    virtual void set_window_callbacks(const WindowCallbacks& callbacks) = 0;
    virtual void set_input_callbacks(const backend::SurfaceInputcallbacks& callbacks) = 0;
    virtual std::pair<std::uint64_t, std::uint64_t> window_size() = 0;
    virtual backend::TransformPipe& primary_pipe() = 0;
    // These act on the window surface, which exists from the first frame on.
    virtual bool is_full_screen() = 0;
    virtual void set_full_screen(bool on) = 0;
    virtual std::vector<std::string> list_displays() = 0;
    virtual std::string current_display_name() = 0;
    virtual void move_to_display(const std::string& name) = 0;
};

namespace internal {

class WindowService final : public IWindowService {
public:
    // The context must outlive the service.
    explicit WindowService(PrimarySurfaceContext& surface);

    void set_window_callbacks(const WindowCallbacks& callbacks) override;
    void set_input_callbacks(const backend::SurfaceInputcallbacks& callbacks) override;
    std::pair<std::uint64_t, std::uint64_t> window_size() override { return {800, 600}; }
    backend::TransformPipe& primary_pipe() override;
    bool is_full_screen() override;
    void set_full_screen(bool on) override;
    std::vector<std::string> list_displays() override;
    std::string current_display_name() override;
    void move_to_display(const std::string& name) override;

private:
    // Throws std::logic_error before the window exists.
    backend::ISurfaceContext& surface();

    PrimarySurfaceContext& context_;
    WindowCallbacks window_callbacks_;
    backend::SurfaceInputcallbacks input_callbacks_;
};

}  // namespace internal
}  // namespace velmar::vosk
