#include "engine/engine_render_system.hpp"

#include "engine/render_backend_holder.hpp"

namespace velmar::engine {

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

RenderSystem::RenderSystem(std::shared_ptr<scene_::IObjQuery> query, SyncClock clock)
    : ISystem(query), impl_(std::make_unique<Impl>(query, clock)) {
    impl_->object_render.scan();
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::update() { impl_->update(); }

void RenderSystem::set_select_callback(std::uint32_t camera_id, SelectCallback callback) {
    impl_->select_callbacks[camera_id] = std::move(callback);
}

}  // namespace velmar::engine
