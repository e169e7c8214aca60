#pragma once
// Creates the process's Dear ImGui context and destroys it again.
#include <any>
#include <string>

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
    // Where the library keeps its own layout file ("imgui.ini"); empty: it keeps none.
    void set_layout_file(std::string path);

private:
    std::string layout_file_;  // the library holds a pointer into it until the context is gone
};

}  // namespace velmar::imgui
