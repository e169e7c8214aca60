#include "ui/panels/pipe_panel.hpp"

#include "backend/system/pipe_filter.hpp"
#include "backend/system/transform_pipe.hpp"
#include "capture/recording/record_filter.hpp"
#include "engine/components/pipe_component.hpp"
#include "ui/popups/popup.hpp"
#include "ui/popups/streamer_popup.hpp"

#include <imgui.h>

namespace velmar::ui {
namespace {

constexpr const char* filters_list = "Pipe Filters List";

// A recording that leaves its pipe is stopped, so that what it wrote is finished.
void delete_filter(backend::TransformPipe& pipe, const backend::Filter* filter) {
    const auto removed = pipe.remove_filter(filter);
    if (auto* recorder = dynamic_cast<vosk::RecordFilter*>(removed.get()))
        if (const auto streamer = recorder->streamer(); streamer && !streamer->is_stopped()) streamer->stop();
}

}  // namespace

Pipe::Pipe(PopupContextFn popup_context_fn, PopupMaker window_size_popup)
    : popup_context_fn(std::move(popup_context_fn)), window_size_popup(std::move(window_size_popup)) {
    Load_PipeUI_Filters(filter_uis);
}

void Pipe::render(const std::shared_ptr<engine::PipeComponent>& component) {
    if (!component) return;
    backend::TransformPipe& pipe = component->pipe();

    // The filter whose button was pressed, not the first of its name: every recorder has the same.
    const backend::Filter* to_delete = nullptr;
    for (backend::Filter* filter : pipe.filters()) {
        auto* pipe_filter = dynamic_cast<backend::IPipeFilter*>(filter);
        if (!pipe_filter) continue;
        const std::string& name = pipe_filter->name;
        ImGui::PushID(filter);
        ImGui::TextUnformatted(name.c_str(), name.c_str() + name.size());
        ImGui::SameLine();
        if (ImGui::Button("Delete Filter", ImVec2(130, 26))) to_delete = filter;
        if (const auto panel = filter_uis.find(name); panel != filter_uis.end()) panel->second(pipe_filter);
        ImGui::PopID();
    }
    // After the list: the snapshot above must not outlive the filter it names.
    if (to_delete) delete_filter(pipe, to_delete);

    ImGui::Spacing();
    if (ImGui::Button("Add Record Filter", ImVec2(160, 26))) ImGui::OpenPopup(filters_list);
    if (ImGui::BeginPopup(filters_list)) {
        if (ImGui::Selectable("File")) push(std::make_unique<CreateStreamerPopUp>(false));
        if (ImGui::Selectable("External Window") && window_size_popup) push(window_size_popup());
        ImGui::EndPopup();
    }
}

void Pipe::push(std::unique_ptr<IPopUp> popup) {
    if (!popup) return;
    if (PopupContext* popups = popup_context_fn ? popup_context_fn() : nullptr) popups->push_popup(std::move(popup));
}

}  // namespace velmar::ui
