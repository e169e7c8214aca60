/*
 * Draws the bodies of the open, save, import and export dialogs and turns their buttons into
 * back-end calls. Each run first takes over a path that the file browser has delivered into
 * `chosen`, then draws the fields and buttons. Open and Save check the text: a rejected one opens
 * a warning modal, which the following runs keep drawing, while an accepted one closes the dialog
 * and then goes to the back end. The two saving dialogs enter through SaveTargetPopup::exec_code,
 * which fills the folder field once before their first run.
 */
#include "ui/popups/workspace_popups.hpp"
#include "ui/layer/centred_popup.hpp"

#include "app/backend/app_backend.hpp"
#include "ui/layer/app_service.hpp"
#include "ui/popups/file_select_builder.hpp"
#include "utils/files/path_checks.hpp"
#include "utils/files/path_names.hpp"

#include <imgui.h>

#include <filesystem>
#include <functional>

namespace velmar::ui {

namespace {

// CloseCurrentPopup acts on the innermost popup being drawn, so this belongs between a successful
// begin and its EndPopup. Called from the dialog's own body, the OK button would close the dialog
// instead of the warning.
void spaced_ok(const char* text) {
    ImGui::Spacing();
    ImGui::TextUnformatted(text);
    ImGui::Spacing();
    if (ImGui::Button("OK")) ImGui::CloseCurrentPopup();
    ImGui::Spacing();
}

// The two warnings of the opening dialogs (the same texts for workspaces and sub-groups).
void draw_open_warnings(const std::string& warning) {
    // The title doubles as the popup's id and has to equal the string that check_open_path gives
    // to OpenPopup. EndPopup is called only when the begin returned true.
    if (::velmar::ui::begin_centred_modal("Path Empty Warning", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        spaced_ok("Workspace Path not given. Workspace not loaded.");
        ImGui::EndPopup();
    }
    if (::velmar::ui::begin_centred_modal("File Verify Warning", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        const std::string text = warning + ". Workspace not loaded.";
        spaced_ok(text.c_str());
        ImGui::EndPopup();
    }
}

// Checks the typed path; true when it may be opened. Opens the matching warning otherwise.
bool check_open_path(const std::string& text, const char* extension, std::string& warning) {
    // Drops the message of an earlier attempt, so the text belongs to the latest press of Open.
    warning.clear();
    if (text.empty()) {
        ImGui::OpenPopup("Path Empty Warning");
        return false;
    }
    auto verdict = utils::verify_file_name(text, {extension});
    if (verdict.ok) return true;
    // The modal is drawn again in later frames, when `verdict` is gone, so the message moves into
    // the caller's longer-lived string.
    warning = std::move(verdict.message);
    ImGui::OpenPopup("File Verify Warning");
    return false;
}

// Checks the name and the folder of the saving dialogs; opens the matching warning.
bool check_save_target(const std::string& folder, const std::string& name) {
    // The name is tested first and each failure returns, so one press opens at most one warning.
    // With an empty name and an unwritable folder, only the name is reported.
    if (name.empty()) {
        ImGui::OpenPopup("Name Empty Warning");
        return false;
    }
    if (!utils::check_write_access(folder)) {
        ImGui::OpenPopup("No Write Permission Warning");
        return false;
    }
    return true;
}

// OpenPopup only marks a popup as open; it appears where its begin is reached. This therefore has
// to run in every frame of the dialog, in the same ID scope as check_save_target.
void draw_save_warnings() {
    if (::velmar::ui::begin_centred_modal("Name Empty Warning", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        spaced_ok("Workspace Name is empty. Aborting Save");
        ImGui::EndPopup();
    }
    if (::velmar::ui::begin_centred_modal("No Write Permission Warning", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        spaced_ok("Save Folder does not have write permission. Aborting Save");
        ImGui::EndPopup();
    }
}

// `size` is the whole buffer including the terminator, and InputText edits `data` in place. The
// 500-pixel width ends with the matching pop, so later fields keep their own.
void path_input(const char* label, char* data, std::size_t size, ImGuiInputTextFlags flags = 0) {
    ImGui::Spacing();
    ImGui::PushItemWidth(500);
    ImGui::InputText(label, data, size, flags);
    ImGui::PopItemWidth();
    ImGui::Spacing();
}

// Folder, name and the two buttons of the saving dialogs; the chosen target, or nothing.
template <class Folder, class Name>
std::optional<std::string> save_form(Folder& folder, Name& name) {
    // Read-only, so the folder changes only through exec_code's first fill or a choice made in the
    // browser.
    path_input(" Save in Folder", folder.data(), folder.size(), ImGuiInputTextFlags_ReadOnly);
    ImGui::InputText(" Workspace Name", name.data(), name.size());
    ImGui::Spacing();
    std::optional<std::string> target;
    // The check runs only in the frame of the press. Evaluated in every frame, it would keep
    // reopening its warning.
    if (ImGui::Button("Save") && check_save_target(folder.str(), name.str()))
        target = join_folder(folder.str(), name.str());
    draw_save_warnings();
    return target;
}

vosk::ui::FileSelectCreateInfo request(std::string title, bool pick_file, std::optional<std::string> initial,
                                       std::vector<std::string> filters, std::int32_t kind) {
    return {std::move(title), pick_file, std::move(initial), std::move(filters), kind};
}

// The chosen path, for the dialogs that go through the file-select builder.
std::function<void(std::string)> path_into(const UIEvent<std::string>& choice) {
    // The callback captures what share() returns, not a reference to the dialog's member. It is
    // mutable because deliver is called on that captured handle.
    return [choice = choice.share()](std::string path) mutable { choice.deliver(std::move(path)); };
}

}  // namespace

std::string join_folder(const std::string& folder, const std::string& name) {
    return utils::with_separator(folder) + name;
}

void LoadWorkspacePopup::run() {
    // Taken before the field is drawn, so the chosen path replaces any typed text and shows in
    // this same frame.
    if (auto taken = chosen.take()) path = *taken;
    if (ImGui::Button("Choose 3D Template")) {
        _convert::FileSelectBuilder{app_service,
                                    request("Open Workspace", true, app_service->default_dir().string(), {".wbkt"}, 6),
                                    path_into(chosen)}
            .open_file_explorer();
    }
    path_input(" Workspace", path.data(), path.size());
    if (ImGui::Button("Open")) {
        // A copy of the field, so the back-end call does not read the popup's buffer after
        // close_popup.
        const std::string text = path.str();
        if (check_open_path(text, ".wbkt", warning)) {
            close_popup();
            app_service->backend().load_workspace_(text);
            return;
        }
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) close_popup();
    draw_open_warnings(warning);
}

void SaveTargetPopup::exec_code() {
    // Without the flag every frame would put the starting folder back over the user's choice. The
    // fill happens here and not in the constructor, where a virtual call would not reach a derived
    // initial_folder.
    if (!folder_initialised) {
        folder = initial_folder();
        folder_initialised = true;
    }
    run();
}

std::string SaveTargetPopup::initial_folder() { return app_service->default_dir().string(); }

std::string SaveWorkspacePopup::initial_folder() {
    // "<folder>/<root>/tool_ui" while a workspace is open.
    const auto ui_dir = app_service->workspace_ui_dir();
    // For "/w/scenes/demo/tool_ui" the first parent is "/w/scenes/demo" and the second,
    // "/w/scenes", is returned. A relative "demo/tool_ui" has no second parent and falls back to
    // the default folder.
    if (ui_dir && ui_dir->parent_path().has_parent_path()) return ui_dir->parent_path().parent_path().string();
    return SaveTargetPopup::initial_folder();
}

void SaveWorkspacePopup::run() {
    if (auto taken = chosen.take()) folder = utils::with_separator(std::move(*taken));
    if (ImGui::Button("Choose Location")) {
        _convert::FileSelectBuilder{app_service, request("Save Destination Directory", false, folder.str(), {}, 6),
                                    path_into(chosen)}
            .open_file_explorer();
    }
    // save_form yields a target only in the frame where Save was pressed and both checks passed;
    // in the others the dialog goes on to draw Cancel.
    if (auto target = save_form(folder, name)) {
        close_popup();
        app_service->backend().save_worskpace(*target);
        return;
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) close_popup();
}

void ImportSubGroupPopUp::run() {
    if (auto taken = chosen.take()) path = *taken;
    if (ImGui::Button("Import SubGroup"))
        app_service->select_file(request("Choose File", true, std::nullopt, {"sub_grp"}, 9), deliver_path(chosen));
    path_input("SubGroup", path.data(), path.size());
    if (ImGui::Button("Open")) {
        const std::string text = path.str();
        if (check_open_path(text, ".sub_grp", warning)) {
            close_popup();
            app_service->backend().import_obj_sub_group(std::filesystem::path(text));
            return;
        }
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) close_popup();
    draw_open_warnings(warning);
}

void ExportSubGroupPopUp::run() {
    // Stored as delivered; join_folder adds the separator when the target is put together.
    if (auto taken = chosen.take()) folder = *taken;
    if (ImGui::Button("Choose Location"))
        app_service->select_file(request("Choose Location", false, std::nullopt, {"sub_grp"}, 6), deliver_path(chosen));
    if (auto target = save_form(folder, name)) {
        close_popup();
        app_service->backend().export_selected_obj_sub_group(std::filesystem::path(*target));
        return;
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) close_popup();
}

}  // namespace velmar::ui
