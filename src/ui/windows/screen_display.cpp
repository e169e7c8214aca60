#include "ui/windows/screen_display.hpp"

#include "ui/layer/app_service.hpp"
#include "backend/core/input_codes.hpp"
#include "backend/core/texture_handles.hpp"
#include "engine/components/camera_component.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/components/screen_component.hpp"
#include "engine/components/translation_component.hpp"
#include "ui/layer/scene_walks.hpp"
#include "ui/layer/steady_clock.hpp"
#include "ui/windows/view_image.hpp"
#include "utils/logging/app_logger.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <imgui.h>

namespace velmar::ui {

namespace {

using input::Key_code;

bool key_down(Key_code key) { return ImGui::IsKeyDown(static_cast<int>(key)); }
bool key_pressed(Key_code key) { return ImGui::IsKeyPressed(static_cast<int>(key), true); }

// The view's keys act while it has focus, or from any window with the left Control key held;
// but not while a text field takes the keyboard: there Ctrl+A and the letters are its own.
bool view_keys_active() {
    if (ImGui::IsWindowFocused()) return true;
    return key_down(Key_code::LeftControl) && !ImGui::GetIO().WantTextInput;
}

ImTextureID texture_id(engine::ScreenComponent& screen) {
    const auto texture = screen.texture();
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture ? texture->id() : 0));
}

}  // namespace

ScreenDisplay::ScreenDisplay(std::string_view name) : WidgetInterface(name), last_tick_ns_(steady_ns()) {
    frame_time_ = [this] { return std::chrono::duration<float>(frame_seconds_); };
}

void ScreenDisplay::bind(engine::IScene& scene) {
    GameObjects screens;
    find_screen_objects(scene.root_objects(), screens);
    for (const auto& object : screens) {
        auto screen = engine::component_of<engine::ScreenComponent>(*object);
        auto camera = find_screen_camera(scene, object);
        std::shared_ptr<engine::CameraComponent> lens;
        if (camera) lens = engine::component_of<engine::CameraComponent>(*camera);
        if (screen && screen->screen_type() == 0) {
            screen_object_ = object;
            picture_camera_ = lens;
            utils::app_logger()->info("Selecting {} for Screen Display", object->name());
        }
        camera_object_ = camera;
        if (lens) lens->set_dimension(2400, 1800);
    }
    bound_ = true;
}

float ScreenDisplay::picture_aspect(engine::ScreenComponent& screen) const {
    // The camera draws with its own proportions, whatever the screen's texture size: its
    // picture is stretched into the texture, so the texture is shown at the camera's aspect.
    if (const auto lens = picture_camera_.lock()) {
        const auto [cw, ch] = lens->dimension();
        if (cw > 0 && ch > 0) return static_cast<float>(cw) / static_cast<float>(ch);
    }
    const auto [sw, sh] = screen.size();
    return sw / sh;
}

