#pragma once
// The editor's UI state: the dock windows, the popup queue, the menu bar and the full-screen
// layout; draws the whole editor once per frame. Main thread only, except that popups may be
// queued from any thread.
#include "ui/windows/layout_manager.hpp"
#include "ui/windows/menu_bar.hpp"
#include "ui/popups/popup.hpp"
#include "ui/windows/widget_loader.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace velmar::vosk {

class IAppService;

// The editor's spacing and the 55 colours.
void apply_editor_style();
// "<program dir>/fonts/JBMR.ttf" at `size` pixels when it exists, else the library's own font.
void load_ui_font(float size, const std::filesystem::path& program_dir);

class ImContextBase {
public:
    // The Dear ImGui context must be current; the loader registers the dock windows at once.
    ImContextBase(std::shared_ptr<IAppService> app_service, std::shared_ptr<vid::IFltCreator> flt_creator,
                  std::unique_ptr<velmar::ui::ImWidgetLoader> widget_loader,
                  std::filesystem::path program_dir = {});
    ~ImContextBase();
    ImContextBase(const ImContextBase&) = delete;
    ImContextBase& operator=(const ImContextBase&) = delete;

    void disable_editor();
    void enable_editor();
    // The layout file is "Init_Settings.ini" in the working folder.
    void enter_full_screen_layout();
    void leave_full_screen_layout();
    void push_full_screen_popup(std::function<void()> callback);
    void draw_frame();

    velmar::ui::LayoutManager& layouts() { return layout; }
    velmar::ui::PopupContext& popup_queue() { return popups; }
    velmar::ui::MenuBar& menus() { return menu_bar; }
    bool in_full_screen_layout() const { return full_screen_mode; }
    bool is_screen_pinned() const { return screen_pinned; }

private:
    std::shared_ptr<IAppService> app_service;
    velmar::ui::LayoutManager layout;
    velmar::ui::PopupContext popups;
    velmar::ui::MenuBar menu_bar;
    bool full_screen_mode = false;
    bool screen_pinned = false;
    std::map<const velmar::ui::IWidgetWindow*, bool> saved_open;
    std::unique_ptr<velmar::ui::ImWidgetLoader> widget_loader;
};

}  // namespace velmar::vosk
