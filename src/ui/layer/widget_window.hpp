#pragma once
// The dock-window bases: IWidgetWindow draws one Dear ImGui window with its flags and records
// where it was drawn; WidgetInterface adds what the loader wires into every editor widget.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

namespace velmar::vosk {
class IAppService;
}

namespace velmar::ui {

class PopupContext;
class WidgetInterface;

struct WindowRect {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    bool operator==(const WindowRect&) const = default;
};

class IWidgetWindow {
public:
    explicit IWidgetWindow(std::string_view name) : name(name) {}
    virtual ~IWidgetWindow() = default;
    IWidgetWindow(const IWidgetWindow&) = delete;
    IWidgetWindow& operator=(const IWidgetWindow&) = delete;

    virtual void run_widgets() = 0;
    // Runs every frame while enabled, also when the window is hidden.
    virtual void update() {}

    void set_enabled(bool on) { enabled = on; }
    void set_open(bool on) { open = on; }
    void set_title_bar(bool on) { title_bar = on; }
    void set_no_move(bool on) { no_move = on; }
    bool is_open() const { return open; }
    bool is_enabled() const { return enabled; }
    bool is_docked() const { return docked; }
    std::uint32_t dock_node() const { return dock_id; }
    const std::string& window_name() const { return name; }
    // Where the window was at its last drawn frame.
    WindowRect last_rect() const { return {x, y, width, height}; }

    void draw_window();
    // Stores the rectangle and places the window there at once.
    void apply_window_rect(const WindowRect& rect);
    // A place for the next Begin: forced once, or else only while the window has no saved settings.
    void place_next(const WindowRect& rect, bool force);

protected:
    std::string name;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint32_t dock_id = 0;
    bool docked = false;
    bool open = true;
    bool enabled = true;
    bool no_move = false;
    bool title_bar = true;

private:
    std::optional<WindowRect> next_place_;
    bool force_place_ = false;
};

class WidgetInterface : public IWidgetWindow {
public:
    using FindWidget = std::function<std::weak_ptr<WidgetInterface>(const std::type_info&)>;

    using IWidgetWindow::IWidgetWindow;

    virtual bool query() { return false; }
    virtual void save_state(const std::filesystem::path& folder) { (void)folder; }
    virtual void load_state(const std::filesystem::path& folder) { (void)folder; }
    virtual void exit_present_mode() {}
    virtual void enter_present_mode() {}
    virtual void reserved() {}

    PopupContext* popups = nullptr;
    std::shared_ptr<vosk::IAppService> app_service;
    FindWidget find_widget;
};

}  // namespace velmar::ui
