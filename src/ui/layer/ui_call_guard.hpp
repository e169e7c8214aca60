#pragma once
// Runs UI code inside a Dear ImGui frame so that an exception thrown between a Begin and its End
// cannot leave the library's stacks unbalanced (its checks abort the process).
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace velmar::imgui {

// Returns false when `ui` threw: the open windows, popups and ID scopes are closed, the failure
// logged on "imui", and the frame can be rendered and the next one started as usual.
bool run_guarded(const std::function<void()>& ui);

// Where the library's stacks stood before one part of the frame (a window, a popup, a menu).
struct UiLevel {
    int windows = 0;
    int ids = 0;
    int colours = 0;
    int style_vars = 0;
    int fonts = 0;
};
UiLevel current_ui_level();
// Ends what was begun and pops what was pushed since `level`.
void unwind_to(const UiLevel& level);

// Keeps one part of the frame that throws from taking the rest of the frame with it. A failure
// is logged on "imui" when it starts or changes, not on every frame it repeats.
class ContainedParts {
public:
    // Runs `draw` for the part named `part`; false when it threw (what it left open is closed).
    template <class Draw>
    bool run(std::string_view part, Draw&& draw) {
        const UiLevel level = current_ui_level();
        try {
            draw();
            if (!failing_.empty()) recovered(part);
            return true;
        } catch (const std::exception& e) {
            failed(part, level, e.what());
        } catch (...) {
            failed(part, level, "unknown exception");
        }
        return false;
    }

private:
    void recovered(std::string_view part);
    void failed(std::string_view part, const UiLevel& level, std::string_view what);

    std::map<std::string, std::string, std::less<>> failing_;  // part -> its last failure
};

}  // namespace velmar::imgui
