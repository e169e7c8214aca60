/*
 * Starts the editor binary in a folder of its own and drives it from outside through the X server,
 * as a user would. EditorProgram lays out the folder, filters the environment and owns the child
 * process until it is reaped. XScreen finds windows by title and grabs pixels; the free functions
 * turn those pixels into boxes of text, menu titles and buttons, and xdotool supplies the pointer
 * input. The image functions work in the coordinates of the image given, the pointer functions in
 * root-window pixels, so boxes found in a window's picture need the window's origin added.
 */
#include "support/program_driver.hpp"

#include "support/child_process.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace velmar::test {

namespace fs = std::filesystem;

namespace {

// The core of the editor's white text: brighter than any ground, a disabled item's grey text
// and a modal's dimmer.
bool is_text(const utils::Image& image, int x, int y) {
    const Rgb c = pixel_at(image, x, y);
    return c.r > 200 && c.g > 200 && c.b > 200;
}

// Clamps both edges, not the size: {-10, 5, 50, 20} on a 30 x 20 image becomes {0, 5, 30, 15}. An
// area wholly outside collapses to zero width or height, so the scanning loops simply do not run.
Rect clipped(const utils::Image& image, const Rect& area) {
    const int w = static_cast<int>(image.meta.size.width), h = static_cast<int>(image.meta.size.height);
    const int x0 = std::clamp(area.x, 0, w), y0 = std::clamp(area.y, 0, h);
    const int x1 = std::clamp(area.right(), 0, w), y1 = std::clamp(area.bottom(), 0, h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Depth-first search by exact WM_NAME; the first match wins and 0 means none. Xlib allocates both
// the name and the child list, so each is given back with XFree.
unsigned long find_named(Display* d, unsigned long window, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(d, window, &name) && name) {
        const bool same = title == name;
        XFree(name);
        if (same) return window;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A window that went away during the walk fails here and counts as no match.
    if (!XQueryTree(d, window, &root, &parent, &children, &count)) return 0;
    unsigned long found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) found = find_named(d, children[i], title);
    if (children) XFree(children);
    return found;
}

}  // namespace

// x and y must lie inside the image: most callers clip their area first. Rows are packed at 4
// bytes a pixel, so (3, 2) in an image 100 wide starts at byte (2 * 100 + 3) * 4 = 812.
Rgb pixel_at(const utils::Image& image, int x, int y) {
    const std::uint8_t* p = &image.data[(std::size_t(y) * image.meta.size.width + std::size_t(x)) * 4];
    return {p[0], p[1], p[2]};
}

bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Windows of the program come and go while the tree is walked: a request on one that has just
// gone fails, which Xlib's own handler answers by ending the process.
static int ignore_x_error(Display*, XErrorEvent*) { return 0; }

XScreen::XScreen() : display_(XOpenDisplay(nullptr)) {
    if (!display_) throw std::runtime_error("cannot open the X display");
    // The handler is process-wide, not per display. With it in place a failed request shows only
    // in what the call returns, which is why the results below are tested.
    XSetErrorHandler(ignore_x_error);
}

XScreen::~XScreen() { XCloseDisplay(display_); }

Rect XScreen::window_rect(const std::string& title) {
    const Window root = DefaultRootWindow(display_);
    const unsigned long window = find_named(display_, root, title);
    if (!window) return {};
    XWindowAttributes a{};
    // Empty for a window that is gone, unmapped or under an unmapped parent, so callers can poll
    // until the rectangle has a size.
    if (!XGetWindowAttributes(display_, window, &a) || a.map_state != IsViewable) return {};
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame; translating the window's own (0, 0) gives root coordinates.
    XTranslateCoordinates(display_, window, root, 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

// Asks as a window manager's close button does, so the program runs its own closing path and may
// keep the window open. It does not wait for an answer.
void XScreen::request_close(const std::string& title) {
    const Window root = DefaultRootWindow(display_);
    const unsigned long window = find_named(display_, root, title);
    if (!window) throw std::runtime_error("no window \"" + title + "\"");
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    // Format 32 data travels in longs, even where a long has 64 bits.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

// Counts damage reports during `span`; -1 means no such window, which differs from 0, a window
// that drew nothing.
int XScreen::frames_shown(const std::string& title, std::chrono::milliseconds span) {
    int event_base = 0, error_base = 0;
    if (!XDamageQueryExtension(display_, &event_base, &error_base)) throw std::runtime_error("no DAMAGE extension");
    const unsigned long window = find_named(display_, DefaultRootWindow(display_), title);
    if (!window) return -1;
    // One report per damage after each subtract: a frame drawn into a clean window.
    const Damage damage = XDamageCreate(display_, window, XDamageReportNonEmpty);
    // The round trip makes sure the damage object exists and its first report is queued before the
    // loop below drains it.
    XSync(display_, False);
    // A new damage object reports the whole window once: that is no frame.
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == event_base + XDamageNotify) XDamageSubtract(display_, damage, None, None);
    }
    int frames = 0;
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == event_base + XDamageNotify) {
                ++frames;
                // Without the subtract the area stays damaged and no further report comes, so the
                // count would stop at 1. Draws that land before the subtract reaches the server
                // count as one.
                XDamageSubtract(display_, damage, None, None);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    XDamageDestroy(display_, damage);
    XSync(display_, False);
    return frames;
}

// `area` must lie within the root window: the server refuses anything beyond it, and the refusal
// surfaces as the null image below.
utils::Image XScreen::grab(const Rect& area) {
    XImage* shot = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y, static_cast<unsigned>(area.width),
                             static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (!shot) throw std::runtime_error("XGetImage failed");
    utils::Image image({static_cast<std::uint64_t>(area.width), static_cast<std::uint64_t>(area.height)},
                       utils::pixel::RGBA8);
    // Number of zero bits below a channel's mask, 16 for 0xff0000, so that the masked value can be
    // moved down to bit 0.
    const auto shift = [](unsigned long mask) {
        int s = 0;
        while (mask && !(mask & 1)) mask >>= 1, ++s;
        return s;
    };
    const int rs = shift(shot->red_mask), gs = shift(shot->green_mask), bs = shift(shot->blue_mask);
    std::uint8_t* out = image.data.data();
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x, out += 4) {
            const unsigned long p = XGetPixel(shot, x, y);
            out[0] = static_cast<std::uint8_t>((p & shot->red_mask) >> rs);
            out[1] = static_cast<std::uint8_t>((p & shot->green_mask) >> gs);
            out[2] = static_cast<std::uint8_t>((p & shot->blue_mask) >> bs);
            // The X pixel's remaining bits carry no alpha to rely on, so the image is made opaque.
            out[3] = 255;
        }
    XDestroyImage(shot);
    return image;
}

// Covers the root from (0, 0), so positions in this image can go straight to the pointer
// functions.
utils::Image XScreen::grab_root() {
    const int screen = DefaultScreen(display_);
    return grab({0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)});
}

