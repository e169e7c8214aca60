#pragma once
// The engine system "Render_System": each tick pushes the scene into the render back end (object
// render, camera sync, light sync) and then submits the back end's frame.
#include "backend/binders/render_records.hpp"
#include "engine/render_sync/render_sync_systems.hpp"
#include "utils/images/image_meta.hpp"
#include "engine/loop/system.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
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

    // Stores (replaces) the camera's selection callback, keyed by the record's id.
    void set_select_callback(const backend::Camera& camera, SelectCallback callback);
    // Asks the back end for a pick at `point` (pixels from the top left) of an image of `size`
    // seen through the camera; answered by on_pick three ticks later.
    void select_mouse_pt(const backend::Camera& camera, const utils::ImgSize& size, std::pair<float, float> point);
    // A number is a position in the object-render list: the picked object, or nothing when the
    // list has no such place. No number: the camera's callback gets a null object.
    void on_pick(std::optional<std::uint32_t> number, const backend::Camera& camera);

    std::shared_ptr<scene_::IObjQuery> query;
    ObjectRenderSystem object_render;
    CamSyncSystem cam_sync;
    ScreenSyncSystem screen_sync;
    LightSyncSystem light_sync;
    std::map<std::uint32_t, SelectCallback> select_callbacks;

private:
    // A pick answered after this system is gone finds the token expired.
    std::shared_ptr<Impl*> self_ = std::make_shared<Impl*>(this);
};

}  // namespace velmar::engine
