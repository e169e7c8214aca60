#include "ui/popups/about_popup.hpp"

#include "app/backend/app_update.hpp"
#include "ui/layer/plain_text.hpp"

#include <imgui.h>

namespace velmar::ui {

AboutPopUp::AboutPopUp() : IPopUp(vosk::make_about_info().title, true) {}

void AboutPopUp::exec_code() {
    const auto info = vosk::make_about_info();
    plain_text(info.product_line);
    plain_text("Version  " + info.version);
    for (const auto& line : info.extra_lines) plain_text(line);
    if (ImGui::Button("OK", ImVec2(40, 26))) close_popup();
}

}  // namespace velmar::ui