std::vector<Rect> text_lines(const utils::Image& image, const Rect& area) {
    const Rect a = clipped(image, area);
    std::vector<Rect> lines;
    for (int y = a.y; y < a.bottom(); ++y) {
        // Both start beyond the opposite edge, so a row without text ends with right < left.
        int left = a.right(), right = a.x - 1;
        for (int x = a.x; x < a.right(); ++x)
            if (is_text(image, x, y)) left = std::min(left, x), right = std::max(right, x);
        if (right < left) continue;
        // Rows of one line of text follow each other without a gap.
        if (!lines.empty() && lines.back().bottom() == y) {
            Rect& line = lines.back();
            // The box grows to hold both rows: {10, 5, 20, 1} followed by text in columns 8 to 25
            // of row 6 becomes {8, 5, 22, 2}.
            const int x0 = std::min(line.x, left), x1 = std::max(line.right(), right + 1);
            line = {x0, line.y, x1 - x0, line.height + 1};
        } else {
            lines.push_back({left, y, right + 1 - left, 1});
        }
    }
    // Specks (a stray bright pixel) are no text.
    std::erase_if(lines, [](const Rect& line) { return line.height < 4; });
    return lines;
}

// Scans columns instead of rows; the boxes keep the full height of the clipped band and are tight
// only sideways.
std::vector<Rect> text_words(const utils::Image& image, const Rect& band, int gap) {
    const Rect a = clipped(image, band);
    std::vector<Rect> words;
    int last = -gap - 2;
    for (int x = a.x; x < a.right(); ++x) {
        bool text = false;
        for (int y = a.y; y < a.bottom() && !text; ++y) text = is_text(image, x, y);
        if (!text) continue;
        // `gap` is the distance between text columns, not the blank count: with 16, text ending at
        // 20 is continued by a column at 36 (15 blank ones between) and a column at 37 starts a
        // new word.
        if (!words.empty() && x - last <= gap)
            words.back().width = x + 1 - words.back().x;
        else
            words.push_back({x, a.y, 1, a.height});
        last = x;
    }
    return words;
}

