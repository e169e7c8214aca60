/*
 * Lets the user extend, edit and store the filter chain of one template surface. The buttons push
 * popups that act in later frames, so these keep what they need: shared pointers to the creator
 * and the surface, a pointer to the window's panels, or a function that fetches the presets.
 * Filters are matched to their edit panels by name, and an element without a panel is left out of
 * the list. The preset function may give null, which the popups test for before use.
 */
#include "ui/windows/video_filter_controls.hpp"
#include "ui/layer/centred_popup.hpp"

#include "app/backend/app_backend.hpp"
#include "ui/layer/app_service.hpp"
#include "utils/files/path_names.hpp"
#include "utils/logging/app_logger.hpp"
#include "video_filters/video_filter.hpp"

#include <imgui.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace velmar::ui {

namespace {

constexpr float row_height = 26.0f;
// These two strings are ImGui popup IDs as well as titles: opening, testing and drawing a warning
// must use the same one, or it does not appear.
constexpr const char* empty_name_warning = "Preset Name Empty Warning";
constexpr const char* not_saved_warning = "Preset Not Saved";

// Lists the panel names and adds the filter of the clicked one. The panels are held by plain
// pointer and must outlive the popup; the creator and the surface are kept alive by shared
// ownership, so the filter goes to the surface chosen when the popup was pushed, even if the
// selection changes meanwhile.
class VideoFiltersPopUp final : public IPopUp {
public:
    VideoFiltersPopUp(const FilterPanels* panels, std::shared_ptr<vosk::vid::IFltCreator> creator,
                      std::shared_ptr<vosk::TemplateSurfaceComponent> component)
        : IPopUp("Video Filters Select", false),
          panels_(panels),
          creator_(std::move(creator)),
          component_(std::move(component)) {}

    void exec_code() override {
        for (const auto& panel : *panels_) {
            const auto name = panel->name();
            if (!ImGui::Selectable(name.c_str())) continue;
            // One click adds at most one filter, and the popup closes whether or not that worked.
            add(name);
            close_popup();
            return;
        }
    }

private:
    // A missing creator, a null filter or an exception from the creator leaves the chain as it
    // was.
    void add(const std::string& name) {
        auto log = utils::app_logger();
        if (!creator_) {
            log->warn("Flt Handle Not Set");
            return;
        }
        try {
            if (auto filter = creator_->filter(name)) {
                // The name is read before `filter` is moved from on the next line.
                log->info("Added Filter {}", filter->name);
                component_->src_template()->filter_service().add_filter(std::move(filter));
            }
        } catch (const std::exception& error) {
            // The creator has logged the name; the popup just closes.
            log->error("Cannot Add Filter {} {}", name, error.what());
        }
    }

    const FilterPanels* panels_;
    std::shared_ptr<vosk::vid::IFltCreator> creator_;
    std::shared_ptr<vosk::TemplateSurfaceComponent> component_;
};

}  // namespace

// The lambda copies the shared pointer, so the service lives at least as long as the returned
// function. The presets are looked up at each call, so a popup open for many frames asks afresh
// instead of keeping an address.
PresetsAccess presets_of(const std::shared_ptr<vosk::IAppService>& service) {
    return [service]() -> vosk::VideoFilterPresets* {
        return service ? &service->backend().video_filter_presets : nullptr;
    };
}

// `component` must not be null; TemplatePlayerUI returns before this call when the object has
// none.
void draw_video_filter_controls(VideoFilterControlsHost& window,
                                const std::shared_ptr<vosk::TemplateSurfaceComponent>& component) {
    if (ImGui::Button("Add Video Filter", ImVec2(160, row_height))) {
        utils::app_logger()->debug("Add Filter Button");
        // The host holds a reference, so this is the address of the window's own vector and stays
        // good after the host is gone.
        window.popups.push_popup(
            std::make_unique<VideoFiltersPopUp>(&window.filter_panels, window.filter_creator, component));
    }
    ImGui::Spacing();
    ImGui::Checkbox("Edit Filters", &window.edit_filters);
    if (window.edit_filters) {
        ImGui::TextUnformatted("Note: Uncheck Edit Filters after Editing");
        draw_filter_list(*component->src_template(), window.filter_panels);
    }
    ImGui::Spacing();
    // Without a workspace folder the two preset buttons are still drawn, but a click opens
    // nothing.
    const bool workspace_open = window.service && window.service->workspace_ui_dir().has_value();
    if (ImGui::Button("Load Preset", ImVec2(130, row_height)) && workspace_open)
        window.popups.push_popup(std::make_unique<LoadPresetUI>(window.presets));
    ImGui::SameLine();
    if (ImGui::Button("Save Preset", ImVec2(130, row_height)) && workspace_open)
        window.popups.push_popup(std::make_unique<SavePresetUI>(window.presets));
}

const media::IVideoSource::IFilter* draw_filter_list(vosk::I2DSourceTemplate& source, const FilterPanels& panels) {
    auto& service = source.filter_service();
    const media::IVideoSource::IFilter* removal = nullptr;
    int row = 0;
    for (auto* element : service.filters()) {
        // The cast gives null for elements of another class, which stay in the chain but get no
        // row.
        auto* filter = dynamic_cast<vosk::vid::TVideoFilter*>(element);
        if (!filter) continue;
        auto panel = std::find_if(panels.begin(), panels.end(),
                                  [&](const auto& candidate) { return candidate->name() == filter->name; });
        if (panel == panels.end()) continue;
        // The same filter can be in the chain twice, and its header and buttons would then share
        // IDs. The row number keeps them apart; it counts drawn rows, so skipped elements use up
        // none.
        ImGui::PushID(row);
        if (ImGui::CollapsingHeader(filter->name.c_str())) {
            (*panel)->exec_ui(filter->filter.get());
            // ImGui needs a plain bool to write to; the filter is changed only when the box is
            // clicked, which also keeps the log to real changes.
            bool enabled = filter->enabled;
            if (ImGui::Checkbox("Enable", &enabled)) {
                filter->enabled = enabled;
                utils::app_logger()->info("Filter {} State Enabled {}", (*panel)->name(), enabled);
            }
            if (ImGui::Button("Remove Filter", ImVec2(130, row_height))) removal = element;
        }
        ImGui::PopID();
        ++row;
    }
    // Only now: the snapshot above must not outlive an element it holds.
    if (removal) service.remove_filter(removal);
    return removal;
}

