#pragma once
// "Configurations": the default folder of the file dialogs, the folder of offline 3D models, the
// window-capture method and the engine's graphics scheduling. Every change is stored at once;
// the popup keeps no copy of the settings between frames.
#include "ui/dialog_choice.hpp"
#include "ui/input_text_buf.hpp"
#include "ui/popup.hpp"

#include <string>

namespace velmar::ui {

class ConfigurationsPopup final : public IPopUp {
public:
    ConfigurationsPopup() : IPopUp("Configurations", true) {}
    void exec_code() override;

private:
    void default_folder_rows();
    void models_folder_rows();
    void capture_rows();
    void engine_rows();

    im::InputTextBuf<300> default_folder;
    bool folder_initialised = false;
    bool show_advanced = false;
    // Chosen on the dialog's thread, stored on the UI thread: the back end is not thread-safe.
    DialogChoice<std::string> chosen_default;
    DialogChoice<std::string> chosen_models;
};

}  // namespace velmar::ui
