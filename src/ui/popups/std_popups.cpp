/*
 * Draws the small dialogs, each rebuilding its whole content from its members every frame and
 * ending through close_popup. The notification and input boxes ask for the close first and then
 * pass the user's answer to a callback, which may be empty. The texture and source editors have no
 * final result: they apply changes to the edited object while they are open, so closing them
 * neither commits nor reverts anything.
 */
#include "ui/popups/std_popups.hpp"

#include "backend/core/texture_handles.hpp"
#include "ui/layer/plain_text.hpp"
#include "utils/logging/app_logger.hpp"

#include <fmt/format.h>
#include <imgui.h>

namespace velmar::ui {

namespace {

// Read once, while the popup's title is being built. Without a reader or a record the name is
// empty and the title ends after "Edit Source ".
std::string source_name(const MediaSourceEntry& entry) {
    const auto record = entry.read_source ? entry.read_source() : std::nullopt;
    return record ? record->name : std::string();
}

// One text property: its field and "Del" while it holds a text, else its key and "+".
void edit_text_property(const std::string& key, vosk::property::Text& text) {
    // Every property draws buttons with the same labels "Del" and "+"; the key on the ID stack
    // keeps their clicks apart.
    ImGui::PushID(key.c_str());
    if (text.value) {
        // The buffer lives for one frame and is refilled from the property, so the property itself
        // holds the text between frames.
        im::InputTextBuf<200> buffer(*text.value);
        if (ImGui::InputText(key.c_str(), buffer.data(), buffer.size())) text.value = buffer.str();
        ImGui::SameLine();
        if (ImGui::Button("Del")) text.value.reset();
    } else {
        plain_text(key);
        ImGui::SameLine();
        // An empty string still counts as a value, so the next frame shows the edit field; "Del"
        // returns to having no value.
        if (ImGui::Button("+")) text.value = std::string();
    }
    ImGui::PopID();
}

}  // namespace

namespace std_popups {

void InfoPopUp::exec_code() {
    plain_text(message_);
    if (ImGui::Button("OK")) close_popup();
}

}  // namespace std_popups

std::unique_ptr<IPopUp> make_info_popup(std::string_view message, int level) {
    const char* name = level == 0 ? "info" : level == 1 ? "warn" : "error";
    return std::make_unique<std_popups::InfoPopUp>(name, message);
}

// The base is initialised before the members, so info.title is read before info is moved into
// info_.
NotificationBox::NotificationBox(NotificationInfo info, std::function<void(bool)> on_answer)
    : IPopUp(info.title, true), info_(std::move(info)), on_answer_(std::move(on_answer)) {}

void NotificationBox::exec_code() {
    plain_text(info_.message);
    if (ImGui::Button(info_.first_button.c_str())) {
        close_popup();
        if (on_answer_) on_answer_(true);
        return;
    }
    if (info_.second_button) {
        ImGui::SameLine(0.0f, 10.0f);
        if (ImGui::Button(info_.second_button->c_str())) {
            close_popup();
            if (on_answer_) on_answer_(false);
        }
    }
}

// texts_ takes its size from info_, as info has already been moved from by then. This needs info_
// to stay declared before texts_ in the class.
InputBoxPopUp::InputBoxPopUp(InputBoxInfo info, std::function<void(std::vector<std::string>)> on_result)
    : IPopUp(info.title, true), info_(std::move(info)), texts_(info_.fields.size()), on_result_(std::move(on_result)) {}

void InputBoxPopUp::exec_code() {
    for (std::size_t i = 0; i < info_.fields.size(); ++i) {
        const ImGuiInputTextFlags flags = info_.fields[i].kind == 1 ? ImGuiInputTextFlags_Password : 0;
        ImGui::InputText(info_.fields[i].label.c_str(), texts_[i].data(), texts_[i].size(), flags);
    }
    if (ImGui::Button(info_.ok_label.c_str())) {
        std::vector<std::string> result;
        result.reserve(texts_.size());
        // One string per field in field order, empty ones included, so the receiver can match
        // answers to fields by index.
        for (const auto& text : texts_) result.push_back(text.str());
        close_popup();
        if (on_result_) on_result_(std::move(result));
        return;
    }
    if (info_.cancel_label) {
        ImGui::SameLine();
        if (ImGui::Button(info_.cancel_label->c_str())) {
            close_popup();
            // Cancelling is reported as an empty list. Confirming a box that has fields gives at
            // least one entry, even if its text is empty.
            if (on_result_) on_result_({});
        }
    }
}

EditTexturePopUp::EditTexturePopUp(std::shared_ptr<backend::ITextureWrapper> texture)
    : IPopUp("Edit Texture", true), texture_(std::move(texture)) {}

void EditTexturePopUp::exec_code() {
    if (texture_) {
        // Refilled each frame so that a rename made elsewhere shows up here; an edit is passed on
        // in the frame it happens.
        buffer_ = texture_->name();
        if (ImGui::InputText("Texture ", buffer_.data(), buffer_.size())) texture_->rename(buffer_.view());
    }
    if (ImGui::Button("Done")) close_popup();
}

// source_name reads entry while the base is initialised, before entry is moved into entry_.
EditMSourcePopUp::EditMSourcePopUp(MediaSourceEntry entry)
    : IPopUp(fmt::format("Edit Source {}", source_name(entry)), true), entry_(std::move(entry)) {}

void EditMSourcePopUp::exec_code() {
    auto record = entry_.read_source ? entry_.read_source() : std::nullopt;
    if (!record) {
        // Deleted or rebuilt elsewhere while the editor was open: nothing left to edit.
        utils::app_logger()->warn("Edited Source Gone");
        close_popup();
        return;
    }
    // Properties that are not text get no field, but stay in the record and go back with it
    // unchanged.
    for (auto& [key, value] : record->properties)
        if (auto* text = std::get_if<vosk::property::Text>(&value)) edit_text_property(key, *text);
    // Comes before the "Close" button, so an edit made in the closing frame is written as well.
    if (entry_.write_source) entry_.write_source(*record);
    if (ImGui::Button("Close")) close_popup();
}

}  // namespace velmar::ui
