/*
 * Turns a question asked on a worker thread into a modal popup and a wait. An ask call creates a
 * promise, keeps its future, moves the promise into a popup pushed on the queue and then sleeps on
 * the future. The UI thread draws that popup frame by frame until a button answers, which fulfils
 * the promise and wakes the asker. A popup destroyed without an answer destroys its promise too,
 * and the asker wakes with an exception instead.
 */
#include "ui/popups/source_creator_query.hpp"
#include "ui/layer/centred_popup.hpp"

#include "ui/layer/app_service.hpp"

#include <imgui.h>

namespace velmar::ui {

namespace {
constexpr float button_height = 26.0f;
}

template <class T>
T SourceCreatorImQuery::wait_for_answer(std::future<T>& future) {
    try {
        return future.get();
    } catch (const std::future_error&) {
        // Set before the exception leaves, so that whoever handles it can already rely on
        // abandoned().
        abandoned_ = true;
        throw;
    }
}

std::optional<std::string> SourceCreatorImQuery::ask_file() {
    std::promise<std::optional<std::string>> answer;
    // Taken before the promise moves into the popup; after the move the local promise has no
    // shared state to get a future from.
    auto future = answer.get_future();
    popups_->push_popup(std::make_unique<FileSelectPopUp>(std::move(answer)));
    return wait_for_answer(future);
}

std::optional<std::size_t> SourceCreatorImQuery::ask_choice(const std::vector<std::string>& choices) {
    std::promise<std::optional<std::size_t>> answer;
    auto future = answer.get_future();
    popups_->push_popup(std::make_unique<SelectPopUp>(choices, std::move(answer)));
    return wait_for_answer(future);
}

FileSelectPopUp::FileSelectPopUp(std::promise<std::optional<std::string>> answer)
    : IPopUp("File Selection PopUp", true), answer_(std::move(answer)) {}

void FileSelectPopUp::answer(std::optional<std::string> value) {
    close_popup();
    // A promise takes one value and throws on a second, so only the first answer counts.
    if (answered_) return;
    answered_ = true;
    answer_.set_value(std::move(value));
}

void FileSelectPopUp::exec_code() {
    if (ImGui::Button("Choose File", ImVec2(160.0f, button_height)) && app_service) {
        vosk::ui::FileSelectCreateInfo request;
        request.title = "Choose Color File";
        request.pick_file = true;
        request.initial_folder = app_service->default_dir().string();
        // The file sources read videos: their type is the one shown first.
        request.kind = 8;
        // The dialog can outlast the popup, so its callback captures neither this nor an owning
        // pointer. Locking the weak pointer keeps the buffer alive just for the write.
        std::weak_ptr<Chosen> target = chosen_;
        app_service->select_file(request, [target](vosk::ui::FileRetInfo&& result) {
            const auto chosen = target.lock();
            if (!chosen || !result.ok) return;
            std::lock_guard lock(chosen->mutex);
            chosen->path.set(result.path);
        });
    }
    ImGui::Separator();
    std::string path;
    {
        // One lock covers both the drawing and the copy, so "Import" uses the text shown in this
        // frame. It is released before the buttons run.
        std::lock_guard lock(chosen_->mutex);
        ImGui::InputText("Selected File", chosen_->path.data(), chosen_->path.size(), ImGuiInputTextFlags_ReadOnly);
        path = chosen_->path.str();
    }
    if (ImGui::Button("Import", ImVec2(80.0f, button_height))) {
        if (path.empty()) ImGui::OpenPopup("Filename Empty Warning");
        else answer(path);
    }
    ImGui::SameLine();
    if (ImGui::Button("Close", ImVec2(80.0f, button_height))) answer(std::nullopt);
    // Begun every frame at the same ID level as the OpenPopup above, since Dear ImGui derives a
    // popup's identity from that level.
    if (::velmar::ui::begin_centred_modal("Filename Empty Warning", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::Separator();
        ImGui::TextUnformatted("Color File cannot be empty. Nothing imported.");
        ImGui::Separator();
        if (ImGui::Button("OK", ImVec2(40.0f, button_height))) ImGui::CloseCurrentPopup();
        ImGui::Separator();
        ImGui::EndPopup();
    }
}

SelectPopUp::SelectPopUp(std::vector<std::string> options, std::promise<std::optional<std::size_t>> answer)
    : IPopUp("Selection PopUp", true), options_(std::move(options)), answer_(std::move(answer)) {}

void SelectPopUp::answer(std::optional<std::size_t> value) {
    close_popup();
    if (answered_) return;
    answered_ = true;
    answer_.set_value(value);
}

void SelectPopUp::exec_code() {
    for (std::size_t i = 0; i < options_.size(); ++i) {
        // Shown as the option's text; the index keeps equal texts apart.
        const std::string label = options_[i] + "##" + std::to_string(i);
        if (ImGui::Selectable(label.c_str())) {
            answer(i);
            // The question is settled, so the remaining options and "Close" are skipped for this
            // frame.
            return;
        }
    }
    if (ImGui::Button("Close", ImVec2(60.0f, button_height))) answer(std::nullopt);
}

}  // namespace velmar::ui