Rect changed_area(const utils::Image& before, const utils::Image& after, const Rect& area) {
    // Equal sizes also let the area clipped against `after` serve for `before`.
    if (before.meta.size != after.meta.size) throw std::invalid_argument("images of different sizes");
    const Rect a = clipped(after, area);
    int x0 = a.right(), y0 = a.bottom(), x1 = a.x - 1, y1 = a.y - 1;
    for (int y = a.y; y < a.bottom(); ++y)
        for (int x = a.x; x < a.right(); ++x)
            if (!(pixel_at(before, x, y) == pixel_at(after, x, y))) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    // Nothing differed, so the bounds never left their starting values. A single changed pixel at
    // (7, 9) gives {7, 9, 1, 1}.
    if (x1 < x0) return {};
    return {x0, y0, x1 + 1 - x0, y1 + 1 - y0};
}

std::vector<Rect> menu_titles(const utils::Image& window) {
    const int width = int(window.meta.size.width);
    // One pixel near the right end of the bar, clear of the titles, tells whether the bar shows
    // its plain ground. If not, as under a modal's dimmer, no titles are reported.
    if (!near(pixel_at(window, width - 4, menu_height / 2), menu_ground, 8)) return {};
    // The band leaves out 3 rows at the top and bottom of the bar. The gap of 16 keeps the words
    // of one title together.
    return text_words(window, {0, 3, width, menu_height - 6}, 16);
}

// Looks at the same pixel as menu_titles, not for the modal itself: red above 50 is taken as the
// dimmer lying over the dark bar.
bool modal_open(const utils::Image& window) {
    return pixel_at(window, int(window.meta.size.width) - 4, menu_height / 2).r > 50;
}

namespace {

// The buttons' blue is the only colour that blue in the style (dark: the windows' buttons behind a
// modal's dimmer are lighter).
bool button_blue(const Rgb& c) { return c.b > 60 && c.r < 70 && c.g < 80 && c.b - c.r > 30 && c.b - c.g > 25; }

}  // namespace

// Searches up to 250 pixels left and right and 150 up and down from the centre. Each box runs from
// the leftmost to the rightmost blue pixel of its rows, so buttons side by side come back as one
// box; modal_buttons tells them apart.
std::vector<Rect> modal_button_rows(const utils::Image& window) {
    const int w = int(window.meta.size.width), h = int(window.meta.size.height);
    std::vector<Rect> rows;
    for (int y = std::max(h / 2 - 150, 0); y < std::min(h / 2 + 150, h); ++y) {
        int x0 = w, x1 = -1;
        for (int x = std::max(w / 2 - 250, 0); x < std::min(w / 2 + 250, w); ++x)
            if (button_blue(pixel_at(window, x, y))) x0 = std::min(x0, x), x1 = std::max(x1, x);
        if (x1 < 0) continue;
        // Only directly adjoining rows merge; one row without blue ends the box.
        if (!rows.empty() && rows.back().bottom() == y) {
            Rect& r = rows.back();
            const int left = std::min(r.x, x0), right = std::max(r.right(), x1 + 1);
            r = {left, r.y, right - left, r.height + 1};
        } else {
            rows.push_back({x0, y, x1 + 1 - x0, 1});
        }
    }
    std::erase_if(rows, [](const Rect& r) { return r.width < 20 || r.height < 12; });
    return rows;
}

