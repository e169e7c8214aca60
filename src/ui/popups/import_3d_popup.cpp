#include "ui/popups/import_3d_popup.hpp"

#include "app/backend/app_backend.hpp"
#include "ui/layer/app_service.hpp"
#include "utils/logging/app_logger.hpp"

#include <imgui.h>

#include <chrono>
#include <filesystem>

namespace velmar::ui {

void Import3DPopUp::exec_code() {
    if (importing) return show_import();
    if (auto taken = chosen.take()) path = *taken;
    if (ImGui::Button("Choose File")) {
        app_service->select_file({"Import 3D Object", true, std::nullopt, {".stl", ".obj"}, 5}, deliver_path(chosen));
    }
    ImGui::InputText("File Path", path.data(), path.size());
    if (ImGui::Button("Import")) {
        // The back end reports an empty or unreadable path itself. The file is read on a
        // background task; the popup stays until the objects are in the scene.
        importing = app_service->backend().start_3D_import(std::filesystem::path(path.str()));
        return;
    }
    ImGui::SameLine();
    if (ImGui::Button("Close")) close_popup();
}

void Import3DPopUp::show_import() {
    if (importing->ready()) {
        close_popup();
        const auto job = std::move(importing);
        app_service->backend().finish_3D_import(*job);
        return;
    }
    const auto seconds = std::chrono::duration<double>(importing->elapsed()).count();
    ImGui::Text("Importing %s", importing->file().string().c_str());
    ImGui::Text("%.1f s", seconds);
    if (ImGui::Button("Cancel")) {
        // The read cannot be stopped; its result is dropped when it comes.
        utils::app_logger()->info("Import From {} Cancelled", importing->file().string());
        importing.reset();
        close_popup();
    }
}

}  // namespace velmar::ui
