#pragma once
// The editor's filter in a camera pipe: highlights the selected object, runs the axis gizmo, and
// turns a click on the camera image into a pick whose answer (three ticks later) selects the
// object under the mouse.
#include "backend/system/filter.hpp"
#include "engine/render_sync/engine_render_system.hpp"
#include "engine/selection/selection_input.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace velmar::engine {

class AxisDraw3D;
class IGameObject;

class SelectionFilter final : public backend::Filter {
public:
    using OnSelect = std::function<void(const std::shared_ptr<IGameObject>&)>;

    // `render_system` must outlive the filter's processing (not the filter: the callbacks it
    // registers do nothing once the filter is gone).
    explicit SelectionFilter(RenderSystem& render_system);
    ~SelectionFilter() override;

    // Builds a new overlay (and gizmo) on the context's device; the selection is dropped.
    void init(std::unique_ptr<backend::IFilterCommon>&& common) override;
    // Draws into the incoming image and returns it unchanged. An image without a colour texture:
    // std::out_of_range. Before init: excpt::InvalidFlowError.
    PassTarget process(const backend::Camera& camera, const backend::Screen& screen, const PassTarget& target) override;
    // True when the selection is not the one drawn last; what else the overlay shows moves with
    // the scene, the camera or the input, which wake the frame themselves.
    bool prepare(const backend::Camera& camera, const backend::Screen& screen) override;

    // Also given to the gizmo. Before init: excpt::InvalidFlowError "Selection Filter Not Initialised".
    void set_callbacks(const SelectionInput& input);
    void set_on_select(OnSelect listener);
    // Without calling the listener; logs "Select Object for {}" or "Unselect Object".
    void select_object(const std::shared_ptr<IGameObject>& object);
    std::shared_ptr<IGameObject> selected() const;
    // Null before init.
    AxisDraw3D* gizmo();

    class Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace velmar::engine
