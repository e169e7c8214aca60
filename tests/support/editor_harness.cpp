#include "support/editor_harness.hpp"

#include "backend/core/device_context.hpp"
#include "backend/system/render_system_impl.hpp"
#include "backend/system/screen_service.hpp"
#include "backend/device/swap_chain.hpp"
#include "backend/wrappers/texture_wraps.hpp"
#include "backend/device/window_surface.hpp"
#include "engine/components/camera_component.hpp"
#include "engine/loop/engine_controller.hpp"
#include "engine/render_sync/engine_render_system.hpp"
#include "engine/loop/engine_systems.hpp"
#include "engine/components/light_component.hpp"
#include "engine/components/pipe_component.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "engine/components/screen_component.hpp"
#include "engine/components/translation_component.hpp"
#include "model_io/scene_edit/scene_model.hpp"
#include "platform/win32/windows.hpp"
#include "support/cube_model.hpp"
#include "support/temp_dir.hpp"
#include "ui/layer/context_wrap.hpp"
#include "ui/layer/docking_shim.hpp"
#include "ui/layer/im_filter.hpp"
#include "ui/popups/std_popups.hpp"
#include "ui/layer/texture_id.hpp"

#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace velmar::test {

namespace {

// The cube's material: diffuse only, so the lit colour is its diffuse colour where the light
// meets a face head-on.
constexpr std::array<float, 3> cube_diffuse{0.1f, 0.2f, 0.9f};
// Kd repeats cube_diffuse, from which lit_cube_colour() computes the expected colour, so the two
// must be changed together.
constexpr const char* cube_mtl = R"(newmtl Paint
Ka 0 0 0
Kd 0.1 0.2 0.9
Ks 0 0 0
d 1
)";
// The cube's centre in front of the display camera (at the origin, looking along +z).
constexpr float cube_distance = 4.0f;

// The display camera's image: the texture screen "Screen Display" shows.
constexpr std::uint32_t display_width = 320, display_height = 240;

// A dock window standing in for the editor's widget of that name: its name, then its content
// area filled with its own colour, so a screenshot shows where it is.
class TestDockWindow : public ui::WidgetInterface {
public:
    TestDockWindow(const char* name, std::uint32_t colour) : WidgetInterface(name), colour_(colour) {}
    void run_widgets() override {
        ImGui::TextUnformatted(name.c_str());
        // Taken after the name is written, so the fill covers only the space left below it.
        const ImVec2 a = ImGui::GetCursorScreenPos();
        const ImVec2 avail = ImGui::GetContentRegionAvail();
        ImGui::GetWindowDrawList()->AddRectFilled(a, ImVec2(a.x + avail.x, a.y + avail.y), colour_);
        content(a, avail);
    }

protected:
    // Called after the fill, so whatever a subclass draws here lies on top of the colour.
    virtual void content(ImVec2, ImVec2) {}

private:
    std::uint32_t colour_;
};

// "Screen Display": the display camera's texture screen over the window's colour, stretched
// over the content area (the image's clear background lets the colour through).
class ScreenDisplayWindow final : public TestDockWindow {
public:
    using Found = std::function<std::shared_ptr<backend::Texture>()>;
    using Drawn = std::function<void(const ScreenRect&)>;
    // `texture` is asked again on every draw, so the window follows a texture that appears late or
    // is replaced. `drawn` is told the image's place each time.
    ScreenDisplayWindow(const char* name, std::uint32_t colour, Found texture, Drawn drawn)
        : TestDockWindow(name, colour), texture_(std::move(texture)), drawn_(std::move(drawn)) {}

private:
    void content(ImVec2 at, ImVec2 size) override {
        const auto texture = texture_();
        if (!texture || size.x < 1 || size.y < 1) {
            // An empty rectangle wipes the place of an earlier frame, so display_image() does not
            // report an image that is no longer drawn.
            drawn_({});
            return;
        }
        ImGui::Image(imgui::texture_id(*texture), size);
        // `at` was read before the image was added, which makes it the image's top left corner;
        // fractions are cut off.
        drawn_({int(at.x), int(at.y), int(size.x), int(size.y)});
    }

    Found texture_;
    Drawn drawn_;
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

// The process-wide render back end for the harness's lifetime.
struct InstalledBackend {
    InstalledBackend() {
        // This moves the whole process, so relative paths used from here on start at the build
        // folder.
        if (::chdir(VELMAR_BINARY_DIR) != 0) throw std::runtime_error("Cannot enter the build folder");
        auto made = backend::create_render_backend({});
        engine::install_render_backend(made);
    }
    ~InstalledBackend() { engine::release_render_backend(); }
    InstalledBackend(const InstalledBackend&) = delete;
    InstalledBackend& operator=(const InstalledBackend&) = delete;
};

// A camera on a scene object, its screen and the pipe between them.
struct CameraRoad {
    std::shared_ptr<engine::CameraComponent> camera;
    std::shared_ptr<engine::ScreenComponent> screen;
    std::shared_ptr<engine::PipeComponent> pipe;

