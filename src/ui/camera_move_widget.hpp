#pragma once
// "Camera Move Widget": for now only its window and its presentation flag; the camera points
// and their moves land with the phone remote.
#include "ui/widget_window.hpp"

namespace velmar::ui {

class CameraMove2Widget final : public WidgetInterface {
public:
    explicit CameraMove2Widget(std::string_view name) : WidgetInterface(name) {}

    void run_widgets() override;
    void enter_present_mode() override { present_mode_ = true; }
    void exit_present_mode() override { present_mode_ = false; }
    bool in_present_mode() const { return present_mode_; }

private:
    bool present_mode_ = false;
};

}  // namespace velmar::ui
