#include "ui/camera_move_widget.hpp"

#include <imgui.h>

namespace velmar::ui {

void CameraMove2Widget::run_widgets() { ImGui::TextUnformatted(present_mode_ ? "Presenting" : "No Camera Points"); }

}  // namespace velmar::ui
