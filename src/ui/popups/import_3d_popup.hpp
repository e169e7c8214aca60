#pragma once
// "Import 3D": a model file, typed or chosen, handed to the back end's import.
#include "ui/dialog_choice.hpp"
#include "ui/input_text_buf.hpp"
#include "ui/popup.hpp"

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
