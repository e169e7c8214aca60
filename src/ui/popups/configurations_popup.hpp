#pragma once
// "Configurations": the default folder of the file dialogs, the folder of offline 3D models, the
// window-capture method and the engine's graphics scheduling. The settings files are read when
// the popup opens and again after each change, which is stored at once; a change that could not
// be stored is reported in a warning over the popup.
#include "ui/popups/ui_event.hpp"
#include "ui/layer/input_text_buf.hpp"
#include "ui/popups/popup.hpp"

#include "utils/settings/engine_config.hpp"

#include <filesystem>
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
    void read_settings();
    // After a write: the files again, and a warning naming `file` when the write failed.
    void written(bool ok, const char* file);
    void failure_warning();

    im::InputTextBuf<300> default_folder;
    bool folder_initialised = false;
    bool show_advanced = false;
    // What the settings files held when last read.
    bool settings_read = false;
    utils::EngineConfig engine_config;
    std::filesystem::path models_folder;
    bool dx_capture = true;
    std::string failed_file;
    bool warn_pending = false;
    // Chosen on the dialog's thread, stored on the UI thread: the back end is not thread-safe.
    UIEvent<std::string> chosen_default;
    UIEvent<std::string> chosen_models;
};

}  // namespace velmar::ui