namespace {

// The regions of 4-connected pixels inside `area` that `wanted` takes, each at least 20 x 12, as
// bounding boxes top to bottom and left to right. A region, not a column's or a row's extent: the
// popups are translucent, and blue of the scene behind one lines up with its buttons.
std::vector<Rect> regions(const utils::Image& window, const Rect& area, const std::function<bool(const Rgb&)>& wanted) {
    const Rect middle = clipped(window, area);
    std::vector<char> seen(std::size_t(middle.width) * middle.height, 0);
    // Takes image coordinates and subtracts the clipped area's corner, so it must not be asked
    // about a pixel outside that area.
    const auto at = [&](int x, int y) -> char& {
        return seen[std::size_t(y - middle.y) * middle.width + std::size_t(x - middle.x)];
    };
    std::vector<Rect> boxes;
    std::vector<std::pair<int, int>> stack;
    for (int y0 = middle.y; y0 < middle.bottom(); ++y0)
        for (int x0 = middle.x; x0 < middle.right(); ++x0) {
            if (at(x0, y0) || !wanted(pixel_at(window, x0, y0))) continue;
            int x1 = x0, y1 = y0, xa = x0, ya = y0;
            stack.assign(1, {x0, y0});
            // Marked when pushed, not when popped, so each pixel enters the stack once at most.
            // The explicit stack keeps large regions off the call stack.
            at(x0, y0) = 1;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                xa = std::min(xa, x), ya = std::min(ya, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                for (const auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    // Has to come before the next test, which indexes both `seen` and the image.
                    if (nx < middle.x || ny < middle.y || nx >= middle.right() || ny >= middle.bottom()) continue;
                    if (at(nx, ny) || !wanted(pixel_at(window, nx, ny))) continue;
                    at(nx, ny) = 1;
                    stack.push_back({nx, ny});
                }
            }
            // The bounds are inclusive, hence the + 1: columns 100 to 119 are 20 wide and pass,
            // 100 to 118 are 19 and do not.
            if (x1 + 1 - xa >= 20 && y1 + 1 - ya >= 12) boxes.push_back({xa, ya, x1 + 1 - xa, y1 + 1 - ya});
        }
    // Regions are found by the first pixel of their top row, which need not be their left edge, so
    // those starting on the same row may still be out of order.
    std::sort(boxes.begin(), boxes.end(),
              [](const Rect& a, const Rect& b) { return std::pair(a.y, a.x) < std::pair(b.y, b.x); });
    return boxes;
}

}  // namespace

std::vector<Rect> modal_buttons(const utils::Image& window, int half_width) {
    // Modals open centred.
    const int w = int(window.meta.size.width), h = int(window.meta.size.height);
    // For a 1280 x 720 window and a half width of 250 this searches {390, 240, 500, 240}.
    auto buttons = regions(window, {w / 2 - half_width, h / 2 - 120, 2 * half_width, 240}, button_blue);
    // Left to right whatever their height, so an index picks a button by its place in the row.
    std::sort(buttons.begin(), buttons.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
    return buttons;
}

std::vector<Rect> blue_boxes(const utils::Image& window, const Rect& area) {
    // The buttons' dark blue, dimmed or not; not a bright blue of the scene behind.
    return regions(window, area, [](const Rgb& c) {
        // Unlike button_blue this puts no ceiling on red and green: a dimmed (100, 110, 140)
        // passes here and fails there, while (0, 0, 255) fails here for its blue.
        return c.b > 60 && c.b < 150 && c.b - c.r > 30 && c.b - c.g > 25;
    });
}

// `arguments` needs at least the subcommand, which the error message names.
void xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    if (run_program(command) != 0) throw std::runtime_error("xdotool " + arguments.front() + " failed");
}

