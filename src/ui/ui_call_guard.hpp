#pragma once
// Runs one UI function inside a Dear ImGui frame so that an exception thrown between a Begin and
// its End cannot leave the library's stacks unbalanced (its checks abort the process).
#include <functional>

namespace velmar::imgui {

// Returns false when `ui` threw: the open windows, popups and ID scopes are closed, the failure
// logged on "imui", and the frame can be rendered and the next one started as usual.
bool run_guarded(const std::function<void()>& ui);

}  // namespace velmar::imgui
