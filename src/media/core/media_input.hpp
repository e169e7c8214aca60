#pragma once
// Sources that take mouse and keyboard input (captured windows, image sequences).
#include "backend/core/input_codes.hpp"
#include "media/core/media_source.hpp"

#include <chrono>
#include <optional>

namespace velmar::m_inter {

class Iinput {
public:
    virtual ~Iinput() = default;
    // button 1 is the right button, any other value the left one
    virtual bool mouse_click(std::uint32_t button, media::ScreenPoint position) = 0;
    virtual bool key_press(input::Key_code key) = 0;
    virtual void set_response_time(std::chrono::milliseconds time) = 0;
    virtual std::chrono::milliseconds response_time() const = 0;
};

class IMediaSource : public media::IMediaSource {
public:
    // Owned by the source and valid as long as it is.
    virtual std::optional<Iinput*> input() { return std::nullopt; }
    virtual std::optional<const Iinput*> input() const { return std::nullopt; }
    // True once what the source captures has gone for good (a closed window): it plays no more.
    virtual bool closed() const { return false; }
};

}  // namespace velmar::m_inter
