#pragma once
// "Import 3D": a model file, typed or chosen, handed to the back end's import.
#include "ui/popups/dialog_choice.hpp"
#include "ui/layer/input_text_buf.hpp"
#include "ui/popups/popup.hpp"

#include <string>

namespace velmar::ui {

class Import3DPopUp final : public IPopUp {
public:
    Import3DPopUp() : IPopUp("Import 3D", true) {}
    void exec_code() override;

private:
    im::InputTextBuf<400> path;
    DialogChoice<std::string> chosen;
};

}  // namespace velmar::ui
