/*
 * Runs interface code in a private ImGui context and works its items by computing their IDs
 * instead of simulating the mouse. A press only queues an activation, and the item reacts when a
 * following frame draws it.
 */
#include "support/ui_driver.hpp"

#include "ui/layer/context_wrap.hpp"
#include "ui/layer/ui_call_guard.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

namespace velmar::test {

UiDriver::UiDriver(float width, float height)
    : previous_(ImGui::GetCurrentContext()), width_(width), height_(height) {
    // A newly created context stays current only if none was before, and own_ is read from the
    // current one.
    ImGui::SetCurrentContext(nullptr);
    context_ = std::make_shared<imgui::ContextWrap>();
    own_ = ImGui::GetCurrentContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // tests never read or leave a layout file
    io.DisplaySize = ImVec2(width_, height_);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels builds the font atlas, which no renderer does here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
}

UiDriver::~UiDriver() {
    // The driver's context is current while it is released; the earlier one comes back last.
    ImGui::SetCurrentContext(static_cast<ImGuiContext*>(own_));
    context_.reset();
    ImGui::SetCurrentContext(static_cast<ImGuiContext*>(previous_));
}

bool UiDriver::frame(const std::function<void()>& ui) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width_, height_);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    const bool ok = imgui::run_guarded(ui);
    // Runs even when the function threw, so each NewFrame is closed before the next.
    ImGui::Render();
    ++frames_;
    return ok;
}

bool UiDriver::press(std::string_view window, std::string_view label) {
    ImGuiWindow* found = ImGui::FindWindowByName(std::string(window).c_str());
    if (!found) return false;
    // The ID is the label hashed with the window's ID as seed, so items inside a PushID scope are
    // not reached.
    ImGui::ActivateItem(ImHashStr(label.data(), label.size(), found->ID));
    return true;
}

bool UiDriver::click(std::string_view window, std::string_view label, const std::function<void()>& ui) {
    if (!press(window, label)) return false;
    frame(ui);
    return true;
}

bool UiDriver::type_into(std::string_view window, std::string_view label, std::string_view utf8,
                         const std::function<void()>& ui) {
    if (!press(window, label)) return false;
    // Set after press, because ActivateItem resets these flags.
    GImGui->NavNextActivateFlags = ImGuiActivateFlags_PreferInput;  // text editing, not a plain activation
    frame(ui);  // the field becomes active
    ImGui::GetIO().AddInputCharactersUTF8(std::string(utf8).c_str());
    frame(ui);  // the characters go in
    return true;
}

bool UiDriver::window_active(std::string_view window) const {
    ImGuiWindow* found = ImGui::FindWindowByName(std::string(window).c_str());
    return found && found->WasActive;
}

}  // namespace velmar::test
