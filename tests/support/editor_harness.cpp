#include "support/editor_harness.hpp"

#include "backend/device.hpp"
#include "backend/device_context.hpp"
#include "backend/render_records.hpp"
#include "backend/swap_chain.hpp"
#include "backend/texture_copy_pass.hpp"
#include "backend/window_surface.hpp"
#include "platform/win32/windows.hpp"
#include "support/catalogue_filter_common.hpp"
#include "ui/context_wrap.hpp"
#include "ui/docking_shim.hpp"
#include "ui/im_filter.hpp"
#include "ui/std_popups.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <thread>

namespace velmar::test {

namespace {

// A dock window standing in for the editor's widget of that name: its name, then its content
// area filled with its own colour, so a screenshot shows where it is.
class TestDockWindow final : public ui::WidgetInterface {
public:
    TestDockWindow(const char* name, std::uint32_t colour) : WidgetInterface(name), colour_(colour) {}
    void run_widgets() override {
        ImGui::TextUnformatted(name.c_str());
        const ImVec2 a = ImGui::GetCursorScreenPos();
        const ImVec2 avail = ImGui::GetContentRegionAvail();
        ImGui::GetWindowDrawList()->AddRectFilled(a, ImVec2(a.x + avail.x, a.y + avail.y), colour_);
    }

private:
    std::uint32_t colour_;
};

struct Entry {
    const char* name;
    const char* branch;
    bool shown;
    std::uint32_t colour;
};

// The standard set, in its registration order and initial visibility.
constexpr Entry standard_set[] = {
    {"SceneGraph", "", false, IM_COL32(200, 40, 40, 255)},
    {"Screen Display", "", true, IM_COL32(40, 200, 40, 255)},
    {"Workspace Assets", "", false, IM_COL32(40, 40, 200, 255)},
    {"Object Properties", "", false, IM_COL32(200, 200, 40, 255)},
    {"Camera Move Widget", "screen", true, IM_COL32(200, 40, 200, 255)},
    {"Skybox", "", false, IM_COL32(40, 200, 200, 255)},
    {"Video Player", "", true, IM_COL32(240, 140, 40, 255)},
    {"FPS Meter", "Debug", false, IM_COL32(140, 40, 240, 255)},
};

}  // namespace

struct EditorHarness::Impl {
    Impl(int width, int height)
        : device(std::make_unique<backend::DeviceDX11>()),
          surface(backend::create_window_surface({"Editor Harness", static_cast<std::uint32_t>(width),
                                                   static_cast<std::uint32_t>(height), std::nullopt})),
          chain(device->create_swap_chain(surface.get())),
          copier(std::make_unique<backend::tex_utils::TextureCopyPass>(*device)),
          wrap(std::make_shared<imgui::ContextWrap>()),
          service(std::make_shared<RecordingAppService>()),
          popups(service) {
        ImGui::GetIO().IniFilename = nullptr;  // no saved settings: the placement table applies
        imgui::dock::enable_docking(ImGui::GetIO());
        filter = std::make_unique<imgui::ImFilter>(wrap);
        surface->add_input_callbacks(filter->get_surface_callback());
        filter->init(std::make_unique<CatalogueFilterCommon>(*device));
        for (const Entry& e : standard_set) {
            auto widget = std::make_shared<TestDockWindow>(e.name, e.colour);
            widget->popups = &popups;
            widget->app_service = service;
            layouts.add_widget(widget, e.branch);
            widget->find_widget = [this](const std::type_info& type) { return layouts.find_widget_by_type(type); };
            if (!e.shown) widget->set_open(false);
        }
        filter->set_draw_callback([this] { draw(); });
    }

    ~Impl() {
        // The layer's pass first, then the window's resources.
        filter.reset();
        copier->wait();
    }

    void draw() {
        imgui::dock::dock_space_over_viewport();
        layouts.draw_widgets();
        popups.run_popups();
        menu_bar();
        if (extra) extra();
    }

    void record_item(const char* label) {
        std::lock_guard lock(mutex);
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        items[label] = ScreenRect{int(a.x), int(a.y), int(b.x - a.x), int(b.y - a.y)};
    }

    void answer(std::string text) {
        std::lock_guard lock(mutex);
        given.push_back(std::move(text));
    }

    void menu_bar() {
        {
            // Only what this frame draws: a closed menu's entries have no place.
            std::lock_guard lock(mutex);
            items.clear();
        }
        if (!ImGui::BeginMainMenuBar()) return;
        const bool open = ImGui::BeginMenu("Test");
        record_item("Test");
        if (open) {
            if (ImGui::MenuItem("Notify"))
                popups.push_popup(std::make_unique<ui::NotificationBox>(
                    ui::NotificationInfo{"Notice", "Hello from the harness", "OK", std::nullopt},
                    [this](bool b) { answer(b ? "true" : "false"); }));
            record_item("Notify");
            if (ImGui::MenuItem("Ask Name"))
                popups.push_popup(std::make_unique<ui::InputBoxPopUp>(
                    ui::InputBoxInfo{"Name Box", {{"Name", 0}}, "OK", "Cancel"},
                    [this](std::vector<std::string> v) { answer(v.empty() ? "<cancel>" : v.front()); }));
            record_item("Ask Name");
            if (ImGui::MenuItem("Creator Layout")) layouts.apply_layout("Creator");
            record_item("Creator Layout");
            ImGui::EndMenu();
        }
        ImGui::EndMainMenuBar();
    }

