#include "ui/popups/display_popups.hpp"

#include "ui/layer/app_service.hpp"
#include "ui/layer/plain_text.hpp"

#include <imgui.h>

namespace velmar::ui {

void DisplayInfoPopUp::exec_code() {
    auto* service = app_service->display_service();
    if (current_display.empty()) current_display = service->current_display();
    ImGui::TextUnformatted("Current Display");
    plain_text(current_display);
    ImGui::Separator();
    if (displays.empty()) displays = service->list_displays();
    ImGui::TextUnformatted("Connected Displays");
    for (const auto& display : displays) plain_text(display);
    ImGui::Separator();
    if (ImGui::Button("Close")) close_popup();
}

void FullScreenPopUp::exec_code() {
    if (still_wanted && !still_wanted()) {
        close_popup();
        return;
    }
    auto* service = app_service->display_service();
    const auto names = service->list_displays();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (ImGui::Button(names[i].c_str())) {
            service->move_to_display(names[i]);
            close_popup();
            if (on_chosen) on_chosen();
            return;
        }
    }
    ImGui::Separator();
    if (ImGui::Button("Cancel", ImVec2(80, 26))) {
        close_popup();
        if (on_cancel) on_cancel();
    }
}

std::unique_ptr<IPopUp> make_full_screen_popup(std::function<void()> on_chosen, std::function<void()> on_cancel,
                                               std::function<bool()> still_wanted) {
    return std::make_unique<FullScreenPopUp>(std::move(on_chosen), std::move(on_cancel), std::move(still_wanted));
}

}  // namespace velmar::ui
