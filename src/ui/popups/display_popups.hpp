#pragma once
// "Displays Information" lists the connected displays; "Choose Display" picks the display that
// gets the full-screen window.
#include "ui/popups/popup.hpp"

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

// Shown while the UI is in its full-screen layout: a display puts the window on it full screen;
// "Cancel" gives up, and the popup closes itself once the layout has been left some other way
// (Escape).
class FullScreenPopUp final : public IPopUp {
public:
    FullScreenPopUp(std::function<void()> on_chosen, std::function<void()> on_cancel,
                    std::function<bool()> still_wanted)
        : IPopUp("Choose Display", true),
          on_chosen(std::move(on_chosen)),
          on_cancel(std::move(on_cancel)),
          still_wanted(std::move(still_wanted)) {}
    void exec_code() override;

private:
    std::function<void()> on_chosen;
    std::function<void()> on_cancel;
    std::function<bool()> still_wanted;
};

// `on_cancel` runs after "Cancel" closed the popup; an empty `still_wanted` keeps it until answered.
std::unique_ptr<IPopUp> make_full_screen_popup(std::function<void()> on_chosen,
                                               std::function<void()> on_cancel = {},
                                               std::function<bool()> still_wanted = {});

}  // namespace velmar::ui
