#pragma once
// Drives Dear ImGui frames without a window or GPU: a context of its own with a built font atlas,
// frames around a UI function, and buttons and text fields worked by label through the library's
// own remote activation.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmar::imgui {
class ContextWrap;
}

namespace velmar::test {

class UiDriver {
public:
    explicit UiDriver(float width = 1280.0f, float height = 720.0f);
    ~UiDriver();
    UiDriver(const UiDriver&) = delete;
    UiDriver& operator=(const UiDriver&) = delete;

    // One frame: new frame, `ui` (guarded as the editor guards it), render. False when `ui` threw.
    bool frame(const std::function<void()>& ui);
    // Activates the item `label` of window `window` in the next frame (the window must have been
    // drawn). False when no such window exists yet.
    bool press(std::string_view window, std::string_view label);
    // Presses, then runs one frame in which the item fires.
    bool click(std::string_view window, std::string_view label, const std::function<void()>& ui);
    // Starts editing the text field `label` of `window`, types `utf8`, and ends with frames.
    bool type_into(std::string_view window, std::string_view label, std::string_view utf8,
                   const std::function<void()>& ui);
    // Whether a window of that name was drawn and is active this frame.
    bool window_active(std::string_view window) const;
    int frames() const { return frames_; }
    // The display size of the frames from now on.
    void resize(float width, float height) {
        width_ = width;
        height_ = height;
    }

    const std::shared_ptr<imgui::ContextWrap>& context() const { return context_; }

private:
    // A driver made while another's context is current gets its own and gives the other back.
    void* previous_ = nullptr;
    void* own_ = nullptr;
    std::shared_ptr<imgui::ContextWrap> context_;
    float width_;
    float height_;
    int frames_ = 0;
};

}  // namespace velmar::test
