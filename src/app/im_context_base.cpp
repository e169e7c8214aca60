/*
 * Builds the editor's look and windows on the current Dear ImGui context, then draws them frame by
 * frame. The constructor enables docking, sets style and font, and has the widget loader fill the
 * layout. Full screen rests on two flags and a map of open states: entering saves the layout file
 * and the map, leaving reads both back. The keys handled while drawing only ask the application
 * service for the change; the enter and leave methods carry it out.
 */
#include "app/im_context_base.hpp"

#include "ui/layer/app_service.hpp"
#include "backend/core/input_codes.hpp"
#include "ui/popups/display_popups.hpp"
#include "ui/layer/docking_shim.hpp"
#include "ui/layer/layout_settings_file.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/settings/app_folders.hpp"

#include <imgui.h>

#include <array>
#include <cmath>

namespace velmar::vosk {

namespace {

// Written on entering full screen and read on leaving. The path is relative, so the working folder
// must stay the same in between.
constexpr const char* layout_file = "Init_Settings.ini";

// One colour and the style slot it goes to. The array size below must equal the number of entries:
// a larger size would add zeroed pairs, and index 0 is ImGuiCol_Text, so the text would end up
// transparent.
struct StyleColour {
    ImGuiCol index;
    ImVec4 rgba;
};

// Set by name: this library's colour list has no docking entries.
const std::array<StyleColour, 53> editor_colours = {{
    {ImGuiCol_Text, {1.00f, 1.00f, 1.00f, 1.00f}},
    {ImGuiCol_TextDisabled, {0.51f, 0.51f, 0.51f, 1.00f}},
    {ImGuiCol_WindowBg, {0.12f, 0.12f, 0.12f, 0.94f}},
    {ImGuiCol_ChildBg, {0.12f, 0.12f, 0.12f, 0.94f}},
    {ImGuiCol_PopupBg, {0.12f, 0.12f, 0.12f, 0.94f}},
    {ImGuiCol_Border, {0.56f, 0.57f, 0.58f, 0.27f}},
    {ImGuiCol_BorderShadow, {0.00f, 0.00f, 0.00f, 0.00f}},
    {ImGuiCol_FrameBg, {0.13f, 0.13f, 0.13f, 1.00f}},
    {ImGuiCol_FrameBgHovered, {0.21f, 0.21f, 0.21f, 1.00f}},
    {ImGuiCol_FrameBgActive, {0.21f, 0.21f, 0.21f, 1.00f}},
    {ImGuiCol_TitleBg, {0.12f, 0.12f, 0.12f, 0.94f}},
    {ImGuiCol_TitleBgActive, {0.15f, 0.15f, 0.15f, 1.00f}},
    {ImGuiCol_TitleBgCollapsed, {0.10f, 0.10f, 0.10f, 0.94f}},
    {ImGuiCol_MenuBarBg, {0.00f, 0.00f, 0.00f, 1.00f}},
    {ImGuiCol_ScrollbarBg, {0.02f, 0.02f, 0.02f, 0.53f}},
    {ImGuiCol_ScrollbarGrab, {0.31f, 0.31f, 0.31f, 1.00f}},
    {ImGuiCol_ScrollbarGrabHovered, {0.41f, 0.41f, 0.41f, 1.00f}},
    {ImGuiCol_ScrollbarGrabActive, {0.51f, 0.51f, 0.51f, 1.00f}},
    {ImGuiCol_CheckMark, {0.17f, 0.27f, 0.62f, 1.00f}},
    {ImGuiCol_SliderGrab, {0.17f, 0.27f, 0.62f, 1.00f}},
    {ImGuiCol_SliderGrabActive, {0.17f, 0.27f, 0.62f, 1.00f}},
    {ImGuiCol_Button, {0.14f, 0.17f, 0.38f, 0.84f}},
    {ImGuiCol_ButtonHovered, {0.18f, 0.23f, 0.52f, 0.84f}},
    {ImGuiCol_ButtonActive, {0.18f, 0.23f, 0.52f, 0.84f}},
    {ImGuiCol_Header, {0.10f, 0.10f, 0.10f, 1.00f}},
    {ImGuiCol_HeaderHovered, {0.19f, 0.19f, 0.19f, 1.00f}},
    {ImGuiCol_HeaderActive, {0.19f, 0.19f, 0.19f, 1.00f}},
    {ImGuiCol_Separator, {1.00f, 1.00f, 1.00f, 0.30f}},
    {ImGuiCol_SeparatorHovered, {1.00f, 1.00f, 1.00f, 0.90f}},
    {ImGuiCol_SeparatorActive, {1.00f, 1.00f, 1.00f, 0.90f}},
    {ImGuiCol_ResizeGrip, {0.38f, 0.64f, 0.96f, 0.20f}},
    {ImGuiCol_ResizeGripHovered, {0.51f, 0.73f, 0.99f, 0.67f}},
    {ImGuiCol_ResizeGripActive, {0.42f, 0.68f, 0.98f, 0.95f}},
    {ImGuiCol_Tab, {0.00f, 0.00f, 0.00f, 0.84f}},
    {ImGuiCol_TabHovered, {0.28f, 0.28f, 0.28f, 1.00f}},
    {ImGuiCol_TabActive, {0.35f, 0.35f, 0.35f, 1.00f}},
    {ImGuiCol_TabUnfocused, {0.00f, 0.00f, 0.00f, 0.84f}},
    {ImGuiCol_TabUnfocusedActive, {0.00f, 0.00f, 0.00f, 0.84f}},
    {ImGuiCol_PlotLines, {0.61f, 0.61f, 0.61f, 1.00f}},
    {ImGuiCol_PlotLinesHovered, {1.00f, 0.43f, 0.35f, 1.00f}},
    {ImGuiCol_PlotHistogram, {0.90f, 0.70f, 0.00f, 1.00f}},
    {ImGuiCol_PlotHistogramHovered, {1.00f, 0.60f, 0.00f, 1.00f}},
    {ImGuiCol_TableHeaderBg, {0.19f, 0.19f, 0.20f, 1.00f}},
    {ImGuiCol_TableBorderStrong, {0.31f, 0.31f, 0.35f, 1.00f}},
    {ImGuiCol_TableBorderLight, {0.23f, 0.23f, 0.25f, 1.00f}},
    {ImGuiCol_TableRowBg, {0.00f, 0.00f, 0.00f, 0.00f}},
    {ImGuiCol_TableRowBgAlt, {1.00f, 1.00f, 1.00f, 0.06f}},
    {ImGuiCol_TextSelectedBg, {0.39f, 0.61f, 0.92f, 0.35f}},
    {ImGuiCol_DragDropTarget, {1.00f, 1.00f, 0.00f, 0.90f}},
    {ImGuiCol_NavHighlight, {0.40f, 0.64f, 0.91f, 1.00f}},
    {ImGuiCol_NavWindowingHighlight, {1.00f, 1.00f, 1.00f, 0.70f}},
    {ImGuiCol_NavWindowingDimBg, {0.80f, 0.80f, 0.80f, 0.20f}},
    {ImGuiCol_ModalWindowDimBg, {0.80f, 0.80f, 0.80f, 0.35f}},
}};

// The key code's number goes to the library unchanged, so whatever feeds it key events must use
// the same numbering.
bool key_released(input::Key_code key) { return ImGui::IsKeyReleased(static_cast<int>(key)); }
bool key_down(input::Key_code key) { return ImGui::IsKeyDown(static_cast<int>(key)); }

}  // namespace

// Writes into the current context's style, so a context must be current. Repeating the call gives
// the same result, and a colour without an entry in the table keeps its value.
void apply_editor_style() {
    ImGuiStyle& s = ImGui::GetStyle();
    s.WindowPadding = {11, 12};
    s.WindowRounding = 0;
    s.WindowBorderSize = 1;
    s.WindowTitleAlign = {0.5f, 0.5f};
    s.ChildRounding = 0;
    s.ChildBorderSize = 1;
    s.PopupRounding = 0;
    s.PopupBorderSize = 1;
    s.FramePadding = {10, 4.5f};
    s.FrameRounding = 0;
    s.FrameBorderSize = 1;
    s.ItemSpacing = {12, 5};
    s.ItemInnerSpacing = {6, 4};
    s.CellPadding = {4, 2};
    s.ScrollbarSize = 9;
    s.ScrollbarRounding = 0;
    s.GrabMinSize = 10;
    s.GrabRounding = 0;
    s.TabRounding = 0;
    s.TabBorderSize = 1;
    for (const auto& colour : editor_colours) s.Colors[colour.index] = colour.rgba;
}

// Adds the font to the current context's atlas. With no file it returns before touching the atlas.
void load_ui_font(float size, const std::filesystem::path& program_dir) {
    const std::string path = program_dir.string() + "/fonts/JBMR.ttf";
    // Throws "exists" for a status that cannot be read; a missing file is not an error.
    if (!std::filesystem::exists(std::filesystem::path(path))) {
        utils::app_logger()->error("Font Path {} Doesn't Exist", path);
        return;
    }
    utils::app_logger()->info("UI Font Path is {}", path);
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->ClearInputData();
    // Latin-1 and the ellipsis that texts of work under way end with.
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2026, 0x2026, 0};
    // The ranges are inclusive pairs ended by 0, so 0x2026 twice means that single character. The
    // atlas keeps the pointer instead of copying the list, which is why the array is static.
    io.Fonts->AddFontFromFileTTF(path.c_str(), size, nullptr, ranges);
    io.Fonts->Build();
    utils::app_logger()->info("Load Font {}", path);
}