    // Looks the record up by id on each call. The screen must already be registered with the
    // screen service, because the result is used unchecked.
    backend::Screen& record() const {
        return engine::require_render_backend().render_system().screen_service().find(screen->id)->get();
    }
};

// Puts a camera, a screen and the pipe joining them on one new object. The object and the returned
// struct share ownership, so the components live until both have let go.
CameraRoad camera_road(engine_system::GameScene& scene, const char* name, std::uint32_t width, std::uint32_t height,
                       std::int32_t screen_mode) {
    auto object = scene.create_object(name, nullptr);
    CameraRoad road;
    road.camera = std::make_shared<engine::CameraComponent>(width, height);
    road.screen = std::make_shared<engine::ScreenComponent>(float(width), float(height));
    road.screen->set_screen_type(screen_mode);
    road.pipe = std::make_shared<engine::PipeComponent>(road.camera, road.screen);
    object->add_component(road.camera);
    object->add_component(road.screen);
    object->add_component(road.pipe);
    return road;
}

}  // namespace

struct EditorHarness::Impl {
    // The back end does not appear in this list, but `installed` is the first member, so it is in
    // place before the body creates the scene.
    Impl(int width, int height, const HarnessOptions& options)
        : wrap(std::make_shared<imgui::ContextWrap>()),
          service(std::make_shared<RecordingAppService>()),
          popups(service) {
        ImGui::GetIO().IniFilename = nullptr;  // no saved settings: the placement table applies
        imgui::dock::enable_docking(ImGui::GetIO());
        scene.emplace(engine::create_scene({}));

        // Created first, so its screen shows the previous tick's image when the layer draws.
        display = camera_road(*scene, "Display Camera", display_width, display_height, backend::Screen::TextureOutput);
        editor = camera_road(*scene, "Editor Camera", std::uint32_t(width), std::uint32_t(height),
                             backend::Screen::WindowOutput);
        // Without the layer draw() is never called, so recorded places stay empty; the widgets are
        // registered all the same.
        if (options.layer) {
            auto layer = std::make_unique<imgui::ImFilter>(wrap);
            // The plain pointer is taken before the move into the pipe, after which `layer` is
            // empty.
            filter = layer.get();
            filter->set_draw_callback([this] { draw(); });
            editor.pipe->add_filter(std::move(layer));  // the pipe's filter context initialises it
            editor.record().on_surface(
                [this](backend::ISurfaceContext* surface) { surface->add_input_callbacks(filter->get_surface_callback()); });
        }
        import_cube();
        auto sun = scene->create_object("Sun", nullptr);
        auto light = std::make_shared<engine::LightComponent>();
        light->set_type(backend::Light::Directional);
        light->set_direction({0.0f, 0.0f, 1.0f});  // along the display camera's view
        // White light at intensity 1 leaves the diffuse colour unscaled, which lit_cube_colour()
        // relies on.
        light->set_color({1.0f, 1.0f, 1.0f});
        light->set_intensity(1.0f);
        light->set_shadow_enabled(false);
        sun->add_component(light);

        for (const Entry& e : standard_set) {
            std::shared_ptr<TestDockWindow> widget;
            if (std::string_view(e.name) == "Screen Display")
                widget = std::make_shared<ScreenDisplayWindow>(
                    e.name, e.colour, [this] { return display_texture(); },
                    [this](const ScreenRect& r) {
                        std::lock_guard lock(mutex);
                        image_rect = r;
                    });
            else
                widget = std::make_shared<TestDockWindow>(e.name, e.colour);
            // A plain pointer into this object: the popup context has to outlive the widgets.
            widget->popups = &popups;
            widget->app_service = service;
            layouts.add_widget(widget, e.branch);
            widget->find_widget = [this](const std::type_info& type) { return layouts.find_widget_by_type(type); };
            if (!e.shown) widget->set_open(false);
        }
        // Made last: its object list is built at once from the scene as it now stands.
        render.emplace(scene->scene().controller().systems().object_query());
    }

    ~Impl() {
        // Goes first because its object list was built from the scene taken apart below.
        render.reset();
        // The scene's objects hold the components; each pipe (the layer goes with the editor's)
        // holds its camera and screen, so it goes before them.
        editor = {};
        display = {};
        cube.reset();
        scene.reset();
    }

