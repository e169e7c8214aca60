/*
 * Catches exceptions thrown by UI callbacks and brings Dear ImGui's stacks back to a usable depth.
 * run_guarded recovers the whole frame, while ContainedParts notes the depths before one part and
 * unwinds just what that part added. The failing_ map carries the last message of a part from
 * frame to frame, which is how a repeated failure is told from a new one.
 */
#include "ui/layer/ui_call_guard.hpp"

#include "ui/layer/imui_logger.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdarg>
#include <cstdio>
#include <exception>

namespace velmar::imgui {

namespace {

// The buffer holds 511 characters and the terminator; vsnprintf cuts a longer message there.
void log_recovery(void*, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    get_logger()->warn("UI Recovery: {}", text);
}

void recover(const char* what) {
    ImGui::ErrorCheckEndFrameRecover(log_recovery, nullptr);
    get_logger()->error("UI Function Failed: {}", what);
}

}  // namespace

bool run_guarded(const std::function<void()>& ui) {
    // Calling an empty std::function would throw, so having nothing to draw counts as success.
    if (!ui) return true;
    try {
        ui();
        return true;
    } catch (const std::exception& e) {
        recover(e.what());
    } catch (...) {
        recover("unknown exception");
    }
    return false;
}

// Needs a current ImGui context, since GImGui is dereferenced unchecked.
UiLevel current_ui_level() {
    const ImGuiContext& g = *GImGui;
    return {g.CurrentWindowStack.Size, g.CurrentWindow ? g.CurrentWindow->IDStack.Size : 0, g.ColorStack.Size,
            g.StyleVarStack.Size, g.FontStack.Size};
}

void unwind_to(const UiLevel& level) {
    ImGuiContext& g = *GImGui;
    // The outermost window on the stack is kept, because ImGui opens it in NewFrame and closes it
    // itself at the end of the frame. With 4 windows now and 2 in the level, two are ended.
    while (g.CurrentWindowStack.Size > level.windows && g.CurrentWindowStack.Size > 1) {
        // Tables, trees, groups and scopes inside the window first, as its End expects.
        ImGui::ErrorCheckEndWindowRecover(nullptr);
        // ImGui requires a child window to be closed with EndChild, not End.
        if (g.CurrentWindow->Flags & ImGuiWindowFlags_ChildWindow) ImGui::EndChild();
        else ImGui::End();
    }
    // What is left belongs to the window that was current at the start. The first entry of its ID
    // stack is the window's own and must stay.
    if (g.CurrentWindow)
        while (g.CurrentWindow->IDStack.Size > level.ids && g.CurrentWindow->IDStack.Size > 1) ImGui::PopID();
    // The sizes are read again after the windows are closed, so entries already popped there are
    // not popped twice. With 5 colours now and 3 in the level, 2 go.
    if (g.ColorStack.Size > level.colours) ImGui::PopStyleColor(g.ColorStack.Size - level.colours);
    if (g.StyleVarStack.Size > level.style_vars) ImGui::PopStyleVar(g.StyleVarStack.Size - level.style_vars);
    while (g.FontStack.Size > level.fonts) ImGui::PopFont();
}

void ContainedParts::recovered(std::string_view part) {
    // Forgetting the part lets the same message be logged again if it fails later.
    if (const auto found = failing_.find(part); found != failing_.end()) failing_.erase(found);
}

void ContainedParts::failed(std::string_view part, const UiLevel& level, std::string_view what) {
    unwind_to(level);
    auto found = failing_.find(part);
    if (found != failing_.end() && found->second == what) return;
    get_logger()->error("UI {} Failed: {}", part, what);
    if (found == failing_.end()) found = failing_.emplace(std::string(part), std::string()).first;
    found->second = std::string(what);
}

}  // namespace velmar::imgui