LoadPresetUI::LoadPresetUI(PresetsAccess presets) : IPopUp("Load Presets", true), presets_(std::move(presets)) {}

void LoadPresetUI::exec_code() {
    // Fetched anew each frame. When null, the buttons that need the presets do nothing, though
    // Load still closes the popup.
    auto* presets = presets_ ? presets_() : nullptr;
    // Once per opening: an empty folder is not listed again every frame.
    if (!listed_ && presets) {
        listed_ = true;
        auto list = presets->list_presets();
        names_ = std::move(list.names);
        // An index into names_, so it is taken from the same listing.
        default_index_ = list.default_index;
        has_default_ = list.has_default;
        selected_ = 0;
    }
    if (names_.empty()) {
        ImGui::TextUnformatted("No Preset Available");
        if (ImGui::Button("OK", ImVec2(40, row_height))) close_popup();
        return;
    }
    // Keeps names_[selected_] valid below; the empty list has already returned.
    if (selected_ >= names_.size()) selected_ = 0;
    if (ImGui::BeginListBox("Presets")) {
        for (std::uint32_t i = 0; i < names_.size(); ++i) {
            // Two file names with the same stem would otherwise share an ID, and ImGui could not
            // tell the rows apart.
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(utils::file_stem(names_[i]).c_str(), i == selected_)) selected_ = i;
            ImGui::PopID();
        }
        ImGui::EndListBox();
    }
    // With three names, -1 and 3 both show no line. The sign is tested before the cast, as -1
    // would turn into a huge size_t.
    if (has_default_ && default_index_ >= 0 && static_cast<std::size_t>(default_index_) < names_.size())
        ImGui::Text("Current Default -> %s", names_[static_cast<std::size_t>(default_index_)].c_str());
    const auto& chosen = names_[selected_];
    auto log = utils::app_logger();
    // The default is set by position in the list, while loading and removing go by name.
    if (ImGui::Button(("Make Default " + chosen).c_str()) && presets) presets->set_default_preset(selected_);
    if (ImGui::Button("Load", ImVec2(60, row_height))) {
        if (presets) {
            try {
                presets->apply_preset(chosen);
            } catch (const std::exception& error) {
                // Chains changed by earlier records stay; the rest of the preset is skipped.
                log->error("Error in Loading Preset {} {}", chosen, error.what());
            }
        }
        // A failed load closes the popup too; the log holds the cause.
        close_popup();
        return;
    }
    ImGui::SameLine();
    if (ImGui::Button("Close", ImVec2(80, row_height))) {
        close_popup();
        return;
    }
    ImGui::SameLine();
    if (ImGui::Button(("Remove " + chosen).c_str()) && presets) presets->remove_preset(chosen);
}

SavePresetUI::SavePresetUI(PresetsAccess presets) : IPopUp("Save Preset", true), presets_(std::move(presets)) {}

void SavePresetUI::exec_code() {
    ImGui::InputText("Preset Name", name_.data(), name_.size());
    // Ends at the first null character. name_ starts zeroed, so a new popup has an empty name, and
    // the array has room for 299 characters and the terminator.
    const std::string_view name(name_.data());
    if (ImGui::Button("OK", ImVec2(40, row_height))) {
        // The popup stays open for a name the store can keep: an empty one would be saved as
        // ".json", one with a separator not at all.
        if (name.empty()) {
            ImGui::OpenPopup(empty_name_warning);
        } else if (!utils::is_plain_file_name(name)) {
            refusal_ = "A preset name cannot hold \"/\" or \"\\\". Preset not saved";
            ImGui::OpenPopup(not_saved_warning);
        } else if (auto* presets = presets_ ? presets_() : nullptr) {
            const auto result = presets->save_preset(name);
            if (result.ok) {
                close_popup();
                return;
            }
            // A failed save leaves the popup open with the typed name in place, so the user can
            // change it and press OK again.
            utils::app_logger()->error("Error in Saving Preset {}", result.message);
            refusal_ = result.message.empty() ? std::string("Preset not saved") : "Preset not saved: " + result.message;
            ImGui::OpenPopup(not_saved_warning);
        } else {
            close_popup();
            return;
        }
    }
    ImGui::SameLine();
    // Includes a warning opened by OK in this same frame, so Escape does not close this popup
    // while one is up. Cancel is not held back by it.
    const bool warning_open = ImGui::IsPopupOpen(empty_name_warning) || ImGui::IsPopupOpen(not_saved_warning);
    if (ImGui::Button("Cancel", ImVec2(60, row_height)) ||
        (!warning_open && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))) {
        close_popup();
        return;
    }
    // EndPopup may be called only when the begin call returned true. CloseCurrentPopup here ends
    // the warning alone, and the name can then be corrected.
    if (::velmar::ui::begin_centred_modal(empty_name_warning, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted("Preset name cannot be empty. Preset not saved");
        if (ImGui::Button("OK", ImVec2(40, row_height))) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    if (::velmar::ui::begin_centred_modal(not_saved_warning, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted(refusal_.c_str());
        if (ImGui::Button("OK", ImVec2(40, row_height))) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
}

}  // namespace velmar::ui
