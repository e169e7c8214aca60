/*
 * Draws the list of saved camera points and starts eased moves to them. A move is only created
 * here: start_move puts an Interpolator into the slot that the block's creator passed in, and
 * whoever owns that slot steps it. Drawing is immediate mode, so the dialogs span many frames: a
 * button opens a popup, later frames draw it, and message_ and the path buffers carry the state
 * between them. Paths picked in the file dialog come back through chosen_load_ and chosen_folder_,
 * which are polled at the start of the load and save methods.
 */
#include "ui/camera_move/cam_jump_block.hpp"
#include "ui/layer/centred_popup.hpp"

#include "ui/layer/app_service.hpp"
#include "utils/logging/app_logger.hpp"
#include "ui/popups/workspace_popups.hpp"
#include "utils/files/path_checks.hpp"

#include <fmt/format.h>
#include <imgui.h>

#include <array>

namespace velmar::cam_wid {

namespace fs = std::filesystem;

namespace {

constexpr std::array<int, 6> duration_choices_ms{150, 500, 750, 1000, 1500, 2000};
constexpr char separator = static_cast<char>(fs::path::preferred_separator);

// Must be called on every frame and at the same ImGui id level as the OpenPopup for `id`, or the
// popup never appears. Returns true on the frames in which it is drawn.
bool warning_popup(const char* id, const std::string& text) {
    bool shown = false;
    if (::velmar::ui::begin_centred_modal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        shown = true;
        ImGui::TextUnformatted(text.c_str());
        if (ImGui::Button("OK", ImVec2(40, 0))) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    return shown;
}

}  // namespace

void SlideDuration::draw() {
    // The duration is kept in microseconds and shown in milliseconds: the default 1,500,000 reads
    // "1500ms".
    const std::string preview = custom ? std::string("Custom") : fmt::format("{}ms", duration_us / 1000);
    if (ImGui::BeginCombo("Slide Duration", preview.c_str())) {
        for (int ms : duration_choices_ms) {
            const std::string label = fmt::format("{}ms", ms);
            // With "Custom" on, no preset is marked, even when the typed value equals one of them.
            if (ImGui::Selectable(label.c_str(), !custom && duration_us == ms * 1000LL)) {
                duration_us = ms * 1000LL;
                custom = false;
            }
        }
        // Only the mode changes; the duration stays as the starting value of the input field
        // below.
        if (ImGui::Selectable("Custom", custom)) custom = true;
        ImGui::EndCombo();
    }
    if (custom) {
        int ms = static_cast<int>(duration_us / 1000);
        // Zero or a negative entry is dropped and the last valid duration stays, so this field
        // cannot produce a move without length.
        if (ImGui::InputInt("Custom Duration (ms)", &ms, 1, 100) && ms > 0) duration_us = ms * 1000LL;
    }
}

// move_slot_ is a reference to the caller's pointer, so that pointer must outlive this block.
JumpPosBlock::JumpPosBlock(std::unique_ptr<Interpolator>& move_slot, NanoClock clock)
    : move_slot_(move_slot), easing_table_(make_easing_table()), clock_(std::move(clock)) {}

std::vector<std::string> JumpPosBlock::point_names() const {
    std::vector<std::string> names;
    names.reserve(points_.size());
    for (const auto& point : points_) names.push_back(point.name);
    return names;
}

// Does not check `index`; both callers compare it with points_.size() first.
void JumpPosBlock::start_move(std::uint64_t index) {
    const auto start = read_pose(camera_);
    if (!start) return;  // a camera without a transform cannot be moved
    // The start is the camera's pose at this moment, so a jump asked for during another one
    // replaces it and goes on from where the camera is. Style and duration are fixed here;
    // changing them later affects the next move only.
    move_slot_ = std::make_unique<Interpolator>(easing_at(easing_table_, selected_style_), *start, points_[index].pose,
                                                slide_duration_.duration_us, clock_);
}

void JumpPosBlock::jump_to_point(std::uint64_t index) {
    if (!camera_ || index >= points_.size()) return;
    start_move(index);
}

void JumpPosBlock::go_to_point(std::uint64_t index) {
    if (index >= points_.size()) return;
    // Set before the camera is looked at, so the row lights up even when there is no camera to
    // move.
    highlighted_point_ = static_cast<std::int8_t>(index);
    if (camera_) start_move(index);
}

void JumpPosBlock::add_current_point() {
    const auto pose = read_pose(camera_);
    // Without a camera or its transform nothing is added and the typed name stays in the buffer.
    if (!pose) return;
    points_.push_back({*pose, name_buffer.str()});
    name_buffer.set("");
}

// Where the file dialogs open: the workspace's UI folder if there is one, else the service's
// default folder. Without a service there is no suggestion.
std::optional<std::string> JumpPosBlock::dialog_folder() const {
    if (!app_service_) return std::nullopt;
    if (auto ui_dir = app_service_->workspace_ui_dir()) return ui_dir->string();
    return app_service_->default_dir().string();
}

// The text goes into message_ because the popup is drawn on later frames, when the caller's string
// is gone. Call it inside the window that also draws the matching warning_popup.
void JumpPosBlock::warning(const char* id, const std::string& text) {
    message_ = text;
    ImGui::OpenPopup(id);
}

// read_points reports trouble by throwing, possibly after some points have already been stored.
// The exception ends here, so it cannot unwind through a half-drawn ImGui frame.
void JumpPosBlock::read_chosen_file(const std::string& path) {
    try {
        read_points(path);
    } catch (const std::exception& e) {
        utils::app_logger()->error("Camera Points not read from {} {}", path, e.what());
        message_ = e.what();
        ImGui::OpenPopup("File Read Warning");
    }
}

void JumpPosBlock::load_data_from_file() {
    // The file dialog answers at some later time; its path is picked up here and shown in the
    // read-only field.
    if (auto chosen = chosen_load_.take()) load_path_buffer.set(*chosen);
    if (ImGui::Button("Load from file", ImVec2(130, 0))) ImGui::OpenPopup("Load Camera Points");
    // Read outside the dialog, so that its failure can open a warning of its own.
    std::optional<std::string> accepted;
    if (::velmar::ui::begin_centred_modal("Load Camera Points", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        // The button is drawn either way; without an app service a click does nothing.
        if (ImGui::Button("Choose File", ImVec2(130, 0)) && app_service_) {
            vosk::ui::FileSelectCreateInfo request;
            request.title = "Choose Camera Positions File";
            request.pick_file = true;
            request.initial_folder = dialog_folder();
            request.filters = {".json"};
            app_service_->select_file(request, ui::deliver_path(chosen_load_));
        }
        ImGui::Spacing();
        ImGui::InputText(" File To Load", load_path_buffer.data(), load_path_buffer.size(), ImGuiInputTextFlags_ReadOnly);
        ImGui::Spacing();
        if (ImGui::Button("Load", ImVec2(80, 0))) {
            // Drops the text of an earlier failure before this attempt.
            message_.clear();
            const std::string path = load_path_buffer.str();
            if (path.empty()) {
                ImGui::OpenPopup("Filename Empty Warning");
            } else {
                utils::CheckResult check;
                try {
                    // A check that throws is turned into a failed result, so both kinds of failure
                    // reach the user through the same warning.
                    check = utils::check_regular_file(path);
                } catch (const std::exception& e) {
                    check = {false, e.what()};
                }
                if (check.ok) {
                    ImGui::CloseCurrentPopup();
                    accepted = path;
                } else {
                    warning("File Verification Warning", check.message);
                }
            }
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel", ImVec2(80, 0))) ImGui::CloseCurrentPopup();
        // Drawn before EndPopup because these two were opened inside this modal, and ImGui ties a
        // popup's id to the window that opened it.
        warning_popup("Filename Empty Warning", "Camera Position File not given. Nothing loaded.");
        warning_popup("File Verification Warning", message_ + ". Nothing loaded.");
        ImGui::EndPopup();
    }
    if (accepted) read_chosen_file(*accepted);
    // Belongs to the outer window, since read_chosen_file opens it after the modal has ended.
    warning_popup("File Read Warning", message_ + ". Points read before the error were kept.");
}

void JumpPosBlock::save_camera_positions() {
    if (auto chosen = chosen_folder_.take()) save_folder_buffer.set(*chosen);
    ImGui::Spacing();
    ImGui::Spacing();
    if (ImGui::Button("Save To File", ImVec2(130, 0))) ImGui::OpenPopup("SaveCamPosition");
    if (::velmar::ui::begin_centred_modal("SaveCamPosition", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        if (ImGui::Button("Choose Location", ImVec2(130, 0)) && app_service_) {
            vosk::ui::FileSelectCreateInfo request;
            request.title = "Save Destination Directory";
            request.pick_file = false;
            request.initial_folder = dialog_folder();
            // The callback captures a share of the event and not `this`, so the answer does not
            // reach into the block directly; draw code collects it through take().
            app_service_->select_file(request, [target = chosen_folder_.share()](vosk::ui::FileRetInfo&& info) mutable {
                if (!info.ok) return;
                // Ends the folder with one separator: with '/' as the separator, "/data/cams"
                // becomes "/data/cams/" and "/data/cams/" stays as it is.
                if (!info.path.empty() && info.path.back() != separator) info.path.push_back(separator);
                target.deliver(std::move(info.path));
            });
        }
        ImGui::Spacing();
        ImGui::InputText(" Save in Folder", save_folder_buffer.data(), save_folder_buffer.size(),
                         ImGuiInputTextFlags_ReadOnly);
        ImGui::Spacing();
        ImGui::InputText(" File Name", save_file_buffer.data(), save_file_buffer.size());
        ImGui::Spacing();
        ImGui::Spacing();
        if (ImGui::Button("Save", ImVec2(60, 0))) {
            message_.clear();
            const std::string folder = save_folder_buffer.str();
            const std::string file = save_file_buffer.str();
            // The checks run in order and the first failure gives the only warning; write access
            // is tested only once a folder is known. The dialog stays open on a failure, so the
            // entry can be corrected.
            if (folder.empty()) {
                ImGui::OpenPopup("Save Path Empty Warning");
            } else if (!utils::check_write_access(folder)) {
                ImGui::OpenPopup("No Write Permission Warning");
            } else if (file.empty()) {
                // The load dialog uses the same id, but ImGui combines it with the enclosing
                // window's id, so the two popups stay apart.
                ImGui::OpenPopup("Filename Empty Warning");
            } else if (auto check = utils::verify_file_name(file, {".json"}); !check.ok) {
                warning("Filename Verification Warning", check.message);
            } else {
                ImGui::CloseCurrentPopup();
                write_points(ui::join_folder(folder, file));
            }
        }
        ImGui::SameLine();
        if (ImGui::Button("Close", ImVec2(60, 0))) ImGui::CloseCurrentPopup();
        warning_popup("Save Path Empty Warning", "Save Path cannot be empty. File Not Saved");
        warning_popup("No Write Permission Warning", "Save Path does not have Write permission. File Not Saved");
        warning_popup("Filename Empty Warning", "Filename cannot be empty. File Not Saved");
        warning_popup("Filename Verification Warning", message_ + ". File Not Saved");
        ImGui::EndPopup();
    }
}

void JumpPosBlock::draw() {
    std::size_t i = 0;
    // selected_style_ is a position in the table's name order, the same order easing_at counts in:
    // 0 is "Linear", 1 "Smooth", 2 "Step". An index past the end leaves the preview empty, and
    // easing_at then falls back to linear.
    std::string selected_name;
    for (const auto& entry : easing_table_)
        if (i++ == selected_style_) selected_name = entry.first;
    if (ImGui::BeginCombo("Slide Style", selected_name.c_str())) {
        std::size_t index = 0;
        for (const auto& entry : easing_table_) {
            const bool selected = index == selected_style_;
            if (ImGui::Selectable(entry.first.c_str(), selected)) selected_style_ = index;
            if (selected) ImGui::SetItemDefaultFocus();
            ++index;
        }
        ImGui::EndCombo();
    }
    slide_duration_.draw();
    ImGui::Spacing();
    load_data_from_file();
    ImGui::Spacing();
    ImGui::InputText("Position Name", name_buffer.data(), name_buffer.size());
    if (ImGui::Button("Add Current Point", ImVec2(160, 0))) add_current_point();

    ImGui::Spacing();
    ImGui::Spacing();
    // The row to delete is only noted in the loop and erased after it, so the rows still to be
    // drawn keep their indexes.
    std::optional<std::size_t> deleted;
    for (std::size_t row = 0; row < points_.size(); ++row) {
        // Each row has buttons with the same labels; the row number in the id stack keeps "Go" in
        // row 0 distinct from "Go" in row 1.
        ImGui::PushID(static_cast<int>(row));
        // The sign is tested before the cast, since -1, meaning no highlight, would turn into a
        // huge unsigned index.
        const bool highlighted = highlighted_point_ >= 0 && static_cast<std::size_t>(highlighted_point_) == row;
        ImGui::PushStyleColor(ImGuiCol_Button,
                              highlighted ? ImVec4(0.02f, 0.402f, 0.97f, 1.0f) : ImVec4(0.14f, 0.17f, 0.38f, 0.84f));
        if (ImGui::Button("Go", ImVec2(40, 0))) go_to_point(row);
        ImGui::PopStyleColor();
        ImGui::SameLine();
        ImGui::TextUnformatted(points_[row].name.c_str());
        if (hide_delete == 0) {
            ImGui::SameLine(170);
            if (ImGui::Button("Del", ImVec2(40, 0))) deleted = row;
        }
        ImGui::PopID();
    }
    if (deleted) points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(*deleted));
    // Clearing and saving are offered only while there are points; loading and adding stay
    // available above.
    if (points_.empty()) return;

    ImGui::Spacing();
    if (ImGui::Button("Clear All", ImVec2(130, 0))) points_.clear();
    ImGui::Spacing();
    save_camera_positions();
    ImGui::SameLine();
    if (ImGui::Button("Save To Workspace", ImVec2(160, 0)) && app_service_) {
        if (auto ui_dir = app_service_->workspace_ui_dir()) {
            // With an error code, a folder that cannot be created does not throw in the middle of
            // the frame.
            std::error_code ec;
            fs::create_directories(*ui_dir, ec);
            write_points(*ui_dir / camera_points_file);
        }
    }
}

}  // namespace velmar::cam_wid
