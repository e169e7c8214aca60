#pragma once
// The engine system "Render_System": each tick pushes the scene into the render back end (object
// render, camera sync, light sync) and then submits the back end's frame.
#include "engine/render_sync_systems.hpp"
#include "engine/system.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace velmar::engine {

class RenderSystem final : public ISystem {
public:
    using SelectCallback = std::function<void(const std::shared_ptr<IGameObject>&)>;

    // The object list is built at once; the camera and light lists after their first interval.
    explicit RenderSystem(std::shared_ptr<scene_::IObjQuery> query, SyncClock clock = steady_now_ns);
    ~RenderSystem() override;

    std::string name() override { return "Render_System"; }
    void update() override;
    // Keyed by camera record id.
    void set_select_callback(std::uint32_t camera_id, SelectCallback callback);

    class Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

class RenderSystem::Impl {
public:
    Impl(std::shared_ptr<scene_::IObjQuery> query, const SyncClock& clock);

    void update();

    std::shared_ptr<scene_::IObjQuery> query;
    ObjectRenderSystem object_render;
    CamSyncSystem cam_sync;
    ScreenSyncSystem screen_sync;
    LightSyncSystem light_sync;
    std::map<std::uint32_t, SelectCallback> select_callbacks;
};

}  // namespace velmar::engine
