#include "ui/windows/menu_bar.hpp"

#include <imgui.h>

namespace velmar::ui {

namespace {

class MenuCollection final : public IMenuCollections {
public:
    MenuCollection(std::vector<std::shared_ptr<MenuInterface>>* menus, std::shared_ptr<vosk::IAppService> service,
                   LayoutManager* layouts, PopupContext* popups)
        : menus_(menus), app_service_(std::move(service)), layouts_(layouts), popups_(popups) {}

    MenuContext get_menu_context() override { return {app_service_, layouts_, popups_}; }
    void add_menu(const std::shared_ptr<MenuInterface>& menu) override { menus_->push_back(menu); }

private:
    std::vector<std::shared_ptr<MenuInterface>>* menus_;
    std::shared_ptr<vosk::IAppService> app_service_;
    LayoutManager* layouts_;
    PopupContext* popups_;
};

}  // namespace

void MenuInterface::draw_menu() {
    if (ImGui::BeginMenu(title.c_str(), true)) {
        draw_items();
        ImGui::EndMenu();
    }
}

MenuBar::MenuBar(LayoutManager* layouts, PopupContext* popups, std::shared_ptr<vosk::IAppService> app_service)
    : layouts_(layouts), popups_(popups), app_service_(std::move(app_service)) {
    auto loader = make_menu_loader();
    loader->load_menus(std::make_shared<MenuCollection>(&menus_, app_service_, layouts_, popups_));
}

void MenuBar::draw_menu_bar() {
    if (!ImGui::BeginMainMenuBar()) return;
    for (const auto& menu : menus_) contained_.run(menu->menu_title(), [&] { menu->draw_menu(); });
    ImGui::EndMainMenuBar();
}

void MenuBar::enable_menus() {
    for (const auto& menu : menus_) menu->set_enabled(true);
}

void MenuBar::disable_menus() {
    for (const auto& menu : menus_) menu->set_enabled(false);
}

}  // namespace velmar::ui
