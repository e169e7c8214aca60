/*
 * Runs the render tick and routes picks to selection callbacks. RenderSystem forwards to its Impl,
 * whose four sub-systems write scene state to the back end before the frame is submitted. A pick
 * travels back: select_mouse_pt sends the request, and on_pick turns the answered number into an
 * entry of the object-render list for the callback stored under the camera's id.
 */
#include "engine/render_sync/engine_render_system.hpp"

#include "engine/core/logger.hpp"
#include "engine/core/render_backend_holder.hpp"

namespace velmar::engine {

// The first initialiser moves from the parameter, which hides the member of the same name, so the
// sub-systems take this->query; the member must stay declared before them.
RenderSystem::Impl::Impl(std::shared_ptr<scene_::IObjQuery> query, const SyncClock& clock)
    : query(std::move(query)),
      object_render(this->query, clock),
      cam_sync(this->query, clock),
      screen_sync(this->query, clock),
      light_sync(this->query, clock) {}

void RenderSystem::Impl::update() {
    object_render.update();
    cam_sync.update();
    screen_sync.update();
    light_sync.update();
    render_backend()->render_system().render();
}

void RenderSystem::Impl::set_select_callback(const backend::Camera& camera, SelectCallback callback) {
    select_callbacks[camera.id] = std::move(callback);
}

void RenderSystem::Impl::select_mouse_pt(const backend::Camera& camera, const utils::ImgSize& size,
                                         std::pair<float, float> point) {
    std::weak_ptr<Impl*> self = self_;
    render_backend()->render_system().pick_at(
        camera, size, point, [self, camera](std::optional<std::uint32_t>&& number) {
            if (auto alive = self.lock()) (*alive)->on_pick(number, camera);
        });
}

void RenderSystem::Impl::on_pick(std::optional<std::uint32_t> number, const backend::Camera& camera) {
    if (number) logger()->debug("Select ID {}", *number);
    auto found = select_callbacks.find(camera.id);
    if (found == select_callbacks.end()) {
        logger()->warn("Camera Handle Not Present for Select Mouse Point in Render System");
        return;
    }
    if (number) {
        const auto& objects = object_render.list();
        // With 5 listed objects, number 4 passes on the last one and number 5 calls nothing.
        if (*number < objects.size()) found->second(objects[*number]);
        return;
    }
    found->second(nullptr);
    logger()->info("Unselect Object ");
}

RenderSystem::RenderSystem(std::shared_ptr<scene_::IObjQuery> query, SyncClock clock)
    : ISystem(query), impl_(std::make_unique<Impl>(query, clock)) {
    // Without this scan the first ticks would draw from an empty list until the sub-system's
    // interval had passed.
    impl_->object_render.scan();
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::update() { impl_->update(); }

void RenderSystem::set_select_callback(std::uint32_t camera_id, SelectCallback callback) {
    impl_->select_callbacks[camera_id] = std::move(callback);
}

}  // namespace velmar::engine