// The initialisers rely on the order in which the members are declared: the service is stored
// first and the layout exists before the menu bar takes its address. From there on app_service
// must be used, since the parameter has been moved from.
ImContextBase::ImContextBase(std::shared_ptr<IAppService> service, std::shared_ptr<vid::IFltCreator> flt_creator,
                             std::unique_ptr<velmar::ui::ImWidgetLoader> loader, std::filesystem::path program_dir)
    : app_service(std::move(service)),
      popups(app_service),
      menu_bar(&layout, &popups, app_service),
      widget_loader(std::move(loader)) {
    imgui::dock::enable_docking(ImGui::GetIO());
    // Windows move by their title bar only: a drag inside one (on the 3D view's gizmo) is its own.
    ImGui::GetIO().ConfigWindowsMoveFromTitleBarOnly = true;
    if (program_dir.empty()) program_dir = utils::executable_dir();
    apply_editor_style();
    load_ui_font(16.0f, program_dir);
    // Comes after style and font, so the windows are registered with both in place. The loader is
    // called without a check and must not be null.
    widget_loader->load_widgets(app_service, layout, popups, flt_creator);
    utils::app_logger()->info("Load Widgets Done");
    utils::app_logger()->debug("V Filter Serializers Init");
}

// Releases the loader while the layout, popups and menu bar it was given are still alive.
ImContextBase::~ImContextBase() { widget_loader.reset(); }