void move_pointer(int x, int y) {
    if (run_program({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}) != 0)
        throw std::runtime_error("xdotool mousemove failed");
}

void click_at(int x, int y) {
    move_pointer(x, y);
    // Press and release as separate events: the editor sees each in a frame of its own.
    if (run_program({"xdotool", "mousedown", "1"}) != 0 || run_program({"xdotool", "mouseup", "1"}) != 0)
        throw std::runtime_error("xdotool click failed");
}

void press_for(int x, int y, std::chrono::milliseconds held, int dx, int dy, int button) {
    const std::string which = std::to_string(button);
    // xdotool's sleep takes seconds: 250 ms is passed as "0.250000".
    if (dx == 0 && dy == 0) {
        // One xdotool run, so that the hold is the given one and not the time xdotool takes to start.
        const std::string seconds = std::to_string(double(held.count()) / 1000.0);
        if (run_program({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "mousedown", which, "sleep",
                         seconds, "mouseup", which}) != 0)
            throw std::runtime_error("xdotool press failed");
        return;
    }
    // A drag in steps, as a hand moves it: half the hold, the move, the other half. Each step is
    // a run of its own (a chained move while a button is held comes with a release and a press).
    move_pointer(x, y);
    if (run_program({"xdotool", "mousedown", which}) != 0) throw std::runtime_error("xdotool press failed");
    std::this_thread::sleep_for(held / 2);
    // Multiplying before dividing makes the last step land exactly on the target: dx = 10 gives
    // offsets 2, 5, 7 and 10. The steps add 200 ms to the hold, besides xdotool's own run time.
    for (int step = 1; step <= 4; ++step) {
        move_pointer(x + dx * step / 4, y + dy * step / 4);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(held / 2);
    if (run_program({"xdotool", "mouseup", which}) != 0) throw std::runtime_error("xdotool release failed");
}

namespace {

// Gives `relative` inside the program folder its own `contents`: each folder on the way, a link
// into the build folder until now, becomes a folder of links to that folder's entries.
void replace_file(const fs::path& program, const fs::path& build_dir, const fs::path& relative,
                  const std::string& contents) {
    fs::path here = program;
    // Absolute, because a relative link target would be resolved against the folder that holds the
    // link.
    fs::path source = fs::absolute(build_dir);
    for (auto part = relative.begin(); part != relative.end(); ++part) {
        here /= *part;
        source /= *part;
        if (std::next(part) == relative.end()) break;
        // A folder already opened up by an earlier replacement stays as it is, so that
        // replacement's file survives.
        if (!fs::is_symlink(here)) continue;
        // Removes the link alone; the build folder it points to is untouched.
        fs::remove(here);
        fs::create_directory(here);
        for (const auto& entry : fs::directory_iterator(source)) fs::create_symlink(entry.path(), here / entry.path().filename());
    }
    // The link must go first: opening it for writing would overwrite the build folder's own file.
    fs::remove(here);
    std::ofstream(here, std::ios::binary) << contents;
}

}  // namespace

EditorProgram::EditorProgram(const fs::path& build_dir, const fs::path& folder,
                             const std::optional<fs::path>& workspace, const std::string& binary,
                             const std::vector<std::string>& unset, const std::map<fs::path, std::string>& replacements,
                             const std::optional<fs::path>& started_in)
    : folder_(folder), config_(folder / "user" / "config") {
    // Wipes whatever an earlier run left, so nothing the caller still needs, such as a copied
    // workspace, may lie in `folder`.
    fs::remove_all(folder);
    const fs::path program = folder / "program";
    fs::create_directories(program);
    fs::create_directories(config_);
    // The binary itself, not a link: the program takes the folder it runs from as its own.
    std::error_code linked;
    fs::create_hard_link(build_dir / binary, program / binary, linked);
    // Hard links cannot cross file systems; then a copy does.
    if (linked) fs::copy_file(build_dir / binary, program / binary);
    for (const char* entry : {"fonts", "resources", "plugins", "shaders"})
        if (fs::exists(build_dir / entry)) fs::create_directory_symlink(fs::absolute(build_dir / entry), program / entry);
    // Needs the links made above, and has to finish before the program starts and reads the files.
    for (const auto& [relative, contents] : replacements) replace_file(program, build_dir, relative, contents);

    std::vector<std::string> env;
    // Variables set below are dropped first, since with two entries of one name it is open which
    // the program would see. LC_ALL goes because it overrides LC_CTYPE.
    const auto replaced = [&unset](const std::string& entry) {
        for (const char* name : {"HOME=", "XDG_CONFIG_HOME=", "LC_ALL=", "LC_CTYPE=", "SDL_VIDEODRIVER="})
            if (entry.starts_with(name)) return true;
        for (const auto& name : unset)
            if (entry.starts_with(name + "=")) return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) env.emplace_back(*e);
    env.push_back("HOME=" + (folder / "user").string());
    env.push_back("XDG_CONFIG_HOME=" + config_.string());
    // SDL hands over typed text only under a UTF-8 character type.
    env.push_back("LC_CTYPE=C.UTF-8");
    // Puts the window on the X server, where XScreen and xdotool can reach it.
    env.push_back("SDL_VIDEODRIVER=x11");
    std::vector<std::string> argv{(program / binary).string()};
    // Passed as given: a relative path is resolved by the program against the folder it is started
    // in, not the caller's.
    if (workspace) argv.push_back(workspace->string());
    // Taken before the launch, so times measured from it include starting the process.
    started_ = std::chrono::steady_clock::now();
    pid_ = start_program(argv, env, folder / "program.out", started_in.value_or(program));
    if (pid_ <= 0) throw std::runtime_error("cannot start " + argv.front());
}

EditorProgram::~EditorProgram() {
    // Once wait_exit has reaped the child, its pid may belong to another process, so it must not
    // be signalled. Otherwise the kill is followed by a wait, which leaves no zombie.
    if (status_ || pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
}

// Returns nullopt while the program still runs at the limit. A child can be reaped only once, so
// the result is kept and later calls return it.
std::optional<int> EditorProgram::wait_exit(std::chrono::milliseconds limit) {
    if (status_) return status_;
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // -1 stands for an end by a signal, which no exit code can equal.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return status_;
        }
        if (done < 0) throw std::runtime_error("waitpid failed");
        // Tested after the poll, so a limit of zero still checks once.
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Read afresh from the configuration folder given to the program; empty as long as the file does
// not exist.
std::string EditorProgram::log() const {
    std::ifstream in(config_ / ".dodozivuzi" / ".voskeditorlog" / ".dodozivuzi.log");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the program has written so far to the file named at its start; while it runs, the text may
// be incomplete.
std::string EditorProgram::output() const {
    std::ifstream in(folder_ / "program.out");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void EditorProgram::send_signal(int signal) {
    // A child that has ended but was not yet waited for still holds its pid, so the signal cannot
    // reach a stranger.
    if (!status_ && pid_ > 0) kill(pid_, signal);
}

// Gives a test its own copy to change, leaving the build folder's sample as it was; nullopt when
// the build has none. `into` is emptied first.
std::optional<fs::path> EditorProgram::sample_workspace(const fs::path& build_dir, const fs::path& into) {
    const fs::path sample = build_dir / "resources" / "sample";
    if (!fs::exists(sample / "sample.wbkt")) return std::nullopt;
    fs::remove_all(into);
    fs::create_directories(into);
    fs::copy(sample, into, fs::copy_options::recursive);
    // Absolute, so it stays valid in a program started in another folder.
    return fs::absolute(into / "sample.wbkt");
}

}  // namespace velmar::test
