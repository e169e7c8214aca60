#pragma once
// "Skybox": builds the scene's skybox from six face images, found by name in a chosen folder or
// typed in as six paths.
#include "app/backend/file_select.hpp"
#include "utils/images/image.hpp"
#include "ui/popups/ui_event.hpp"
#include "ui/layer/input_text_buf.hpp"
#include "ui/layer/widget_window.hpp"

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace velmar::ui {

// True when `path` names an existing regular file; otherwise logs why not.
bool check_skybox_image(const std::string& path);

// Front, back, left, right, top, bottom.
using SkyboxFacePaths = std::array<std::string, 6>;
inline constexpr std::array<const char*, 6> skybox_face_labels{"Front Image", "Back Image", "Left Image",
                                                               "Right Image", "Top Image",  "Bottom Image"};
// A folder chosen for the six faces: their files, or why the folder cannot be taken.
struct SkyboxFolderChoice {
    std::string folder;
    SkyboxFacePaths faces;
    std::string refused;  // empty when all six faces are there
};
// The six "<face>.png" (or ".jpg", ".jpeg", ".bmp", the image types the face dialog offers)
// files of `folder`; the first face without one is logged and named in `refused`.
SkyboxFolderChoice skybox_faces_in_folder(const std::string& folder);
// The six faces read as RGBA; a face left empty or that cannot be read is logged and named in
// `reason`.
std::optional<std::array<utils::Image, 6>> read_skybox_faces(const SkyboxFacePaths& paths, std::string& reason);

class SkyboxUI final : public WidgetInterface {
public:
    using Buffer = im::InputTextBuf<300>;
    using FacePaths = SkyboxFacePaths;

    explicit SkyboxUI(std::string_view name);

    void run_widgets() override;

    // The folder dialog's completion, on the dialog's thread: the folder is taken only when all
    // six faces are there, and reaches the buffers at the widget's next frame; otherwise the
    // missing face is named in a message.
    void on_folder_chosen(vosk::ui::FileRetInfo&& result);

    std::int32_t mode() const { return source_mode; }
    std::string folder() const { return skybox_folder.str(); }
    FacePaths face_paths() const;

private:
    using Choice = UIEvent<SkyboxFolderChoice>;
    static void deliver(Choice& choice, vosk::ui::FileRetInfo&& result);
    void take_choice();
    void confirm();

    // Front, back, left, right, top, bottom: the order of every face list.
    std::array<Buffer*, 6> faces() {
        return {&front_image, &back_image, &left_image, &right_image, &top_image, &bottom_image};
    }
    std::array<const Buffer*, 6> faces() const {
        return {&front_image, &back_image, &left_image, &right_image, &top_image, &bottom_image};
    }

    std::int32_t source_mode = 0;
    Buffer skybox_folder;
    Buffer front_image;
    Buffer back_image;
    Buffer left_image;
    Buffer right_image;
    Buffer top_image;
    Buffer bottom_image;
    // Shared with the dialog's completion, which may outlive the widget.
    Choice choice_;
};

}  // namespace velmar::ui
