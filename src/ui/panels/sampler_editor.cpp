#include "ui/panels/sampler_editor.hpp"
#include "ui/layer/centred_popup.hpp"

#include "app/backend/app_backend.hpp"
#include "ui/layer/app_service.hpp"
#include "backend/core/texture_handles.hpp"

#include <fmt/format.h>
#include <imgui.h>

#include <array>
#include <span>

namespace velmar::ui {

namespace {

constexpr std::array<const char*, 2> filter_names{"Nearest", "Linear"};
constexpr std::array<const char*, 5> address_names{"Repeat", "Mirrored Repeat", "Clamp to Edge", "Clamp to Border",
                                                   "Mirror Clamp to Edge"};

struct Row {
    const char* label;
    const char* button;
    const char* list;
    std::uint32_t backend::SamplerDesc::*field;
    bool filter;
};

constexpr Row rows[] = {
    {"Mag Filter: ", "Change MagF", "MagFilterList", &backend::SamplerDesc::mag_filter, true},
    {"Min Filter: ", "Change MinF", "MinFilterList", &backend::SamplerDesc::min_filter, true},
    {"Mipmap Mode: ", "Change MinMap", "MipmapList", &backend::SamplerDesc::mipmap_mode, true},
    {"Address Mode U: ", "Change AddrU", "AddrModeU", &backend::SamplerDesc::address_mode_u, false},
    {"Address Mode V: ", "Change AddrV", "AddrModeV", &backend::SamplerDesc::address_mode_v, false},
    {"Address Mode W: ", "Change AddrW", "AddrModeW", &backend::SamplerDesc::address_mode_w, false},
};

}  // namespace

// A value no list names (from a forged or newer file) is shown by its number, so the popup
// still draws and the user can pick a known one.
std::string unknown_name(std::uint32_t value) { return fmt::format("Unknown ({})", value); }

std::string filter_name(std::uint32_t value) {
    if (value >= filter_names.size()) return unknown_name(value);
    return filter_names[value];
}

std::uint32_t filter_from_name(std::string_view name) { return name == "Nearest" ? 0 : 1; }

std::string address_mode_name(std::uint32_t value) {
    if (value >= address_names.size()) return unknown_name(value);
    return address_names[value];
}

std::uint32_t address_mode_from_name(std::string_view name) {
    for (std::uint32_t i = 0; i < address_names.size(); ++i)
        if (name == address_names[i]) return i;
    return 0;
}

void SamplerEditor::draw(const std::string& id) {
    if (!::velmar::ui::begin_centred_modal(id.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    backend::SamplerDesc desc = sampler->desc();
    ImGui::Spacing();
    bool first = true;
    for (const Row& row : rows) {
        if (!first) {
            ImGui::Spacing();
            ImGui::Separator();
            ImGui::Spacing();
        }
        first = false;
        std::uint32_t& field = desc.*row.field;
        const std::string current = row.filter ? filter_name(field) : address_mode_name(field);
        ImGui::TextUnformatted(row.label);
        ImGui::SameLine();
        ImGui::TextUnformatted(current.c_str());
        if (ImGui::Button(row.button, ImVec2(80, 26))) ImGui::OpenPopup(row.list);
        if (ImGui::BeginPopup(row.list)) {
            const std::span<const char* const> names =
                row.filter ? std::span<const char* const>(filter_names) : std::span<const char* const>(address_names);
            for (const char* name : names) {
                if (!ImGui::Selectable(name)) continue;
                field = row.filter ? filter_from_name(name) : address_mode_from_name(name);
                app->backend().assets_manager->sampler_store().update_sampler(sampler, desc);
            }
            ImGui::EndPopup();
        }
    }
    ImGui::Spacing();
    ImGui::Spacing();
    if (ImGui::Button("Done", ImVec2(80, 26))) ImGui::CloseCurrentPopup();
    ImGui::Spacing();
    ImGui::EndPopup();
}

}  // namespace velmar::ui
