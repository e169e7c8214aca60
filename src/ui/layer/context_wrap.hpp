#pragma once
// Creates the process's Dear ImGui context and destroys it again.
#include <any>

namespace velmar::imgui {

class ContextWrap {
public:
    // Checks the library's version and data layout against the headers we were built with, then
    // creates a context, current if none is.
    ContextWrap();
    ~ContextWrap();
    ContextWrap(const ContextWrap&) = delete;
    ContextWrap& operator=(const ContextWrap&) = delete;

    // The current context as an ImGuiContext*.
    std::any current_imgui_context() const;
};

}  // namespace velmar::imgui
