/*
 * Joins the selection overlay to the render system's picking. Each process() call draws the
 * overlay into the target, registers a select callback when the camera has changed, and passes a
 * click on as a pick request; the answer comes back through that callback, which stores the
 * selection and then tells the listener. The state sits in a shared Impl so that callbacks can
 * hold it weakly, and init() must run before process() or set_callbacks().
 */
#include "engine/selection/selection_filter.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/system/screen.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/core/logger.hpp"
#include "engine/selection/selection_overlay.hpp"

namespace velmar::engine {

namespace {

[[noreturn]] void not_initialised() {
    const char* message = "Selection Filter Not Initialised";
    logger()->error("{}", message);
    throw backend::excpt::InvalidFlowError(message);
}

}  // namespace

class SelectionFilter::Impl {
public:
    explicit Impl(RenderSystem& render_system) : render_system(render_system) {}

    PassTarget process(const backend::Camera& camera, const backend::Screen& screen, const PassTarget& target,
                       const std::weak_ptr<Impl>& self);
    void select_object(const std::shared_ptr<IGameObject>& object);

    // Declared before the overlay, which is built on its device, so the overlay is destroyed
    // first.
    std::unique_ptr<backend::IFilterCommon> common;
    std::unique_ptr<SelectionOverlay> overlay;
    RenderSystem& render_system;
    SelectionInput input;
    OnSelect on_select;
    // Remembers one camera only: processing two cameras in turn registers the callback again at
    // each change.
    std::optional<std::uint32_t> callback_camera;
    // Compared only, never followed.
    const IGameObject* drawn_selection = nullptr;
};

// An empty pointer clears the selection. Before init there is no overlay to store it in, and only
// the log line is written.
void SelectionFilter::Impl::select_object(const std::shared_ptr<IGameObject>& object) {
    if (overlay) overlay->selected = object;
    if (object)
        logger()->info("Select Object for {}", object->name());
    else
        logger()->info("Unselect Object");
}

backend::Filter::PassTarget SelectionFilter::Impl::process(const backend::Camera& camera,
                                                           const backend::Screen& screen, const PassTarget& target,
                                                           const std::weak_ptr<Impl>& self) {
    if (!overlay) not_initialised();
    overlay->set_target(target.colors.at(0), target.depth);
    const auto width = static_cast<std::uint32_t>(screen.width);
    const auto height = static_cast<std::uint32_t>(screen.height);
    const utils::ImgSize size{width, height};
    overlay->draw(camera, size);
    // Noted after drawing, so that prepare() compares against what the image really shows.
    drawn_selection = overlay->selected.lock().get();

    if (!callback_camera || *callback_camera != camera.id) {
        // Held weakly: the render system keeps the callback after the filter is gone.
        render_system.impl().set_select_callback(camera, [self](const std::shared_ptr<IGameObject>& object) {
            // Keeps the Impl alive until the callback ends, even if the listener destroys the
            // filter.
            auto impl = self.lock();
            if (!impl) return;
            impl->select_object(object);
            if (impl->on_select) impl->on_select(object);
        });
        callback_camera = camera.id;
        logger()->info("Select Object Callback Set for Camera {}", camera.id);
    }
    if (input.mouse_position && input.clicked) {
        const auto [x, y] = input.mouse_position();
        if (input.clicked())
            render_system.impl().select_mouse_pt(camera, size, {static_cast<float>(x), static_cast<float>(y)});
    }
    return target;
}

SelectionFilter::SelectionFilter(RenderSystem& render_system) : impl_(std::make_shared<Impl>(render_system)) {}

SelectionFilter::~SelectionFilter() = default;

void SelectionFilter::init(std::unique_ptr<backend::IFilterCommon>&& common) {
    impl_->common = std::move(common);
    impl_->overlay = std::make_unique<SelectionOverlay>(impl_->common->device());
    // Callbacks set before a repeated init carry over to the new gizmo.
    impl_->overlay->gizmo.set_input(impl_->input);
}

backend::Filter::PassTarget SelectionFilter::process(const backend::Camera& camera, const backend::Screen& screen,
                                                     const PassTarget& target) {
    return impl_->process(camera, screen, target, impl_);
}

bool SelectionFilter::prepare(const backend::Camera&, const backend::Screen&) {
    if (!impl_->overlay) return true;
    // A selected object that has been destroyed locks to null and differs from the drawn pointer,
    // so its highlight gets redrawn away.
    return impl_->overlay->selected.lock().get() != impl_->drawn_selection;
}

void SelectionFilter::set_callbacks(const SelectionInput& input) {
    // Checked first, so a failed call leaves the earlier input in place.
    if (!impl_->overlay) not_initialised();
    impl_->input = input;
    impl_->overlay->gizmo.set_input(input);
}

void SelectionFilter::set_on_select(OnSelect listener) { impl_->on_select = std::move(listener); }

void SelectionFilter::select_object(const std::shared_ptr<IGameObject>& object) { impl_->select_object(object); }

std::shared_ptr<IGameObject> SelectionFilter::selected() const {
    return impl_->overlay ? impl_->overlay->selected.lock() : nullptr;
}

// The pointer is good only until the next init() replaces the overlay or the filter is destroyed.
AxisDraw3D* SelectionFilter::gizmo() { return impl_->overlay ? &impl_->overlay->gizmo : nullptr; }

}  // namespace velmar::engine
