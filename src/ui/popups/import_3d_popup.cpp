#include "ui/popups/import_3d_popup.hpp"

#include "app/backend/app_backend.hpp"
#include "ui/layer/app_service.hpp"

#include <imgui.h>

#include <filesystem>

namespace velmar::ui {

void Import3DPopUp::exec_code() {
    if (auto taken = chosen.take()) path = *taken;
    if (ImGui::Button("Choose File")) {
        app_service->select_file({"Import 3D Object", true, std::nullopt, {".stl", ".obj"}, 5}, deliver_path(chosen));
    }
    ImGui::InputText("File Path", path.data(), path.size());
    if (ImGui::Button("Import")) {
        close_popup();
        // The back end reports an empty or unreadable path itself.
        app_service->backend().import_3D_obj(std::filesystem::path(path.str()));
        return;
    }
    ImGui::SameLine();
    if (ImGui::Button("Close")) close_popup();
}

}  // namespace velmar::ui
