/*
 * Turns six face images into the scene's skybox. The paths come from a folder picked in a dialog
 * or from text typed per face, and both ways end in the same six buffers, which Confirm decodes
 * and hands to the back end. The dialog's completion writes to a shared slot, and the next frame
 * moves the result from there into the buffers, so the completion itself does not touch them. Face
 * lists share one order, and the first face that fails ends the whole attempt.
 */
#include "ui/windows/skybox_ui.hpp"

#include "app/backend/app_backend.hpp"
#include "ui/layer/app_service.hpp"
#include "ui/popups/popup.hpp"
#include "ui/popups/std_popups.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/images/image_codec.hpp"

#include <fmt/format.h>
#include <imgui.h>

#include <filesystem>
#include <system_error>

namespace velmar::ui {

namespace {

// Index i here matches index i of faces() and skybox_face_labels, so the order cannot change in
// one place alone. The names double as file stems: index 2 with ".png" in folder "sky" gives
// "sky/left.png".
constexpr std::array<const char*, 6> face_files{"front", "back", "left", "right", "top", "bottom"};
// The image types the face dialog offers, in the order a folder is searched for each face.
constexpr std::array<const char*, 4> face_types{".png", ".jpg", ".jpeg", ".bmp"};

}  // namespace

bool check_skybox_image(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        // A missing file may also set `error`, so that code falls through to the plain "does not
        // exist" message, while other codes are logged with their text.
        if (error && error != std::errc::no_such_file_or_directory) {
            utils::app_logger()->warn("{} cannot be checked ({}). Not adding skybox.", path, error.message());
            return false;
        }
        utils::app_logger()->warn("{} does not exist. Not adding skybox.", path);
        return false;
    }
    // status() follows symbolic links, so a link to a regular file passes, while a folder named
    // "front.png" is refused.
    if (!std::filesystem::is_regular_file(status)) {
        utils::app_logger()->warn("{} is not a regular file. Not adding skybox.", path);
        return false;
    }
    return true;
}

// Stops at the first face without a file, so when `refused` is set the later entries of `faces`
// are still empty. Read `refused` before using the paths.
SkyboxFolderChoice skybox_faces_in_folder(const std::string& folder) {
    SkyboxFolderChoice choice{folder, {}, {}};
    for (std::size_t i = 0; i < choice.faces.size(); ++i) {
        // The first type there is the face; with none there, the ".png" is the one reported.
        auto& path = choice.faces[i];
        path = fmt::format("{}/{}{}", folder, face_files[i], face_types[0]);
        for (const char* type : face_types) {
            std::error_code error;
            const auto candidate = fmt::format("{}/{}{}", folder, face_files[i], type);
            // With "left.jpg" and "left.bmp" both there, the ".jpg" wins because it comes earlier
            // in face_types. An error makes exists() false, and the search goes on to the next
            // type.
            if (!std::filesystem::exists(candidate, error)) continue;
            path = candidate;
            break;
        }
        // The search above is satisfied by a folder with a fitting name; this check also demands a
        // regular file.
        if (!check_skybox_image(path)) {
            choice.refused = fmt::format("No {} face in {}: a file named {}.png, .jpg, .jpeg or .bmp is needed",
                                         face_files[i], folder, face_files[i]);
            return choice;
        }
    }
    return choice;
}

// `reason` is written only on failure and is worded for the user; when reading throws, the
// exception's text goes to the log instead.
std::optional<std::array<utils::Image, 6>> read_skybox_faces(const SkyboxFacePaths& paths, std::string& reason) {
    std::array<utils::Image, 6> images;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Six readable faces or no skybox: a cube map cannot be made from fewer.
        if (paths[i].empty()) {
            reason = fmt::format("No image given for the {} face", face_files[i]);
            utils::app_logger()->warn("Skybox {} face not given", face_files[i]);
            return std::nullopt;
        }
        try {
            images[i] = utils::load_image_file_rgba(paths[i]);
        } catch (const std::exception& e) {
            utils::app_logger()->warn("Skybox face {} cannot be read: {}", paths[i], e.what());
            reason = fmt::format("The {} face {} cannot be read", face_files[i], paths[i]);
            return std::nullopt;
        }
    }
    return images;
}

