#pragma once
// "Import 3D": a model file, typed or chosen, handed to the back end's import; while the file is
// read the popup shows the time taken and a Cancel.
#include "ui/popups/ui_event.hpp"
#include "ui/layer/input_text_buf.hpp"
#include "ui/popups/popup.hpp"

#include <memory>
#include <string>

namespace velmar::vosk {
class ModelImportJob;
}

namespace velmar::ui {

class Import3DPopUp final : public IPopUp {
public:
    Import3DPopUp() : IPopUp("Import 3D", true) {}
    void exec_code() override;

private:
    void show_import();

    im::InputTextBuf<400> path;
    std::shared_ptr<vosk::ModelImportJob> importing;
    UIEvent<std::string> chosen;
};

}  // namespace velmar::ui
