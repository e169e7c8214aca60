#pragma once
// The editor layer on a real window: a window surface with its swap chain, the layer's input
// callbacks on the surface, test dock windows under the standard names, and a test menu bar
// ("Test": "Notify", "Ask Name", "Creator Layout") that opens popups. Each frame pumps the
// window's messages, draws the UI through the layer and presents its colour target.
#include "support/recording_app_service.hpp"
#include "ui/layout_manager.hpp"
#include "ui/popup.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmar::test {

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    int centre_x() const { return x + width / 2; }
    int centre_y() const { return y + height / 2; }
};

class EditorHarness {
public:
    // The video layer must be up (win32::init_video) on the driver the test wants.
    EditorHarness(int width, int height);
    ~EditorHarness();
    EditorHarness(const EditorHarness&) = delete;
    EditorHarness& operator=(const EditorHarness&) = delete;

    void frame();
    void run_frames(int count);
    // Frames until the window has no message waiting (one is handled per frame), then a few more.
    void settle();
    // Returns once the GPU has run everything queued so far (presents included).
    void finish_gpu();
    // Frames until `done` holds or the time is up; returns `done`.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5));

    ui::LayoutManager& layouts();
    ui::PopupContext& popups();
    RecordingAppService& service();
    // More UI drawn after the menu bar each frame.
    void set_extra_ui(std::function<void()> ui);
    // Off: frames present a plain texture of the window's size instead, without a UI frame (the
    // same frame without the editor layer).
    void set_layer_enabled(bool on);

    // Rectangles in root-window pixels: where the window's client area is, where a test-menu
    // entry was drawn at the last frame (empty when it was not drawn), and where a popup's body starts (x, y) in its window
    // (width, height).
    ScreenRect client_rect() const;
    ScreenRect menu_item(const std::string& label) const;
    ScreenRect popup_body(const std::string& popup) const;
    // The answers of the popups opened from the test menu, in order ("true"/"false", the first
    // text of an input box, or "<cancel>").
    std::vector<std::string> answers() const;

    void* native_window() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmar::test
