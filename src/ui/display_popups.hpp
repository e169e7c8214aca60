#pragma once
// "Displays Information" lists the connected displays; "Choose Display" picks the display that
// gets the full-screen window.
#include "ui/popup.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmar::ui {

class DisplayInfoPopUp final : public IPopUp {
public:
    DisplayInfoPopUp() : IPopUp("Displays Information", true) {}
    void exec_code() override;

private:
    // Asked once; an empty answer is asked for again next frame.
    std::string current_display;
    std::vector<std::string> displays;
};

// No way out but choosing a display: the UI is already in its full-screen state.
class FullScreenPopUp final : public IPopUp {
public:
    explicit FullScreenPopUp(std::function<void()> on_chosen)
        : IPopUp("Choose Display", true), on_chosen(std::move(on_chosen)) {}
    void exec_code() override;

private:
    std::function<void()> on_chosen;
};

std::unique_ptr<IPopUp> make_full_screen_popup(std::function<void()> on_chosen);

}  // namespace velmar::ui
