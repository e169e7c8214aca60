#pragma once
// A Dear ImGui context with no renderer: frames are built and ended, items are pressed through
// Dear ImGui's own activation request (as keyboard navigation would press them).
#include <imgui.h>

#include <functional>
#include <string>

namespace velmar::test {

class HeadlessImGui {
public:
    HeadlessImGui();
    ~HeadlessImGui();
    HeadlessImGui(const HeadlessImGui&) = delete;
    HeadlessImGui& operator=(const HeadlessImGui&) = delete;

    ImGuiContext* context() const { return context_; }

    // One frame with `body` drawn inside the window "Host".
    void frame(const std::function<void()>& body);

    // Presses the item `label` of the window "Host" on the next two frames of `body`.
    void press(const std::string& label, const std::function<void()>& body);
    // Presses the item `label` of the open popup whose window name starts with `popup_prefix`
    // (a combo box's list is "##Combo_").
    void press_in_popup(const std::string& popup_prefix, const std::string& label,
                        const std::function<void()>& body);
    // Opens the combo box `combo` of the window "Host" and picks its item `item`.
    void choose(const std::string& combo, const std::string& item, const std::function<void()>& body);
    // True when a window whose name starts with `prefix` was drawn in the last frame.
    bool window_shown(const std::string& prefix) const;

private:
    void activate(unsigned id, const std::function<void()>& body);

    ImGuiContext* context_ = nullptr;
};

}  // namespace velmar::test
