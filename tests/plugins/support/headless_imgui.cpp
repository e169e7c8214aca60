/*
 * Runs Dear ImGui frames without a window or renderer and presses items by their computed IDs.
 * Each press is a request followed by two frames of the caller's body, so the body must draw the
 * same items every time. A first frame() has to create "Host" before anything can be pressed.
 */
#include "plugins/support/headless_imgui.hpp"

#include <imgui_internal.h>

#include <stdexcept>

namespace velmar::test {

HeadlessImGui::HeadlessImGui() {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1280, 720);
    io.DeltaTime = 1.0f / 60.0f;
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // NewFrame() needs a built font atlas; with no renderer to ask for it, this call builds it.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

HeadlessImGui::~HeadlessImGui() { ImGui::DestroyContext(context_); }

void HeadlessImGui::frame(const std::function<void()>& body) {
    ImGui::SetCurrentContext(context_);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(600, 700));
    ImGui::Begin("Host");
    body();
    ImGui::End();
    ImGui::Render();
}

void HeadlessImGui::activate(unsigned id, const std::function<void()>& body) {
    ImGui::ActivateItem(id);
    frame(body);
    // The request takes effect in the frame before; this one draws what the press led to, such as
    // an opened popup.
    frame(body);
}

void HeadlessImGui::press(const std::string& label, const std::function<void()>& body) {
    ImGuiWindow* host = ImGui::FindWindowByName("Host");
    if (!host) throw std::runtime_error("draw a frame first");
    // The ID is seeded with the window's, so only items outside any PushID scope are found.
    activate(ImHashStr(label.c_str(), 0, host->ID), body);
}

void HeadlessImGui::press_in_popup(const std::string& popup_prefix, const std::string& label,
                                   const std::function<void()>& body) {
    for (ImGuiWindow* window : context_->Windows) {
        if (window->Active && std::string(window->Name).rfind(popup_prefix, 0) == 0) {
            activate(ImHashStr(label.c_str(), 0, window->ID), body);
            // activate() runs frames that may change the window list, so the loop must not go on.
            return;
        }
    }
    throw std::runtime_error("no open popup " + popup_prefix);
}

void HeadlessImGui::choose(const std::string& combo, const std::string& item,
                           const std::function<void()>& body) {
    press(combo, body);
    press_in_popup("##Combo_", item, body);
}

bool HeadlessImGui::window_shown(const std::string& prefix) const {
    for (ImGuiWindow* window : context_->Windows) {
        if (window->WasActive && std::string(window->Name).rfind(prefix, 0) == 0) return true;
    }
    return false;
}

}  // namespace velmar::test
