#pragma once
// "SceneGraph": the scene's objects as a tree under "Scene". A click selects, a drag onto another
// object makes the dragged one its child (onto "Scene": a root), and two buttons delete or
// duplicate the selection after a confirmation.
#include "ui/layer/widget_window.hpp"

#include <memory>
#include <string_view>

namespace velmar::engine {
class IGameObject;
}

namespace velmar::ui {

class GraphWidget final : public WidgetInterface {
public:
    // The drag payload type.
    static constexpr const char* payload_type = "_Tree_Select Node";

    explicit GraphWidget(std::string_view name) : WidgetInterface(name) {}

    void run_widgets() override;

    // What a drop delivers: `dropped` becomes a child of `parent` (a root when empty) after this
    // frame's walk. An object that is gone is ignored.
    void drop_onto(const std::shared_ptr<engine::IGameObject>& parent, const std::weak_ptr<engine::IGameObject>& dropped);

private:
    void draw_node(const std::shared_ptr<engine::IGameObject>& object, const std::shared_ptr<engine::IGameObject>& selected);
    void accept_drop(const std::shared_ptr<engine::IGameObject>& parent);
    void apply_reparent();
    void confirm_buttons(const std::shared_ptr<engine::IGameObject>& selected);
    // Where the "Delete" and "Duplicate" row starts, in window coordinates.
    static float buttons_top();

    bool reparent_pending = false;
    std::shared_ptr<engine::IGameObject> new_parent;
    std::shared_ptr<engine::IGameObject> dropped_object;
    // The payload names the object by its slot here: the library copies payload bytes, so a weak
    // reference of its own stays valid for as long as the drag lasts.
    std::weak_ptr<engine::IGameObject> dragged_;
};

}  // namespace velmar::ui
