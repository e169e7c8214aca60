#include "ui/windows/skybox_popup.hpp"
#include "ui/layer/centred_popup.hpp"

#include "app/backend/app_backend.hpp"
#include "ui/layer/app_service.hpp"
#include "ui/windows/skybox_ui.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/images/image_codec.hpp"

#include <fmt/format.h>
#include <imgui.h>

namespace velmar::ui {

namespace {
constexpr const char* folder_warning_popup = "Skybox Folder Warning";
}

void SkyboxUIPopUp::take_choices() {
    while (auto taken = chosen_face.take()) faces[taken->face] = taken->path;
    if (auto taken = chosen_folder.take()) {
        if (!taken->refused.empty()) {
            folder_warning = std::move(taken->refused);
            ImGui::OpenPopup(folder_warning_popup);
            return;
        }
        folder = taken->folder;
        for (std::size_t i = 0; i < faces.size(); ++i) faces[i] = taken->faces[i];
    }
}

void SkyboxUIPopUp::exec_code() {
    take_choices();
    ImGui::TextUnformatted("Choose Skybox source");
    ImGui::RadioButton("Skybox Folder", &mode, 0);
    ImGui::SameLine();
    ImGui::RadioButton("Upload Images", &mode, 1);
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
    if (mode == 1) image_mode();
    if (mode == 0) folder_mode();
    if (closed) return;
    if (ImGui::Button("Close")) close_popup();
}

void SkyboxUIPopUp::image_mode() {
    for (std::size_t i = 0; i < faces.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Button("Select Image")) {
            app_service->select_file({"Select Image", true, std::nullopt, {"*.png", "*.jpg", "*.jpeg"}, 7},
                                     [choice = chosen_face.share(), i](vosk::ui::FileRetInfo&& result) mutable {
                                         if (result.ok) choice.deliver({i, std::move(result.path)});
                                     });
        }
        ImGui::SameLine();
        ImGui::InputText(skybox_face_labels[i], faces[i].data(), faces[i].size());
        ImGui::PopID();
    }
    if (ImGui::Button("Confirm")) {
        build_skybox();
        close_popup();
        return;
    }
    ImGui::SameLine();
}

void SkyboxUIPopUp::folder_mode() {
    ImGui::TextUnformatted("Ensure images in folder are named right.png, left.png, etc.,");
    ImGui::Spacing();
    if (ImGui::Button("Choose Folder")) {
        app_service->select_file({"Choose Skybox Folder", false, std::nullopt, {}, 6},
                                 [choice = chosen_folder.share()](vosk::ui::FileRetInfo&& result) mutable {
                                     if (result.ok) choice.deliver(skybox_faces_in_folder(result.path));
                                 });
    }
    ImGui::Spacing();
    ImGui::InputText("Chosen Folder", folder.data(), folder.size(), ImGuiInputTextFlags_ReadOnly);
    ImGui::Spacing();
    if (ImGui::Button("Confirm")) {
        build_skybox();
        close_popup();
        return;
    }
    if (::velmar::ui::begin_centred_modal(folder_warning_popup, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::Separator();
        ImGui::TextUnformatted(folder_warning.c_str());
        ImGui::Separator();
        if (ImGui::Button("OK", ImVec2(40, 26))) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
}

void SkyboxUIPopUp::build_skybox() {
    SkyboxFacePaths paths;
    for (std::size_t i = 0; i < faces.size(); ++i) paths[i] = faces[i].str();
    std::string failed;
    const auto images = read_skybox_faces(paths, failed);
    std::optional<std::string> reason;
    if (!images) reason = failed;
    else reason = app_service->backend().create_skybox(*images);
    if (reason) app_service->backend().ui_service().show_notification({"Skybox Failed", *reason, "OK", std::nullopt}, {});
}

}  // namespace velmar::ui
