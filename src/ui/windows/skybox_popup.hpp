#pragma once
// Builds the scene's skybox from a folder holding the six face images by name, or from six
// images chosen one by one.
#include "ui/popups/ui_event.hpp"
#include "ui/layer/input_text_buf.hpp"
#include "ui/popups/popup.hpp"
#include "ui/windows/skybox_ui.hpp"

#include <array>
#include <string>
#include <string_view>

namespace velmar::ui {

class SkyboxUIPopUp final : public IPopUp {
public:
    using Buffer = im::InputTextBuf<300>;
    // Front, back, left, right, top, bottom.
    using FacePaths = SkyboxFacePaths;

    explicit SkyboxUIPopUp(std::string_view name) : IPopUp(name, true) {}
    void exec_code() override;

private:
    struct FaceChoice {
        std::size_t face;
        std::string path;
    };

    void take_choices();
    void image_mode();
    void folder_mode();
    void build_skybox();

    int mode = 0;
    Buffer folder;
    std::array<Buffer, 6> faces;
    UIEvent<FaceChoice> chosen_face;
    // Taken only when all six faces are there; otherwise the warning names the missing one.
    UIEvent<SkyboxFolderChoice> chosen_folder;
    std::string folder_warning;
};

}  // namespace velmar::ui