    // Writes the model into the temporary folder and imports it from there. A failed import
    // throws, so that a test does not go on with a picture that lacks the cube.
    void import_cube() {
        vosk::SceneModel model(*scene, nullptr);
        cube = model.import_3d_model(write_cube_model(files.path(), cube_mtl).string());
        if (!cube) throw std::runtime_error("The harness's cube was not imported");
        engine::component_of<engine::TranslationComponent>(*cube)->translate = {0.0f, 0.0f, cube_distance};
    }

    // Null until the display camera's screen has a texture; the display window then reports an
    // empty place.
    std::shared_ptr<backend::Texture> display_texture() const {
        const auto handle = display.screen->texture();
        return handle ? backend::gpu_texture(handle) : nullptr;
    }

    // Finds the renderer that serves the editor camera's screen by comparing ids. None may exist
    // yet, and callers take null to mean that there is nothing to wait for or read.
    std::shared_ptr<backend::ScreenRenderer> window_renderer() const {
        const std::uint32_t id = editor.screen->id;
        for (const auto& r : engine::require_render_backend().render_system().core().screen_renderers)
            if (r->screen().id() == id) return r;
        return nullptr;
    }

    void draw() {
        // The dock space has to exist in the frame before the windows that dock into it are drawn.
        imgui::dock::dock_space_over_viewport();
        layouts.draw_widgets();
        popups.run_popups();
        menu_bar();
        if (extra) extra();
    }

    // Call it straight after the item it names, because ImGui's rectangle functions refer to the
    // last item added. Corners (10, 5) and (60, 25) are stored as x 10, y 5, width 50, height 20.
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
        // Recorded whether the menu is open or not, so a test can find the title and click it to
        // reach the entries.
        record_item("Test");
        if (open) {
            if (ImGui::MenuItem("Notify"))
                popups.push_popup(std::make_unique<ui::NotificationBox>(
                    ui::NotificationInfo{"Notice", "Hello from the harness", "OK", std::nullopt},
                    [this](bool b) { answer(b ? "true" : "false"); }));
            record_item("Notify");
            // An empty list is recorded as "<cancel>"; otherwise the first field's text is the
            // answer.
            if (ImGui::MenuItem("Ask Name"))
                popups.push_popup(std::make_unique<ui::InputBoxPopUp>(
                    ui::InputBoxInfo{"Name Box", {{"Name", 0}}, "OK", "Cancel"},
                    [this](std::vector<std::string> v) { answer(v.empty() ? "<cancel>" : v.front()); }));
            record_item("Ask Name");
            if (ImGui::MenuItem("Creator Layout")) layouts.apply_layout("Creator");
            record_item("Creator Layout");
            // ImGui wants EndMenu only when BeginMenu returned true, hence its place inside the
            // branch.
            ImGui::EndMenu();
        }
        ImGui::EndMainMenuBar();
    }

    // Moves a place inside the window by the window's own position: (10, 5) in a window at (100,
    // 50) becomes (110, 55). Width 0 stands for no place and is returned untouched, so callers can
    // still recognise it.
    ScreenRect to_root(ScreenRect r) const {
        if (r.width == 0) return r;
        win32::RECT w{};
        win32::GetWindowRect(static_cast<win32::HWND>(native_window()), &w);
        r.x += w.left;
        r.y += w.top;
        return r;
    }

    // Null when the screen has no surface yet or the surface is of another type.
    void* native_window() const {
        auto* surface = dynamic_cast<backend::SurfaceContext*>(editor.record().surface());
        return surface ? surface->native_handle() : nullptr;
    }

    // Declared in the order they are made; the destructor takes the scene apart before the
    // members go.
    InstalledBackend installed;
    TempDir files;
    std::shared_ptr<imgui::ContextWrap> wrap;
    std::shared_ptr<RecordingAppService> service;
    ui::PopupContext popups;
    // Declared after `popups`, so the widgets it holds are destroyed before the context they point
    // to.
    ui::LayoutManager layouts;
    // Optional so that the destructor can end the scene by hand while the back end and the popup
    // context still exist.
    std::optional<engine_system::GameScene> scene;
    CameraRoad display, editor;
    std::shared_ptr<engine::IGameObject> cube;
    imgui::ImFilter* filter = nullptr;  // owned by the editor camera's pipe
    std::optional<engine::RenderSystem> render;
    std::function<void()> extra;

    // Guards the three members below it; mutable so that const readers can lock it.
    mutable std::mutex mutex;
    std::map<std::string, ScreenRect> items;
    ScreenRect image_rect;
    std::vector<std::string> given;
};

