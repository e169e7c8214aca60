#pragma once
// What the program captures, drives and shows: a screen (monitor or window), a window of its own,
// the frame grabber of a screen and the frame writer of a window.
#include "backend/core/input_codes.hpp"
#include "media/core/media_types.hpp"
#include "media/core/resource_ptr.hpp"
#include "utils/images/image.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace velmar::screen {

// What a capture gives when it has no frame.
inline utils::Image empty_image() { return utils::Image(utils::ImgSize{0, 0}, utils::pixel::RGBA8); }

class IScreenCapture {
public:
    virtual ~IScreenCapture() = default;
    virtual utils::ImgSize size() = 0;
    // The next frame in RGBA8, in a buffer of the capture's pool; empty when there is none.
    virtual media::ResourcePtr<utils::Image> grab_frame() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool is_started() const = 0;
};

class IScreenWriter {
public:
    virtual ~IScreenWriter() = default;
    virtual void enable() = 0;
    virtual void disable() = 0;
    virtual bool is_enabled() const = 0;
    virtual void write(const utils::Image& image) = 0;
    virtual int write_status() const = 0;
    virtual void flush() = 0;
};

class IScreen {
public:
    // Never invoked by any screen; the new size is passed for whoever would.
    using DimChangeCallback = std::function<void(utils::ImgSize)>;

    virtual ~IScreen() = default;
    // {0, 0} when it cannot be had.
    virtual utils::ImgSize size() = 0;
    virtual void set_dim_change_callback(DimChangeCallback callback) = 0;
    virtual void set_close_callback(std::function<void()> callback) = 0;
    virtual bool is_open() const = 0;
    virtual bool is_closed() const = 0;
    // Position relative to the window's outer rectangle; true when acted on.
    virtual bool mouse_click(bool right_button, media::ScreenPoint position) = 0;
    virtual bool key_press(input::Key_code key) = 0;
    virtual std::chrono::milliseconds response_time() const = 0;
    virtual void set_response_time(std::chrono::milliseconds time) = 0;
    virtual std::string name() const = 0;
    virtual std::shared_ptr<IScreenCapture> capture() { return nullptr; }
    virtual std::shared_ptr<IScreenWriter> writer() { return nullptr; }
};

class IWindow : public IScreen {
public:
    virtual void pump_events() = 0;
    virtual std::string title() const = 0;
    virtual int window_status() const = 0;
    virtual void window_idle() = 0;
};

}  // namespace velmar::screen
