#pragma once
// "Screen Display": the editor's view into the scene. It shows one texture screen, hands the
// mouse to the selection tasks for picking, cycles the gizmo mode and flies the screen's camera.
#include "ui/layer/widget_window.hpp"

#include <glm/vec3.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace velmar::engine {
class CameraComponent;
class IGameObject;
class IScene;
class ScreenComponent;
}  // namespace velmar::engine

namespace velmar::ui {

class ScreenDisplay final : public WidgetInterface {
public:
    // Where the scene comes from; the loader binds it to the application's back end.
    using SceneSource = std::function<engine::IScene*()>;

    explicit ScreenDisplay(std::string_view name);

    void run_widgets() override;

    void set_keep_aspect(bool on) { keep_aspect_ = on; }
    bool keep_aspect() const { return keep_aspect_; }
    void set_scene_source(SceneSource source) { scene_source_ = std::move(source); }
    // Seconds since the previous frame, read by every fly-key step.
    void set_frame_time(std::function<std::chrono::duration<float>()> frame_time) {
        frame_time_ = std::move(frame_time);
    }
    std::shared_ptr<engine::IGameObject> screen_object() const { return screen_object_.lock(); }
    std::shared_ptr<engine::IGameObject> camera_object() const { return camera_object_.lock(); }
    const glm::vec3& forward() const { return forward_; }

private:
    void bind(engine::IScene& scene);
    void gizmo_and_unselect_keys();
    void fly_keys();
    void update_forward(const glm::vec3& rotation);
    // Width over height of the picture the screen shows.
    float picture_aspect(engine::ScreenComponent& screen) const;

    std::weak_ptr<engine::IGameObject> screen_object_;
    std::weak_ptr<engine::IGameObject> camera_object_;
    bool keep_aspect_ = true;
    bool bound_ = false;
    bool had_screen_ = false;
    // The camera that draws the shown screen's picture.
    std::weak_ptr<engine::CameraComponent> picture_camera_;
    std::int64_t last_tick_ns_;
    float frame_seconds_ = 0.0f;
    std::function<std::chrono::duration<float>()> frame_time_;
    float move_speed_ = 3.0f;
    float turn_speed_ = 0.5f;
    glm::vec3 forward_{0.0f, 0.0f, 1.0f};
    const glm::vec3 up_{0.0f, 1.0f, 0.0f};
    SceneSource scene_source_;
};

}  // namespace velmar::ui
