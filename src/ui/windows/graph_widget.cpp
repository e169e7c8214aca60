/*
 * Draws the scene's objects as a tree, walked afresh from the root objects on each call, with a
 * row of buttons for the selected one. Changes to the hierarchy wait until the walk is done: a
 * drop only records the object and its new parent, and the recorded move is applied once the
 * tree's child window has ended. Deleting and duplicating wait for the answer to a confirmation
 * popup, whose callback does the work.
 */
#include "ui/windows/graph_widget.hpp"

#include "app/backend/app_backend.hpp"
#include "ui/layer/app_service.hpp"
#include "engine/scene/game_object.hpp"
#include "ui/popups/popup.hpp"
#include "ui/popups/std_popups.hpp"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>

namespace velmar::ui {

namespace {

using Slot = const std::weak_ptr<engine::IGameObject>*;

// The dragged object of a payload delivered to the last item, or empty.
std::shared_ptr<engine::IGameObject> delivered_object() {
    std::shared_ptr<engine::IGameObject> object;
    if (ImGui::BeginDragDropTarget()) {
        if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(GraphWidget::payload_type)) {
            // The payload holds the address of a weak reference, not the object, so its size is
            // checked before the address is copied out. An object gone since the drag began locks
            // to empty.
            if (payload->DataSize == sizeof(Slot)) {
                Slot slot = nullptr;
                std::memcpy(&slot, payload->Data, sizeof(Slot));
                if (slot) object = slot->lock();
            }
        }
        ImGui::EndDragDropTarget();
    }
    return object;
}

// Climbs from the object through its parents. With B a child of A, asking whether B is under A
// visits B, then A, and answers true; a root's empty parent ends the climb.
bool is_same_or_descendant(const std::shared_ptr<engine::IGameObject>& object,
                           const std::shared_ptr<engine::IGameObject>& ancestor) {
    for (auto node = object; node; node = node->parent().lock())
        if (node == ancestor) return true;
    return false;
}

}  // namespace

void GraphWidget::drop_onto(const std::shared_ptr<engine::IGameObject>& parent,
                            const std::weak_ptr<engine::IGameObject>& dropped) {
    auto object = dropped.lock();
    if (!object) return;
    // An empty parent is a valid target, the scene's root level, so the pending flag and not the
    // pointer tells that a move waits. The strong reference keeps the object alive until then.
    new_parent = parent;
    dropped_object = std::move(object);
    reparent_pending = true;
}

void GraphWidget::accept_drop(const std::shared_ptr<engine::IGameObject>& parent) {
    if (auto object = delivered_object()) drop_onto(parent, object);
}

void GraphWidget::run_widgets() {
    if (!app_service) return;
    vosk::AppBackend& backend = app_service->backend();
    auto* selection = app_service->action_tasks()->selection();
    const auto roots = backend.creation_context.scene().scene().root_objects();
    const auto chosen = backend.editor_canvas.selected_object.lock();
    // The tree scrolls in the room above the buttons instead of running under them.
    float tree_height = 0.0f;  // all the window when there are no buttons
    // In a window 600 high with the cursor at 30 and a spacing of 4, the tree gets 550 - 30 - 4 =
    // 516; a low window still leaves it one row.
    if (chosen)
        tree_height = std::max(buttons_top() - ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y,
                               ImGui::GetFrameHeight());
    ImGui::BeginChild("Scene Tree", ImVec2(0.0f, tree_height));
    if (ImGui::TreeNode("Scene")) {
        accept_drop(nullptr);
        const auto selected = selection->selected_object().lock();
        for (const auto& root : roots) draw_node(root, selected);
        ImGui::TreePop();
    }
    ImGui::EndChild();
    apply_reparent();
    if (chosen) confirm_buttons(chosen);
}

float GraphWidget::buttons_top() { return ImGui::GetWindowHeight() - 50.0f; }

void GraphWidget::draw_node(const std::shared_ptr<engine::IGameObject>& object,
                            const std::shared_ptr<engine::IGameObject>& selected) {
    const auto children = app_service->backend().creation_context.scene().children(*object);
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_None;
    if (object == selected) flags |= ImGuiTreeNodeFlags_Selected;
    // A leaf is drawn without an arrow and counts as open, so it too reaches the drag code and the
    // TreePop below.
    if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    const std::string name = object->name();
    // Named by the object, not its name: several objects may share one.
    if (!ImGui::TreeNodeEx(object.get(), flags, "%s", name.c_str())) return;
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) app_service->action_tasks()->selection()->set_selected_object(object);
    if (ImGui::BeginDragDropSource(ImGuiDragDropFlags_None)) {
        dragged_ = object;
        const Slot slot = &dragged_;
        if (ImGui::SetDragDropPayload(payload_type, &slot, sizeof(slot))) ImGui::Text("Dragging %s", name.c_str());
        ImGui::EndDragDropSource();
    }
    // Must precede the children: the drop target is the last item drawn, which after the loop
    // would be a child's row.
    accept_drop(object);
    for (const auto& child : children) draw_node(child, selected);
    ImGui::TreePop();
}

void GraphWidget::apply_reparent() {
    if (!reparent_pending) return;
    // Onto itself or its own subtree would cut the subtree off the scene.
    if (!(new_parent && is_same_or_descendant(new_parent, dropped_object))) dropped_object->set_parent(new_parent);
    new_parent.reset();
    dropped_object.reset();
    reparent_pending = false;
}

void GraphWidget::confirm_buttons(const std::shared_ptr<engine::IGameObject>& selected) {
    // Below the tree in a window too low to leave it a line.
    ImGui::SetCursorPosY(std::max(buttons_top(), ImGui::GetCursorPosY()));
    const std::string name = selected->name();
    // The popup's answer may come after this call has returned, so the callbacks own the service
    // and the object instead of reaching through this widget.
    std::shared_ptr<vosk::IAppService> service = app_service;
    if (ImGui::Button("Delete", ImVec2(130, 26)) && popups) {
        popups->push_popup(std::make_unique<NotificationBox>(
            NotificationInfo{"Delete Obj", fmt::format("Delete {} Obj ?", name), "Delete", "Cancel"},
            [service, selected](bool yes) {
                if (yes) service->backend().creation_context.remove_scene_object(selected);
            }));
    }
    ImGui::SameLine();
    if (ImGui::Button("Duplicate", ImVec2(130, 26)) && popups) {
        popups->push_popup(std::make_unique<NotificationBox>(
            NotificationInfo{"Duplicate Obj", fmt::format("Duplicate {} Obj ?", name), "Duplicate", "Cancel"},
            [service, selected](bool yes) {
                if (yes) service->backend().creation_context.duplicate_scene_object(selected);
            }));
    }
}

}  // namespace velmar::ui
