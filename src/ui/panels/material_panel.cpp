#include "app/backend/app_backend.hpp"
#include "ui/layer/app_service.hpp"
#include "engine/components/material_component.hpp"
#include "ui/panels/component_panels.hpp"

#include <imgui.h>

namespace velmar::vosk {

void Material::render(const std::shared_ptr<engine::MaterialComponent>& component) {
    auto& list = component->materials;
    ImGui::TextUnformatted("Current: ");
    ImGui::SameLine();
    bool open_list = false;
    if (list.empty()) {
        open_list = ImGui::Button("None", ImVec2(60, 26));
    } else if (const auto first = list.front().lock()) {
        open_list = ImGui::Button(first->name().c_str(), ImVec2(130, 26));
    }
    if (open_list) ImGui::OpenPopup("ChangeMaterial");
    if (ImGui::BeginPopup("ChangeMaterial")) {
        const auto app = app_service();
        AppBackend& backend = app->backend();
        for (const auto& reference : backend.assets_manager->material_store().materials()) {
            const auto material = reference.lock();
            if (!material) continue;
            ImGui::PushID(material->id());
            if (ImGui::Selectable(material->name().c_str())) {
                backend.creation_context.set_component_material(component, material);
                ImGui::CloseCurrentPopup();
            }
            ImGui::PopID();
        }
        ImGui::EndPopup();
    }
    ImGui::Spacing();
    if (!list.empty()) {
        if (!editor) editor = std::make_unique<velmar::ui::MaterialEditor>(app_service());
        editor->draw(list.front());
    }
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
}

}  // namespace velmar::vosk
