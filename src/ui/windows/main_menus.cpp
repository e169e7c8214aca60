/*
 * Fills the editor's main menus and passes clicks on to the services, the layout manager or the
 * popups found in each menu's context. Items are built anew on each draw: a check item starts from
 * the current state, the menu library flips the value passed to it on a click, and the code then
 * acts on the flipped value. The presentation menu also remembers which windows were open, so that
 * leaving its view can open them again. A loader creates the menus and adds them to the
 * collection.
 */
#include "ui/windows/main_menus.hpp"

#include "app/backend/app_backend.hpp"
#include "ui/layer/app_service.hpp"
#include "ui/popups/about_popup.hpp"
#include "ui/windows/layout_manager.hpp"
#include "ui/popups/models_3d_popup.hpp"
#include "ui/popups/popup.hpp"
#include "ui/windows/screen_display.hpp"
#include "utils/logging/app_logger.hpp"

#include <imgui.h>

#include <initializer_list>
#include <string_view>

namespace velmar::ui {

namespace {

// A check item over several windows: drawn only when one of them exists, marked by the first.
void toggle_item(LayoutManager& layouts, const char* label, std::initializer_list<std::string_view> names) {
    std::vector<std::shared_ptr<WidgetInterface>> found;
    for (const auto name : names)
        if (auto widget = layouts.find_widget(name)) found.push_back(std::move(widget));
    if (found.empty()) return;
    // The first window found decides for all. With "BarGraph Create" open and "BarGraph
    // Properties" closed the item is marked, and a click flips the value to false and closes both;
    // the next click opens both.
    bool open = found.front()->is_open();
    if (ImGui::MenuItem(label, nullptr, &open))
        for (const auto& widget : found) widget->set_open(open);
}

void spaced_separator() {
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
}

}  // namespace

void FileMenu::draw_items() {
    auto& service = *context.app_service;
    if (ImGui::MenuItem("Open")) service.workspace()->open_workspace();
    // The items between "Open" and "Close" exist only while the menu is enabled; otherwise they
    // are left out, not greyed.
    if (enabled) {
        if (ImGui::MenuItem("Save")) service.workspace()->save_workspace();
        if (ImGui::MenuItem("Save As")) service.workspace()->save_workspace_as();
        if (ImGui::MenuItem("Show Current Workspace")) service.workspace()->show_current_workspace();
        if (ImGui::MenuItem("Import SubGroup")) service.workspace()->import_sub_group();
        if (ImGui::MenuItem("Export SubGroup")) service.workspace()->export_sub_group();
        if (ImGui::MenuItem("Import 3D model (*.obj)")) service.action_tasks()->creation()->import_3d_object();
    }
    if (ImGui::MenuItem("Close")) service.backend().close_button_triggered();
}

void ViewMenu::draw_items() {
    auto& layouts = *context.layouts;
    const auto screens = layouts.branch_widgets("Screen");
    if (ImGui::BeginMenu("Screens", !screens.empty())) {
        for (const auto& widget : screens) {
            bool open = widget->is_open();
            if (ImGui::MenuItem(widget->window_name().c_str(), nullptr, &open)) widget->set_open(open);
            // The aspect setting belongs to ScreenDisplay alone; for another widget in the branch
            // the cast gives null and the item is left out.
            if (auto* display = dynamic_cast<ScreenDisplay*>(widget.get())) {
                bool keep = display->keep_aspect();
                if (ImGui::MenuItem("Maintain Aspect Ratio", nullptr, &keep)) display->set_keep_aspect(keep);
            }
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Layout")) {
        const std::string current = layouts.current_layout();
        for (const auto& name : layouts.layout_names()) {
            // A local copy: the mark comes from the current layout on the next draw, so choosing
            // the marked layout applies it again instead of clearing it.
            bool marked = name == current;
            if (ImGui::MenuItem(name.c_str(), nullptr, &marked)) layouts.apply_layout(name);
        }
        ImGui::EndMenu();
    }
}

void CreateMenu::draw_items() {
    auto* creation = context.app_service->action_tasks()->creation();
    bool never = false;  // the items never show a mark
    if (ImGui::BeginMenu("Primitives")) {
        if (ImGui::MenuItem("cube", nullptr, &never)) creation->add_cube();
        if (ImGui::MenuItem("Sphere", nullptr, &never)) creation->add_sphere();
        if (ImGui::MenuItem("Plane", nullptr, &never)) creation->add_plane();
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Lights")) {
        if (ImGui::MenuItem("Direction Light", nullptr, &never)) creation->add_dir_light();
        if (ImGui::MenuItem("Spot Light", nullptr, &never)) creation->add_spot_light();
        if (ImGui::MenuItem("Point Light", nullptr, &never)) creation->add_point_light();
        ImGui::EndMenu();
    }
    if (ImGui::MenuItem("Create Game Obj", nullptr, &never)) creation->add_game_object();
    if (ImGui::MenuItem("Create SkyBox", nullptr, &never)) creation->create_skybox();
}

void PresentationMenu::draw_items() {
    if (!enabled) return;
    auto& service = *context.app_service;
    // The item flips the member itself, so by the time the branch below runs it holds the new
    // state: true means the view was just switched on.
    if (ImGui::MenuItem("Present View", nullptr, &present_view_)) {
        if (present_view_)
            enter_present_view();
        else
            leave_present_view();
    }
    spaced_separator();
    // The full-screen test comes first, so that in full screen the item is not even drawn.
    if (!service.is_full_screen() && ImGui::MenuItem("FullScreen  Alt + F")) service.full_screen(true);
    spaced_separator();
    spaced_separator();
    auto* presentation = service.action_tasks()->presentation();
    if (presentation->is_recording()) {
        if (ImGui::MenuItem("Stop Vosk Virtual Cam")) presentation->stop_virtual_camera();
        if (ImGui::MenuItem("Stop Recording")) presentation->stop_recording();
    } else {
        if (ImGui::MenuItem("Start Vosk Virtual Cam")) presentation->start_virtual_camera();
        if (ImGui::MenuItem("Start Recording")) presentation->start_recording();
    }
}

void PresentationMenu::enter_present_view() {
    saved_open_.clear();
    for (const auto& widget : context.layouts->all_widgets()) {
        // Recorded before the closing below, which would otherwise hide that the window was open.
        // With the display, the video player and the scene graph open, all three are saved and the
        // last two closed.
        if (widget->is_open()) saved_open_.push_back(widget);
        const auto& name = widget->window_name();
        if (name == "Camera Move Widget") widget->enter_present_mode();
        if (name != "Camera Move Widget" && name != "Screen Display") widget->set_open(false);
    }
}

void PresentationMenu::leave_present_view() {
    for (const auto& entry : saved_open_) {
        auto widget = entry.lock();
        // The list holds weak references, so a widget removed during the presentation is skipped
        // rather than brought back. Windows are only opened here: one opened during the
        // presentation stays open.
        if (!widget) continue;
        widget->set_open(true);
        if (widget->window_name() == "Camera Move Widget")
            if (auto* full = dynamic_cast<WidgetInterface*>(widget.get())) full->exit_present_mode();
    }
}

void WidgetsMenu::draw_items() {
    auto& layouts = *context.layouts;
    if (ImGui::BeginMenu("Camera")) {
        toggle_item(layouts, "Move Camera", {"Camera Move Widget"});
        toggle_item(layouts, "Move Camera 2", {"Camera Move Widget2"});
        ImGui::EndMenu();
    }
    toggle_item(layouts, "Video", {"Video Player"});
    toggle_item(layouts, "Skybox", {"Skybox"});
    if (ImGui::BeginMenu("Data Widgets")) {
        toggle_item(layouts, "BarGraph", {"BarGraph Create", "BarGraph Properties"});
        toggle_item(layouts, "InfoCard", {"InfoCard Create", "InfoCard Properties"});
        ImGui::EndMenu();
    }
    if (ImGui::MenuItem("Download 3D Models") && context.popups) {
        // The backend's tasks outlive every popup and are waited for when the editor ends.
        auto* backend = context.app_service ? &context.app_service->backend() : nullptr;
        // The popup gets a way to run jobs, not the backend itself: each job it hands over becomes
        // a background task, or is dropped when there was no application service. The pointer is
        // captured by value because this call returns while the popup lives on.
        context.popups->push_popup(make_models_3d_popup([backend](std::function<void()> job) {
            if (backend) backend->background_tasks.add_task("Models Listing End", std::move(job));
        }));
    }
    if (ImGui::BeginMenu("Debug")) {
        toggle_item(layouts, "FPS Meter", {"FPS Meter"});
        ImGui::EndMenu();
    }
}

void SettingsMenu::draw_items() {
    auto* settings = context.app_service->action_tasks()->settings();
    // Read anew on every draw, so the mark follows the setting even when something else changes
    // it.
    bool audio = settings->audio_callback_enabled();
    if (ImGui::MenuItem("Enable Audio Callback", nullptr, &audio)) settings->enable_audio_callback(audio);
    if (ImGui::MenuItem("Configurations")) settings->show_configurations();
    if (ImGui::MenuItem("Display Information")) settings->show_display_information();
}

void HelpMenu::draw_items() {
    if (ImGui::MenuItem("About")) context.popups->push_popup(std::make_unique<AboutPopUp>());
    if (ImGui::MenuItem("Check for Updates")) context.app_service->check_for_updates();
}

std::unique_ptr<IMenuLoader> make_menu_loader() {
    class MenuLoader final : public IMenuLoader {
    public:
        void load_menus(const std::shared_ptr<IMenuCollections>& collection) override {
            // The context goes in before the menu is added, because draw_items dereferences it.
            // The lambda is generic so that each menu keeps its own class until the list below.
            auto make = [&](auto menu) {
                menu->set_context(collection->get_menu_context());
                return menu;
            };
            auto file = make(std::make_shared<FileMenu>());
            auto view = make(std::make_shared<ViewMenu>());
            auto create = make(std::make_shared<CreateMenu>());
            auto presentation = make(std::make_shared<PresentationMenu>());
            auto help = make(std::make_shared<HelpMenu>());
            auto widgets = make(std::make_shared<WidgetsMenu>());
            auto settings = make(std::make_shared<SettingsMenu>());
            // The collection receives the menus in this order, with help last, whatever the order
            // of creation above. The explicit list type turns the seven classes into pointers to
            // their common base.
            for (std::shared_ptr<MenuInterface> menu :
                 std::initializer_list<std::shared_ptr<MenuInterface>>{file, view, create, presentation, widgets,
                                                                       settings, help})
                collection->add_menu(menu);
        }
    };
    return std::make_unique<MenuLoader>();
}

}  // namespace velmar::ui
