#pragma once
// The editor layer on a real window, set up as the application sets it up: a render back end, a
// scene, and the layer as the filter of a camera's pipe to a window screen. A second camera
// renders into a texture screen that the "Screen Display" test dock window shows; in front of it
// stands a cube imported from an OBJ file the harness writes, under a directional light. The
// other test dock windows carry the standard names, each filled with its own colour, and a test
// menu bar ("Test": "Notify", "Ask Name", "Creator Layout") opens popups. A frame is one tick of
// the engine's render system: the window screen presents and pumps one window message, the pipes
// run (the layer's UI frame among them), the cameras draw.
#include "support/recording_app_service.hpp"
#include "ui/windows/layout_manager.hpp"
#include "ui/popups/popup.hpp"
#include "utils/images/image.hpp"

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmar::test {

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    int centre_x() const { return x + width / 2; }
    int centre_y() const { return y + height / 2; }
};

struct HarnessOptions {
    // False: the window's pipe has no filter and shows the camera's image (the same frame
    // without the editor layer).
    bool layer = true;
};

class EditorHarness {
public:
    // The video layer must be up (win32::init_video) on the driver the test wants, before the
    // harness makes the render back end. The working folder becomes the build folder (the render
    // system reads its shader catalogue from there).
    EditorHarness(int width, int height, HarnessOptions options = {});
    ~EditorHarness();
    EditorHarness(const EditorHarness&) = delete;
    EditorHarness& operator=(const EditorHarness&) = delete;

    // One tick; returns once the GPU has run it (presents included).
    void frame();
    void run_frames(int count);
    // Frames until the window has no message waiting (one is handled per frame), then a few more.
    void settle();
    // Returns once the GPU has run everything queued so far (presents included).
    void finish_gpu();
    // The image the window's last present showed, RGBA rows top to bottom; empty when none.
    utils::Image window_picture();
    // Frames until `done` holds or the time is up; returns `done`.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5));

    ui::LayoutManager& layouts();
    ui::PopupContext& popups();
    RecordingAppService& service();
    // More UI drawn after the menu bar each frame.
    void set_extra_ui(std::function<void()> ui);

    // Rectangles in root-window pixels: where the window's client area is, where a test-menu
    // entry was drawn at the last frame (empty when it was not drawn), where a popup's body
    // starts (x, y) in its window (width, height), and where "Screen Display" drew the display
    // camera's image at the last frame (empty before the texture screen's first output).
    ScreenRect client_rect() const;
    ScreenRect menu_item(const std::string& label) const;
    ScreenRect popup_body(const std::string& popup) const;
    ScreenRect display_image() const;
    // The cube's face towards the display camera as the light shows it: its diffuse colour
    // (no ambient or specular part), head-on under a white light of intensity 1.
    std::array<int, 3> lit_cube_colour() const;
    // The answers of the popups opened from the test menu, in order ("true"/"false", the first
    // text of an input box, or "<cancel>").
    std::vector<std::string> answers() const;

    void* native_window() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmar::test