void ScreenDisplay::run_widgets() {
    const std::int64_t now = steady_ns();
    frame_seconds_ = static_cast<float>(now - last_tick_ns_) / 1e9f;
    last_tick_ns_ = now;

    // A shown screen that has gone (deleted, or replaced by a workspace load) is looked for
    // again until there is one.
    if (bound_ && had_screen_ && screen_object_.expired()) bound_ = false;
    if (!bound_) {
        engine::IScene* scene = scene_source_ ? scene_source_() : nullptr;
        if (scene) bind(*scene);
        else bound_ = true;
    }
    const auto object = screen_object_.lock();
    had_screen_ = had_screen_ || object;
    if (!object) return;
    auto screen = engine::component_of<engine::ScreenComponent>(*object);
    if (screen) {
        const ImVec2 lo = ImGui::GetWindowContentRegionMin();
        const ImVec2 hi = ImGui::GetWindowContentRegionMax();
        const float w = hi.x - lo.x;
        const float h = hi.y - lo.y;
        const auto [sw, sh] = screen->size();
        // A collapsed window or an empty screen has nothing to scale by this frame.
        if (w > 0.0f && h > 0.0f && sw > 0.0f && sh > 0.0f) {
            if (!keep_aspect_) {
                view_image(texture_id(*screen), ImVec2(w, h));
            } else {
                auto* selection = app_service ? app_service->action_tasks()->selection() : nullptr;
                if (selection) {
                    selection->set_secondary_button(ImGui::IsMouseDown(ImGuiMouseButton_Right));
                    selection->set_primary_button(ImGui::IsMouseDown(ImGuiMouseButton_Left));
                }
                gizmo_and_unselect_keys();
                const float a = picture_aspect(*screen);
                const float b = w / h;
                ImVec2 image;
                ImVec2 cursor = ImGui::GetCursorPos();
                if (a > b) {
                    image = ImVec2(w, w / a);
                    cursor.y += (h - image.y) / 2.0f;
                } else {
                    image = ImVec2(a * h, h);
                    cursor.x += (w - image.x) / 2.0f;
                }
                ImGui::SetCursorPos(cursor);
                const ImVec2 window = ImGui::GetWindowPos();
                const ImVec2 corner(window.x + cursor.x, window.y + cursor.y);
                view_image(texture_id(*screen), image);
                const ImVec2 mouse = ImGui::GetMousePos();
                const float dx = mouse.x - corner.x;
                const float dy = mouse.y - corner.y;
                if (selection) selection->set_view_scale(image.x / sw);
                if (selection && dx >= 0.0f && dy >= 0.0f)
                    selection->set_cursor_position({static_cast<std::uint32_t>(sw * dx / image.x),
                                                    static_cast<std::uint32_t>(sh * dy / image.y)});
            }
        }
    }
    fly_keys();
}

void ScreenDisplay::gizmo_and_unselect_keys() {
    if (!view_keys_active()) return;
    auto* selection = app_service ? app_service->action_tasks()->selection() : nullptr;
    if (!selection) return;
    if (key_pressed(Key_code::T)) {
        if (selection->is_move_mode()) {
            selection->set_rotate_mode();
            utils::app_logger()->info("Enable Rotate");
        } else if (selection->is_rotate_mode()) {
            selection->set_scale_mode();
            utils::app_logger()->info("Enable Scale");
        } else if (selection->is_scale_mode()) {
            selection->set_move_mode();
            utils::app_logger()->info("Enable Move");
        }
    }
    if (key_pressed(Key_code::U)) selection->set_selected_object({});
}

void ScreenDisplay::fly_keys() {
    if (!view_keys_active()) return;
    const auto camera = camera_object_.lock();
    if (!camera) return;
    auto t = engine::component_of<engine::TranslationComponent>(*camera);
    if (!t) return;
    const float step = frame_time_().count();
    const float move = step * move_speed_;
    const float turn = step * turn_speed_;
    const glm::vec3 side = glm::cross(up_, forward_);
    if (key_down(Key_code::W)) t->translate += move * forward_;
    if (key_down(Key_code::S)) t->translate -= move * forward_;
    if (key_down(Key_code::A)) t->translate += move * side;
    if (key_down(Key_code::D)) t->translate -= move * side;
    if (key_down(Key_code::Q)) t->translate += move * up_;
    if (key_down(Key_code::E)) t->translate -= move * up_;
    const std::pair<Key_code, glm::vec3> turns[] = {{Key_code::Up, {turn, 0, 0}},
                                                    {Key_code::Down, {-turn, 0, 0}},
                                                    {Key_code::Left, {0, turn, 0}},
                                                    {Key_code::Right, {0, -turn, 0}}};
    for (const auto& [key, delta] : turns) {
        if (!key_down(key)) continue;
        t->rotate += delta;
        update_forward(t->rotate);
    }
}

void ScreenDisplay::update_forward(const glm::vec3& rotation) {
    forward_ = glm::quat(rotation) * glm::vec3(0.0f, 0.0f, 1.0f);
}

}  // namespace velmar::ui
