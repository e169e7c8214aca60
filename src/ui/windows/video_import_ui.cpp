/*
 * Gives the selected object a media source in one of two ways, set by the import type. Type 0
 * pushes a popup that makes a source and polls a pending event for the result; type 1 opens a list
 * of existing sources and applies the clicked one. Both end in apply_source, with the target read
 * from the selection in the frame that applies it.
 */
#include "ui/windows/video_import_ui.hpp"

#include "ui/layer/app_service.hpp"
#include "ui/layer/task_interfaces.hpp"
#include "utils/logging/app_logger.hpp"

#include <imgui.h>
#include <spdlog/spdlog.h>

namespace velmar::ui {

namespace {

constexpr const char* import_sources_popup = "I SourcesPop";

// Null when no live object is selected. A non-null result keeps the object alive while the caller
// holds it.
std::shared_ptr<engine::IGameObject> import_target(vosk::IAppService& service) {
    return service.action_tasks()->selection()->selected_object().lock();
}

void apply_source(vosk::IAppService& service, const std::shared_ptr<engine::IGameObject>& target,
           const vosk::MSourceType& source) {
    service.action_tasks()->creation()->add_3d_surface(target, source);
}

}  // namespace

VideoImportUI::VideoImportUI(std::optional<MediaCreationAccess> access) : access_(access) {}

// The access given to the constructor wins; otherwise it is looked up at each call. The table may
// be null, which draw_sources_popup tests for.
const vosk::SourceTable* VideoImportUI::source_table(vosk::IAppService& service) const {
    return (access_ ? *access_ : media_creation_access(service)).source_table;
}

void VideoImportUI::draw(const std::shared_ptr<vosk::IAppService>& service, PopupContext& popups) {
    const auto count = static_cast<std::int32_t>(import_types_.size());
    // The range test must come first, because the preview text indexes the vector.
    if (import_type_ >= 0 && import_type_ < count &&
        ImGui::BeginCombo("Import Type", import_types_[static_cast<std::size_t>(import_type_)].c_str())) {
        for (std::int32_t i = 0; i < count; ++i)
            if (ImGui::Selectable(import_types_[static_cast<std::size_t>(i)].c_str(), i == import_type_)) import_type_ = i;
        ImGui::EndCombo();
    }

    if (!import_target(*service)) {
        ImGui::TextUnformatted("Select Object to Import");
    } else if (ImGui::Button("Import", ImVec2(60, 26))) {
        if (import_type_ == 1) {
            ImGui::OpenPopup(import_sources_popup);
            utils::app_logger()->info("Opening Import Sources PopUp");
        } else if (import_type_ == 0) {
            // The event must be in place before the popup gets its copy: poll_pending takes from
            // this one what is delivered through the other.
            pending_.emplace();
            popups.push_popup(std::make_unique<SourcesSelect>(popups, std::make_unique<SourceEvent>(*pending_), access_));
        }
    }

    // The selection may have changed with the click.
    const auto target = import_target(*service);
    // Returning here leaves a finished creation in pending_, where it waits until an object is
    // selected while the type is 0.
    if (!target) return;
    if (import_type_ == 1) draw_sources_popup(*service, target);
    else if (import_type_ == 0) poll_pending(*service, target);
}

void VideoImportUI::poll_pending(vosk::IAppService& service, const std::shared_ptr<engine::IGameObject>& target) {
    if (!pending_) return;
    // Taken under the lock the creation's completion writes with.
    auto value = pending_->take();
    if (!value) return;
    utils::app_logger()->info("SRC Job Complete");
    // The result is already in `value`, so the event can go; later frames then have nothing to
    // poll, and the source is applied once.
    pending_.reset();
    apply_source(service, target, std::get<1>(*value));
}

void VideoImportUI::draw_sources_popup(vosk::IAppService& service, const std::shared_ptr<engine::IGameObject>& target) {
    if (!ImGui::BeginPopup(import_sources_popup)) return;
    if (const auto* table = source_table(service)) {
        std::size_t index = 0;
        bool done = false;
        for (const auto& group : table->group_names()) {
            for (const auto& entry : table->entries(group)) {
                // Names may repeat, within a group and across groups.
                const std::string label = entry.name + "##" + std::to_string(index++);
                if (!done && ImGui::Selectable(label.c_str())) {
                    apply_source(service, target, entry);
                    ImGui::CloseCurrentPopup();
                    // Stops further entries from being drawn or clicked in this frame, while the
                    // loops still run out and reach EndPopup.
                    done = true;
                }
            }
        }
    }
    ImGui::EndPopup();
}

}  // namespace velmar::ui
