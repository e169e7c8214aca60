#pragma once
// The main menu bar: seven menus that draw their own items and reach the application only
// through their context's handles.
#include "ui/layer/ui_call_guard.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::vosk {
class IAppService;
}

namespace velmar::ui {

class LayoutManager;
class PopupContext;

struct MenuContext {
    std::shared_ptr<vosk::IAppService> app_service;
    LayoutManager* layouts = nullptr;
    PopupContext* popups = nullptr;
};

class MenuInterface {
public:
    explicit MenuInterface(std::string_view title) : title(title) {}
    virtual ~MenuInterface() = default;
    MenuInterface(const MenuInterface&) = delete;
    MenuInterface& operator=(const MenuInterface&) = delete;

    // The menu's items while it is open.
    virtual void draw_items() = 0;

    // The header is never greyed out; each menu decides what it shows while disabled.
    void draw_menu();
    void set_context(const MenuContext& c) { context = c; }
    void set_enabled(bool on) { enabled = on; }
    bool is_enabled() const { return enabled; }
    const std::string& menu_title() const { return title; }

protected:
    std::string title;
    MenuContext context;
    bool enabled = true;
};

class IMenuCollections {
public:
    virtual ~IMenuCollections() = default;
    virtual MenuContext get_menu_context() = 0;
    virtual void add_menu(const std::shared_ptr<MenuInterface>& menu) = 0;
};

class IMenuLoader {
public:
    virtual ~IMenuLoader() = default;
    virtual void load_menus(const std::shared_ptr<IMenuCollections>& collection) = 0;
};

std::unique_ptr<IMenuLoader> make_menu_loader();

class MenuBar {
public:
    MenuBar(LayoutManager* layouts, PopupContext* popups, std::shared_ptr<vosk::IAppService> app_service);
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    // Once per frame, before the popups; never in full screen.
    void draw_menu_bar();
    void enable_menus();
    void disable_menus();
    const std::vector<std::shared_ptr<MenuInterface>>& menus() const { return menus_; }

private:
    LayoutManager* layouts_;
    PopupContext* popups_;
    std::shared_ptr<vosk::IAppService> app_service_;
    std::vector<std::shared_ptr<MenuInterface>> menus_;
    // A menu that throws leaves the others in the bar.
    imgui::ContainedParts contained_;
};

}  // namespace velmar::ui