SkyboxUI::SkyboxUI(std::string_view name) : WidgetInterface(name) {}

SkyboxUI::FacePaths SkyboxUI::face_paths() const {
    FacePaths paths;
    const auto buffers = faces();
    for (std::size_t i = 0; i < buffers.size(); ++i) paths[i] = buffers[i]->str();
    return paths;
}

void SkyboxUI::on_folder_chosen(vosk::ui::FileRetInfo&& result) { deliver(choice_, std::move(result)); }

// Static, so the dialog's callback can run it without a SkyboxUI. The folder is searched here, on
// the thread that completes the dialog. A result that is not ok delivers nothing, and the buffers
// keep their paths.
void SkyboxUI::deliver(Choice& choice, vosk::ui::FileRetInfo&& result) {
    if (result.ok) choice.deliver(skybox_faces_in_folder(result.path));
}

void SkyboxUI::take_choice() {
    auto taken = choice_.take();
    if (!taken) return;
    // A refused folder changes no buffer, so an earlier good choice survives it.
    if (!taken->refused.empty()) {
        if (popups) popups->push_popup(make_info_popup(taken->refused, 2));
        return;
    }
    skybox_folder = taken->folder;
    const auto buffers = faces();
    // The folder's files replace typed paths too, so "Upload Images" then shows the found files,
    // ready to edit.
    for (std::size_t i = 0; i < buffers.size(); ++i) *buffers[i] = taken->faces[i];
}

void SkyboxUI::run_widgets() {
    // Comes first so that a newly delivered folder is in the buffers before the fields and Confirm
    // below read them.
    take_choice();
    ImGui::TextUnformatted("Choose Skybox source");
    ImGui::RadioButton("Skybox Folder", &source_mode, 0);
    ImGui::SameLine();
    ImGui::RadioButton("Upload Images", &source_mode, 1);
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
    if (source_mode == 1) {
        const auto buffers = faces();
        // InputText edits the buffers in place, so face_paths() sees the typed text with no copy
        // step between.
        for (std::size_t i = 0; i < buffers.size(); ++i)
            ImGui::InputText(skybox_face_labels[i], buffers[i]->data(), buffers[i]->size());
    } else if (source_mode == 0) {
        ImGui::TextUnformatted("Ensure images in folder are named right.png, left.png, etc.,");
        ImGui::Spacing();
        if (ImGui::Button("Choose Folder", ImVec2(130, 26)) && app_service) {
            vosk::ui::FileSelectCreateInfo request;
            request.title = "Choose Skybox Folder";
            request.pick_file = false;
            request.kind = 6;
            // The completion may run after the widget is gone; it only reaches the shared slot.
            app_service->select_file(request, [choice = choice_.share()](vosk::ui::FileRetInfo&& result) mutable {
                deliver(choice, std::move(result));
            });
        }
        ImGui::Spacing();
        ImGui::InputText("Chosen Folder", skybox_folder.data(), skybox_folder.size(), ImGuiInputTextFlags_ReadOnly);
        ImGui::Spacing();
    }
    if (ImGui::Button("Confirm", ImVec2(80, 26))) confirm();
}

void SkyboxUI::confirm() {
    std::string reason;
    // Reads the six buffers whatever the mode, and before app_service is tested, so an unreadable
    // face is reported even without a service.
    const auto images = read_skybox_faces(face_paths(), reason);
    if (!images) {
        if (popups) popups->push_popup(make_info_popup(reason, 2));
        return;
    }
    if (!app_service) return;
    if (auto reason = app_service->backend().create_skybox(*images); reason && popups)
        popups->push_popup(make_info_popup(*reason, 2));
}

}  // namespace velmar::ui