void ImContextBase::disable_editor() {
    menu_bar.disable_menus();
    for (const auto& widget : layout.all_widgets()) widget->set_enabled(false);
    // Must follow the loop, which disables this window along with the others.
    if (auto screen = layout.find_widget("Screen Display")) screen->set_enabled(true);
}

void ImContextBase::enable_editor() {
    menu_bar.enable_menus();
    for (const auto& widget : layout.all_widgets()) widget->set_enabled(true);
}

// Call it from the normal layout: a second entry would record the windows already closed here and
// overwrite the saved file.
void ImContextBase::enter_full_screen_layout() {
    full_screen_mode = true;
    // Saved before any window is closed or pinned, so the file describes the normal layout.
    ImGui::SaveIniSettingsToDisk(layout_file);
    for (const auto& widget : layout.all_widgets()) {
        // The flag is recorded before it is cleared. With one window open and another closed the
        // map holds true and false, and leaving restores just that. The pointer serves only as a
        // key.
        saved_open[widget.get()] = widget->is_open();
        widget->set_open(false);
    }
    if (auto screen = layout.find_widget("Screen Display")) screen->set_open(true);
    screen_pinned = true;
}

// Undoes the entry: unpins the screen window, restores the recorded open flags, then loads the
// saved layout file. If "Screen Display" was closed before full screen, it is closed again here.
void ImContextBase::leave_full_screen_layout() {
    full_screen_mode = false;
    // The normal layout gets "Screen Display" back in its place, with its title bar.
    screen_pinned = false;
    if (auto screen = layout.find_widget("Screen Display")) screen->set_title_bar(true);
    for (const auto& widget : layout.all_widgets()) {
        // A window registered while full screen has nothing recorded: it keeps its own flag.
        const auto saved = saved_open.find(widget.get());
        if (saved != saved_open.end()) widget->set_open(saved->second);
    }
    imgui::load_layout_settings(layout_file);
    saved_open.clear();
}

// The last lambda reads the flag when it is called, not when the popup is queued, so it follows
// later layout changes. Both lambdas capture this object, which owns the queue.
void ImContextBase::push_full_screen_popup(std::function<void()> callback) {
    // Cancelled, or left with Escape, the popup goes with the full-screen layout.
    popups.push_popup(velmar::ui::make_full_screen_popup(
        std::move(callback), [this] { app_service->full_screen(false); }, [this] { return full_screen_mode; }));
}

void ImContextBase::draw_frame() {
    // The rectangle is applied anew each frame while pinned, so it follows changes of the viewport
    // size or the scale.
    if (screen_pinned) {
        if (auto screen = layout.find_widget("Screen Display")) {
            const ImGuiViewport* viewport = ImGui::GetMainViewport();
            const float scale = imgui::dock::window_dpi_scale();
            // The scaled size is cut to whole numbers: a width of 853.5 at scale 1.5 is 1280.25
            // and becomes 1280.
            screen->apply_window_rect({0, 0, static_cast<std::uint64_t>(std::trunc(viewport->Size.x * scale)),
                                       static_cast<std::uint64_t>(std::trunc(viewport->Size.y * scale))});
            screen->set_title_bar(false);
        }
    }
    if (full_screen_mode) {
        if (key_released(input::Key_code::Escape)) app_service->full_screen(false);
        // Read again because the request above may already have left full screen. In that case
        // this frame goes on to draw the normal layout, with dock space and menu bar.
        if (full_screen_mode) {
            layout.draw_widgets();
            popups.run_popups();
            return;
        }
    }
    const bool alt = key_down(input::Key_code::LeftAlt) || key_down(input::Key_code::RightAlt);
    // Acts when F is released while either Alt is still held; letting go of Alt first does
    // nothing. Even if the layout switches at once, the rest of this frame is drawn the normal way
    // and pinning starts with the next one.
    if (alt && key_released(input::Key_code::F)) app_service->full_screen(true);
    imgui::dock::dock_space_over_viewport();
    layout.draw_widgets();
    // Popups last: a window that first appears after a modal opened in the same frame (the menu
    // bar on the first frame, with a message queued at start-up) trips the library's assertion
    // on modal ordering.
    menu_bar.draw_menu_bar();
    popups.run_popups();
}

}  // namespace velmar::vosk
