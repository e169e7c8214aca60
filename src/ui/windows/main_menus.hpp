#pragma once
// The seven menus of the main menu bar. The items do no work of their own: they call the
// application service and its tasks, switch dock windows, or queue a popup.
#include "ui/windows/menu_bar.hpp"

#include <memory>
#include <vector>

namespace velmar::ui {

class IWidgetWindow;

class FileMenu final : public MenuInterface {
public:
    FileMenu() : MenuInterface("File") {}
    void draw_items() override;
};

class ViewMenu final : public MenuInterface {
public:
    ViewMenu() : MenuInterface("View") {}
    void draw_items() override;
};

class CreateMenu final : public MenuInterface {
public:
    CreateMenu() : MenuInterface("Create") {}
    void draw_items() override;
};

class PresentationMenu final : public MenuInterface {
public:
    PresentationMenu() : MenuInterface("Presentation & Recording") {}
    void draw_items() override;
    bool in_present_view() const { return present_view_; }

private:
    void enter_present_view();
    void leave_present_view();

    bool present_view_ = false;
    std::vector<std::weak_ptr<IWidgetWindow>> saved_open_;
};

class WidgetsMenu final : public MenuInterface {
public:
    WidgetsMenu() : MenuInterface("Widgets") {}
    void draw_items() override;
};

class SettingsMenu final : public MenuInterface {
public:
    SettingsMenu() : MenuInterface("Settings") {}
    void draw_items() override;
};

class HelpMenu final : public MenuInterface {
public:
    HelpMenu() : MenuInterface("Help") {}
    void draw_items() override;
};

}  // namespace velmar::ui