    void frame() {
        // One window message per frame, as the application pumps them: a press and its release
        // then reach the UI in different frames.
        backend::pump_window_messages();
        const backend::SurfaceSize size = chain->back_buffer_size();
        std::shared_ptr<backend::Texture> shown;
        if (layer_enabled) {
            shown = filter->process(camera, SizedScreen(float(size.width), float(size.height)), {}).colors.at(0);
        } else {
            const utils::ImgSize wanted{size.width, size.height};
            if (!plain || plain->views.at(0).meta.size != wanted)
                plain = device->create_immediate_context()->create_texture(
                    "Harness Plain", backend::TextureDesc{false, utils::ImageMetaData(wanted, utils::pixel::RGBA8)},
                    false);
            shown = plain;
        }
        copier->wait();
        copier->copy_into(shown, chain->replace_back_buffer());
        copier->wait();
        chain->present();
    }

    std::unique_ptr<backend::DeviceDX11> device;
    std::unique_ptr<backend::ISurfaceContext> surface;
    std::shared_ptr<backend::ISwapChain> chain;
    std::unique_ptr<backend::tex_utils::TextureCopyPass> copier;
    std::shared_ptr<imgui::ContextWrap> wrap;
    std::shared_ptr<RecordingAppService> service;
    ui::PopupContext popups;
    ui::LayoutManager layouts;
    std::unique_ptr<imgui::ImFilter> filter;
    backend::Camera camera;
    std::function<void()> extra;
    bool layer_enabled = true;
    std::shared_ptr<backend::Texture> plain;

    mutable std::mutex mutex;
    std::map<std::string, ScreenRect> items;
    std::vector<std::string> given;
};

EditorHarness::EditorHarness(int width, int height) : impl_(std::make_unique<Impl>(width, height)) {}
EditorHarness::~EditorHarness() = default;

void EditorHarness::frame() {
    impl_->frame();
    // Presents queue on the GPU thread; waiting here keeps frames in step with the screen.
    finish_gpu();
}

void EditorHarness::finish_gpu() {
    // A read of the back buffer waits for the work that last used it: the copy and the present.
    const auto back = impl_->chain->replace_back_buffer();
    impl_->device->create_immediate_context()->read_sub_image_view(back->views.at(0), {}, 1, 1, 1);
}

void EditorHarness::settle() {
    win32::MSG m;
    for (int i = 0; i < 1000 && win32::PeekMessageA(&m, nullptr, 0, 0, win32::PM_NOREMOVE); ++i) frame();
    run_frames(3);
}

void EditorHarness::run_frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

bool EditorHarness::run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        frame();
    }
    return true;
}

ui::LayoutManager& EditorHarness::layouts() { return impl_->layouts; }
ui::PopupContext& EditorHarness::popups() { return impl_->popups; }
RecordingAppService& EditorHarness::service() { return *impl_->service; }
void EditorHarness::set_extra_ui(std::function<void()> ui) { impl_->extra = std::move(ui); }
void EditorHarness::set_layer_enabled(bool on) { impl_->layer_enabled = on; }

ScreenRect EditorHarness::client_rect() const {
    win32::RECT r{};
    win32::GetWindowRect(static_cast<win32::HWND>(native_window()), &r);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

ScreenRect EditorHarness::menu_item(const std::string& label) const {
    std::lock_guard lock(impl_->mutex);
    const auto found = impl_->items.find(label);
    if (found == impl_->items.end()) return {};
    const ScreenRect origin = client_rect();
    ScreenRect r = found->second;
    r.x += origin.x;
    r.y += origin.y;
    return r;
}

ScreenRect EditorHarness::popup_body(const std::string& popup) const {
    ImGuiWindow* window = ImGui::FindWindowByName(popup.c_str());
    if (!window) return {};
    const ImGuiStyle& style = ImGui::GetStyle();
    const ScreenRect origin = client_rect();
    return {origin.x + int(window->Pos.x + style.WindowPadding.x),
            origin.y + int(window->Pos.y + window->TitleBarHeight() + style.WindowPadding.y), int(window->Size.x),
            int(window->Size.y)};
}

std::vector<std::string> EditorHarness::answers() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->given;
}

void* EditorHarness::native_window() const {
    return dynamic_cast<backend::SurfaceContext&>(*impl_->surface).native_handle();
}

}  // namespace velmar::test
