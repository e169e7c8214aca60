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

constexpr std::array<const char*, 6> face_files{"front", "back", "left", "right", "top", "bottom"};

}  // namespace

bool check_skybox_image(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        if (error && error != std::errc::no_such_file_or_directory) {
            utils::app_logger()->warn("{} cannot be checked ({}). Not adding skybox.", path, error.message());
            return false;
        }
        utils::app_logger()->warn("{} does not exist. Not adding skybox.", path);
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        utils::app_logger()->warn("{} is not a regular file. Not adding skybox.", path);
        return false;
    }
    return true;
}

std::optional<SkyboxFacePaths> skybox_faces_in_folder(const std::string& folder) {
    SkyboxFacePaths paths;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        paths[i] = fmt::format("{}/{}.png", folder, face_files[i]);
        if (!check_skybox_image(paths[i])) return std::nullopt;
    }
    return paths;
}

std::optional<std::array<utils::Image, 6>> read_skybox_faces(const SkyboxFacePaths& paths, std::string& failed) {
    std::array<utils::Image, 6> images;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        try {
            images[i] = utils::load_image_file_rgba(paths[i]);
        } catch (const std::exception& e) {
            // Six readable faces or no skybox: a cube map cannot be made from fewer.
            utils::app_logger()->warn("Skybox face {} cannot be read: {}", paths[i], e.what());
            failed = paths[i];
            return std::nullopt;
        }
    }
    return images;
}

SkyboxUI::SkyboxUI(std::string_view name) : WidgetInterface(name) {}

SkyboxUI::FacePaths SkyboxUI::face_paths() const {
    FacePaths paths;
    for (std::size_t i = 0; i < faces.size(); ++i) paths[i] = faces[i].str();
    return paths;
}

void SkyboxUI::on_folder_chosen(vosk::ui::FileRetInfo&& result) { deliver(choice_, std::move(result)); }

void SkyboxUI::deliver(Choice& choice, vosk::ui::FileRetInfo&& result) {
    if (!result.ok) return;
    if (auto paths = skybox_faces_in_folder(result.path)) choice.deliver({std::move(result.path), std::move(*paths)});
}

void SkyboxUI::take_choice() {
    auto taken = choice_.take();
    if (!taken) return;
    skybox_folder = taken->first;
    for (std::size_t i = 0; i < faces.size(); ++i) faces[i] = taken->second[i];
}

void SkyboxUI::run_widgets() {
    take_choice();
    ImGui::TextUnformatted("Choose Skybox source");
    ImGui::RadioButton("Skybox Folder", &source_mode, 0);
    ImGui::SameLine();
    ImGui::RadioButton("Upload Images", &source_mode, 1);
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
    if (source_mode == 1) {
        for (std::size_t i = 0; i < faces.size(); ++i) ImGui::InputText(skybox_face_labels[i], faces[i].data(), faces[i].size());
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
    std::string failed;
    const auto images = read_skybox_faces(face_paths(), failed);
    if (!images) {
        if (popups) popups->push_popup(make_info_popup(fmt::format("Skybox face {} cannot be read", failed), 2));
        return;
    }
    if (!app_service) return;
    if (auto reason = app_service->backend().create_skybox(*images); reason && popups)
        popups->push_popup(make_info_popup(*reason, 2));
}

}  // namespace velmar::ui