EditorHarness::EditorHarness(int width, int height, HarnessOptions options)
    : impl_(std::make_unique<Impl>(width, height, options)) {}
EditorHarness::~EditorHarness() = default;

void EditorHarness::frame() {
    impl_->render->update();
    // Presents queue on the GPU thread; waiting here keeps frames in step with the screen.
    finish_gpu();
}

// Returns at once while there is no renderer or swap chain, as may happen in early frames.
void EditorHarness::finish_gpu() {
    const auto renderer = impl_->window_renderer();
    if (!renderer || !renderer->swap_chain()) return;
    renderer->wait_copies();
    // A read of the back buffer waits for the work that last used it: the copy and the present.
    const auto back = renderer->swap_chain()->replace_back_buffer();
    // One pixel is enough, since the value is thrown away and only the wait counts.
    engine::require_render_backend().device->create_immediate_context()->read_sub_image_view(back->views.at(0), {}, 1,
                                                                                            1, 1);
}

// Waits for the GPU first, then reads back the image the renderer last showed. An empty picture
// means that nothing was shown or the read gave no image.
utils::Image EditorHarness::window_picture() {
    finish_gpu();
    const auto renderer = impl_->window_renderer();
    const auto shown = renderer ? renderer->shown() : nullptr;
    if (!shown) return {};
    auto images = engine::require_render_backend().device->create_immediate_context()->read_image_view(shown->views.at(0));
    return images.empty() || !images.front() ? utils::Image{} : std::move(*images.front());
}

void EditorHarness::settle() {
    win32::MSG m;
    // The peek leaves messages in the queue, so the loop ends once the frames have consumed them.
    // The limit of 1000 stops a steady stream of messages from holding the test forever.
    for (int i = 0; i < 1000 && win32::PeekMessageA(&m, nullptr, 0, 0, win32::PM_NOREMOVE); ++i) frame();
    // A few more frames let the interface react to the input just taken in.
    run_frames(3);
}

void EditorHarness::run_frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

// The condition is tested before the clock, so one that already holds succeeds without a frame,
// even with a limit of zero. Time is checked only between frames, so a slow frame can overrun the
// limit.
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
// Replaces the earlier callback; an empty function turns it off, as draw() tests it before the
// call.
void EditorHarness::set_extra_ui(std::function<void()> ui) { impl_->extra = std::move(ui); }

ScreenRect EditorHarness::client_rect() const {
    win32::RECT r{};
    win32::GetWindowRect(static_cast<win32::HWND>(native_window()), &r);
    // The call gives edges, so the size is a difference: left 100 and right 900 make a width of
    // 800.
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Knows only what the latest menu bar drew: an entry of a closed menu gives an empty rectangle, so
// open the menu and run a frame first.
ScreenRect EditorHarness::menu_item(const std::string& label) const {
    std::lock_guard lock(impl_->mutex);
    const auto found = impl_->items.find(label);
    return found == impl_->items.end() ? ScreenRect{} : impl_->to_root(found->second);
}

ScreenRect EditorHarness::popup_body(const std::string& popup) const {
    // ImGui keeps windows it has once created, so finding one does not prove that the popup is
    // open now.
    ImGuiWindow* window = ImGui::FindWindowByName(popup.c_str());
    if (!window) return {};
    const ImGuiStyle& style = ImGui::GetStyle();
    // The corner skips the title bar and padding: top 40, bar 20 and padding 8 give y 68. The size
    // is that of the whole window.
    return impl_->to_root({int(window->Pos.x + style.WindowPadding.x),
                           int(window->Pos.y + window->TitleBarHeight() + style.WindowPadding.y), int(window->Size.x),
                           int(window->Size.y)});
}

ScreenRect EditorHarness::display_image() const {
    std::lock_guard lock(impl_->mutex);
    // to_root takes no lock of its own, so it can be called with the mutex held.
    return impl_->to_root(impl_->image_rect);
}

std::array<int, 3> EditorHarness::lit_cube_colour() const {
    std::array<int, 3> rgb{};
    // Scales to bytes and rounds to the nearest: 0.2 becomes 51.
    for (int k = 0; k < 3; ++k) rgb[k] = int(std::lround(cube_diffuse[k] * 255.0f));
    return rgb;
}

// Returns a copy in the order the popups were answered, so a later answer does not change it.
std::vector<std::string> EditorHarness::answers() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->given;
}

void* EditorHarness::native_window() const { return impl_->native_window(); }

}  // namespace velmar::test
