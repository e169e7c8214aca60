#include "ui/popups/configurations_popup.hpp"
#include "ui/layer/centred_popup.hpp"

#include "ui/layer/app_service.hpp"
#include "utils/settings/offline_models.hpp"

#include <imgui.h>

#include <array>
#include <filesystem>
#include <utility>

namespace velmar::ui {

namespace {

using utils::FrameBufferStyle;

constexpr std::array<const char*, 3> style_labels{"Triple Buffering", "Double Buffering", "Automatic"};

const char* style_preview(FrameBufferStyle style) {
    if (style == FrameBufferStyle::Triple) return style_labels[0];
    if (style == FrameBufferStyle::Double) return style_labels[1];
    return style_labels[2];
}

vosk::ui::FileSelectCreateInfo folder_request(std::string initial) {
    return {"Choose Directory", false, std::move(initial), {}, 6};
}

constexpr const char* save_failed = "Save Failed";

}  // namespace

void ConfigurationsPopup::exec_code() {
    if (!folder_initialised) {
        default_folder = app_service->default_dir().string();
        folder_initialised = true;
    }
    // Not every frame: a damaged file would log its error on each one.
    if (!settings_read) read_settings();
    default_folder_rows();
    models_folder_rows();
    capture_rows();
    engine_rows();
    ImGui::Separator();
    ImGui::TextUnformatted("Restart Required for Changes to Take Effect");
    if (ImGui::Button("Close")) close_popup();
    failure_warning();
}

void ConfigurationsPopup::read_settings() {
    engine_config = utils::load_engine_config();
    models_folder = utils::read_offline_models();
    dx_capture = app_service->dx_capture();
    settings_read = true;
}

void ConfigurationsPopup::written(bool ok, const char* file) {
    read_settings();
    if (ok) return;
    failed_file = file;
    warn_pending = true;
}

void ConfigurationsPopup::failure_warning() {
    // Opened here, in the popup's own scope: a failed write may come from inside the style combo.
    if (std::exchange(warn_pending, false)) ImGui::OpenPopup(save_failed);
    if (!::velmar::ui::begin_centred_modal(save_failed, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::Separator();
    ImGui::Text("Could not write the settings file \"%s\". Change not saved", failed_file.c_str());
    ImGui::Separator();
    if (ImGui::Button("OK", ImVec2(40, 26))) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void ConfigurationsPopup::default_folder_rows() {
    if (auto taken = chosen_default.take()) {
        app_service->set_default_dir(std::filesystem::path(*taken));
        default_folder = *taken;
    }
    ImGui::PushItemWidth(500);
    ImGui::InputText(" Default Folder", default_folder.data(), default_folder.size(), ImGuiInputTextFlags_ReadOnly);
    ImGui::PopItemWidth();
    ImGui::Spacing();
    if (ImGui::Button("Change Default"))
        app_service->select_file(folder_request(default_folder.str()), deliver_path(chosen_default));
}

void ConfigurationsPopup::models_folder_rows() {
    if (auto taken = chosen_models.take())
        written(utils::write_offline_models(std::filesystem::path(*taken)), "offline_models");
    ImGui::Separator();
    ImGui::PushItemWidth(500);
    im::InputTextBuf<300> shown(models_folder.string());
    ImGui::InputText("3D Models Folder", shown.data(), shown.size(), ImGuiInputTextFlags_ReadOnly);
    ImGui::PopItemWidth();
    ImGui::Spacing();
    if (ImGui::Button("Change Folder"))
        app_service->select_file(folder_request(shown.str()), deliver_path(chosen_models));
    ImGui::Spacing();
    if (ImGui::Button("Default")) written(utils::reset_offline_models(), "offline_models");
}

void ConfigurationsPopup::capture_rows() {
    ImGui::Separator();
    ImGui::TextUnformatted("Window Capture Mode");
    bool on = dx_capture;
    if (ImGui::Checkbox("Enable Windows 8 and Up Window Capturing", &on))
        written(app_service->set_dx_capture(on), "win_settings");
}

void ConfigurationsPopup::engine_rows() {
    ImGui::Separator();
    ImGui::TextUnformatted("GFX Config");
    auto config = engine_config;
    if (ImGui::Checkbox("Async Scheduling", &config.async_scheduling))
        written(utils::write_engine_config(config), "engine_config_");
    if (!config.async_scheduling) return;
    ImGui::Checkbox("Advance Settings", &show_advanced);
    if (!show_advanced) return;
    if (ImGui::BeginCombo("FrameBuffer Style", style_preview(config.fb_style))) {
        for (std::size_t i = 0; i < style_labels.size(); ++i) {
            if (ImGui::Selectable(style_labels[i], false)) {
                config.fb_style = static_cast<FrameBufferStyle>(i);
                written(utils::write_engine_config(config), "engine_config_");
            }
        }
        ImGui::EndCombo();
    }
}

}  // namespace velmar::ui
