#pragma once
// The application's about box; its title is the about record's title.
#include "ui/popups/popup.hpp"

namespace velmar::ui {

class AboutPopUp final : public IPopUp {
public:
    AboutPopUp();
    void exec_code() override;
};

}  // namespace velmar::ui
