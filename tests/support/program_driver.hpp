#pragma once
// The editor program driven from outside, as a user drives it: started from a fresh copy of its
// folder under a throw-away user account, photographed through the X server, clicked with
// xdotool. Used by the X11 acceptance tests and the start-up benchmark; failures throw.
#include "utils/images/image.hpp"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace velmar::test {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    int centre_x() const { return x + width / 2; }
    int centre_y() const { return y + height / 2; }
    int right() const { return x + width; }
    int bottom() const { return y + height; }
};

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
Rgb pixel_at(const utils::Image& image, int x, int y);
bool near(const Rgb& a, const Rgb& b, int tolerance);

// The connection to $DISPLAY.
class XScreen {
public:
    XScreen();
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    // The client area of the top-level window with this title in root pixels; empty when there
    // is no such window (yet).
    Rect window_rect(const std::string& title);
    // What a window manager sends when the window's close button is clicked (WM_DELETE_WINDOW).
    void request_close(const std::string& title);
    // How often the window with this title was drawn to during `span`, as the X server's damage
    // reports tell (every presented frame damages it); -1 when there is no such window.
    int frames_shown(const std::string& title, std::chrono::milliseconds span);
    // RGBA, rows top to bottom.
    utils::Image grab(const Rect& area);
    utils::Image grab_root();

private:
    Display* display_;
};

// Text of the editor's style (white, not a disabled item's grey) on darker ground: the horizontal bands holding text inside
// `area` (lines), and inside one band the runs of text split by gaps wider than `gap` (words).
std::vector<Rect> text_lines(const utils::Image& image, const Rect& area);
std::vector<Rect> text_words(const utils::Image& image, const Rect& band, int gap = 8);
// The bounding box of the pixels that differ between two images of the same size inside `area`.
Rect changed_area(const utils::Image& before, const utils::Image& after, const Rect& area);

// What the editor's style looks like in its window ("Vosk Editor").
constexpr const char* window_title = "Vosk Editor";
// The menu bar's height: the UI font's 16 pixels and the frame padding above and below.
constexpr int menu_height = 25;
// The grounds of the style as the window shows them (over the black clear colour).
constexpr Rgb window_ground{29, 29, 29};
constexpr Rgb menu_ground{0, 0, 0};
// In a picture of the window: the menu titles, left to right (none before the first frame).
std::vector<Rect> menu_titles(const utils::Image& window);
// Whether a modal popup is open: it dims everything around it, the menu bar's black included.
bool modal_open(const utils::Image& window);
// The buttons of the modal popup in the window's middle (within `half_width` of the centre), left
// to right; the dimmed buttons around the popup are not among them. And its buttons stacked one
// under the other, top to bottom.
std::vector<Rect> modal_buttons(const utils::Image& window, int half_width = 220);
std::vector<Rect> modal_button_rows(const utils::Image& window);
// The buttons inside `area` (say, where a popup appeared), each apart, top to bottom and left to
// right: the items of a popup with several rows of them.
std::vector<Rect> blue_boxes(const utils::Image& window, const Rect& area);

// One xdotool run with these arguments (keys go to the window under the pointer).
void xdotool(const std::vector<std::string>& arguments);
// xdotool: the pointer to (x, y) in root pixels, then a press and a release.
void click_at(int x, int y);
void move_pointer(int x, int y);
// The pointer to (x, y), the left button held for `held`, then released at (x + dx, y + dy)
// (a click, or a drag when dx or dy is given).
void press_for(int x, int y, std::chrono::milliseconds held, int dx = 0, int dy = 0, int button = 1);

class EditorProgram {
public:
    // Lays out `folder` as a fresh program folder (the program `binary` of `build_dir` beside links
    // to the folders it reads) and a user account, so no earlier "imgui.ini" or
    // "Init_Settings.ini" is found; then starts the program in that folder on $DISPLAY, on
    // `workspace` when set, without the variables named in `unset` (of the tests' environment).
    // `replacements` gives files of the program folder other contents (a path relative to it, such
    // as "resources/materials.json", and the contents). `started_in`, when set, is the working
    // folder it is started in instead of its own (a relative `workspace` is taken from there).
    EditorProgram(const std::filesystem::path& build_dir, const std::filesystem::path& folder,
                  const std::optional<std::filesystem::path>& workspace, const std::string& binary = gui_program,
                  const std::vector<std::string>& unset = {},
                  const std::map<std::filesystem::path, std::string>& replacements = {},
                  const std::optional<std::filesystem::path>& started_in = std::nullopt);
    // Kills a program still running.
    ~EditorProgram();
    EditorProgram(const EditorProgram&) = delete;
    EditorProgram& operator=(const EditorProgram&) = delete;

    // The exit status once the program has ended within `limit` (-1 for a signal), else none.
    std::optional<int> wait_exit(std::chrono::milliseconds limit);
    // The GUI program's log file; what the program wrote to its output and error.
    std::string log() const;
    std::string output() const;
    void send_signal(int signal);
    pid_t pid() const { return pid_; }
    // When the process was started, after its folder was laid out.
    std::chrono::steady_clock::time_point started_at() const { return started_; }

    static constexpr const char* gui_program = "Orvanta_Ambrel";
    static constexpr const char* console_program = "Orvanta_Ambrel_Cmd";

    // When the build laid the sample workspace out (`build_dir`/resources/sample), a fresh copy of
    // it in `into` (the program may write to the workspace it opens); its pointer file's path.
    static std::optional<std::filesystem::path> sample_workspace(const std::filesystem::path& build_dir,
                                                                 const std::filesystem::path& into);

private:
    std::filesystem::path folder_;
    std::filesystem::path config_;
    pid_t pid_ = -1;
    std::chrono::steady_clock::time_point started_;
    std::optional<int> status_;
};

}  // namespace velmar::test
