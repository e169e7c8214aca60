/*
 * Collects a destination and encoding settings over many frames and, on "Create Stream", hands
 * them over as one recorder request. Choosing a profile overwrites video_ and the audio entry as a
 * block; the "Advanced" fields then change single values in that same state, so the latest action
 * wins. The destination folder arrives through a file dialog's callback and is therefore kept
 * under its own mutex. A failed check opens a warning by name and leaves the popup open with its
 * entries, and the end of exec_code draws that warning.
 */
#include "ui/popups/streamer_popup.hpp"
#include "ui/layer/centred_popup.hpp"

#include "ui/layer/app_service.hpp"
#include "utils/logging/app_logger.hpp"
#include "ui/popups/workspace_popups.hpp"
#include "utils/files/path_checks.hpp"
#include "utils/files/path_names.hpp"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>

namespace velmar::ui {
namespace {

// Each name serves both to open a warning and to draw it. The two must be identical, or the opened
// warning would not appear.
constexpr const char* no_write_permission = "No Write Permission Warning";
constexpr const char* directory_empty = "Destination Directory Empty Warning";
constexpr const char* filename_empty = "Filename Empty Warning";
constexpr const char* filename_verification = "Filename Verification Warning";
constexpr const char* url_empty = "Destination URL Empty Warning";
constexpr std::uint32_t sample_rate_hz = 48000;

// A combo over `labels`; true when the user chose one (stored in `label`).
bool label_combo(const char* name, std::string& label, const std::vector<std::string>& labels) {
    bool chosen = false;
    if (ImGui::BeginCombo(name, label.c_str())) {
        for (const auto& entry : labels) {
            if (ImGui::Selectable(entry.c_str(), entry == label)) {
                label = entry;
                // Also set when the current entry is clicked again, so picking the profile already
                // shown resets the values changed under "Advanced".
                chosen = true;
            }
        }
        ImGui::EndCombo();
    }
    return chosen;
}

// An int field over an unsigned value; true after an edit.
bool unsigned_field(const char* name, std::uint32_t& value) {
    // The widget edits a signed int. A typed -5 is stored as 0, where a plain cast would wrap to
    // 4294967291.
    int edited = static_cast<int>(value);
    if (!ImGui::InputInt(name, &edited, 1, 100)) return false;
    value = edited < 0 ? 0u : static_cast<std::uint32_t>(edited);
    return true;
}

void warning_modal(const char* name, const std::string& text) {
    if (!::velmar::ui::begin_centred_modal(name, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::Separator();
    // Printed without format parsing, because the text can contain a typed file name: a "%s" in it
    // shows as typed.
    ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
    ImGui::Separator();
    if (ImGui::Button("OK", {40, 0})) ImGui::CloseCurrentPopup();
    ImGui::Separator();
    ImGui::EndPopup();
}

}  // namespace

// Labels are compared exactly. "Custom" takes the fallback, which equals the lowest rate the
// custom field accepts.
std::uint32_t video_bitrate_of(std::string_view label) {
    if (label == "15 Mbps") return 15'000'000;
    if (label == "10 Mbps") return 10'000'000;
    if (label == "9.5 Mbps") return 9'500'000;
    if (label == "6.5 Mbps") return 6'500'000;
    return 2'000'000;
}

// "Custom" falls through to 128,000, the lowest rate the custom audio field accepts.
std::uint32_t audio_bitrate_of(std::string_view label) {
    if (label == "Stereo") return 384'000;
    if (label == "Mono") return 128'000;
    if (label == "5.1") return 512'000;
    return 128'000;
}

// audios_ gets exactly one entry, which has to exist before apply_profile runs: the code below
// reaches it through front() without checking for an empty list.
CreateStreamerPopUp::CreateStreamerPopUp(std::shared_ptr<engine::PipeComponent> pipe, bool start)
    : IPopUp("Streamer PopUp", true), pipe_(std::move(pipe)), audios_(1), start_(start) {
    video_bitrates_ = {"15 Mbps", "10 Mbps", "9.5 Mbps", "6.5 Mbps", "Custom"};
    audio_channels_ = {"Mono", "Stereo", "5.1", "Custom"};
    sample_rates_ = {"48 kHz"};
    // Each row gives bit rate label, GOP, size, FPS, channel label and sample rate label, with the
    // GOP at half the FPS. A bit rate label that video_bitrate_of does not know would yield
    // 2,000,000.
    profiles_["Full HD, 1920x1080, 30 FPS"] = {"10 Mbps", 15, {1920, 1080}, 30, "Stereo", "48 kHz"};
    profiles_["Full HD, 1920x1080, 60 FPS"] = {"15 Mbps", 30, {1920, 1080}, 60, "Stereo", "48 kHz"};
    profiles_["HD Ready, 1280x720, 30 FPS"] = {"6.5 Mbps", 15, {1280, 720}, 30, "Stereo", "48 kHz"};
    profiles_["HD Ready, 1280x720, 60 FPS"] = {"9.5 Mbps", 30, {1280, 720}, 60, "Stereo", "48 kHz"};
    // Has to be a key of profiles_: the lookup in apply_profile would insert an empty profile for
    // an unknown label, giving a zero size and frame rate.
    profile_label_ = "Full HD, 1920x1080, 30 FPS";
    apply_profile();
}

// Without a pipe, create_stream requests the recorder for the current selection instead.
CreateStreamerPopUp::CreateStreamerPopUp(bool start) : CreateStreamerPopUp(nullptr, start) {}

// Returns a copy made under the lock, since the dialog's callback may replace the text at any
// moment.
std::string CreateStreamerPopUp::folder() const {
    std::lock_guard lock(folder_->mutex);
    return folder_->buffer.str();
}

// Derives the encoder values from the chosen profile's labels and numbers. The initial one gives
// 10,000,000 bit/s, GOP 15, 1920x1080 and a time base of 1/30 for video, and 384,000 bit/s with a
// time base of 1/48000 for audio.
void CreateStreamerPopUp::apply_profile() {
    current_ = StreamProfile{};
    current_ = profiles_[profile_label_];
    video_.dimension = current_.dimension;
    video_.gop = static_cast<std::uint32_t>(current_.gop);
    video_.time_base_num = 1;
    video_.time_base_den = static_cast<std::uint32_t>(current_.fps);
    fps_ = current_.fps;
    video_.bit_rate = video_bitrate_of(current_.video_bitrate);
    auto& audio = audios_.front();
    audio.bit_rate = audio_bitrate_of(current_.audio_channels);
    audio.sample_rate = sample_rate_hz;
    audio.time_base_num = 1;
    audio.time_base_den = sample_rate_hz;
}

void CreateStreamerPopUp::exec_code() {
    ImGui::RadioButton("File Save", &mode_, 0);
    ImGui::SameLine();
    ImGui::RadioButton("URL", &mode_, 1);
    ImGui::Separator();
    ImGui::Separator();
    select_destination();
    ImGui::Separator();
    ImGui::Separator();
    // The labels come out in the map's sorted order. The profile is applied only on a click, so
    // changes made under "Advanced" survive the frames in between.
    if (label_combo("Select Video Profile", profile_label_, [&] {
            std::vector<std::string> labels;
            for (const auto& [label, profile] : profiles_) labels.push_back(label);
            return labels;
        }()))
        apply_profile();
    ImGui::Separator();
    ImGui::Separator();
    if (ImGui::CollapsingHeader("Advanced")) {
        draw_video_settings();
        draw_audio_settings();
    }
    ImGui::Separator();
    if (ImGui::Button("Create Stream", {130, 0})) create_stream();
    ImGui::SameLine();
    if (ImGui::Button("Close", {60, 0})) {
        destination_.clear();
        close_popup();
    }
    // Drawn last and at the same ID level at which create_stream opens a warning, so the name
    // resolves to the same popup and can begin in this very frame.
    draw_warnings();
}

void CreateStreamerPopUp::select_destination() {
    // URL mode leaves the folder and file name as they are, so switching back to "File Save" finds
    // them again.
    if (mode_ == 1) {
        ImGui::Separator();
        ImGui::InputText(" Destination Url", url_.data(), text_bytes);
        return;
    }
    if (ImGui::Button("Choose Location", {130, 0}) && app_service) {
        vosk::ui::FileSelectCreateInfo request;
        request.title = "Choose Destination Directory";
        request.pick_file = false;
        request.initial_folder = app_service->default_dir().string();
        request.kind = 6;
        // A choice arriving after the popup has gone is dropped.
        std::weak_ptr<FolderField> field = folder_;
        app_service->select_file(request, [field](vosk::ui::FileRetInfo&& result) {
            if (!result.ok) return;
            auto target = field.lock();
            if (!target) return;
            std::lock_guard lock(target->mutex);
            target->buffer.set(utils::with_separator(result.path));
        });
    }
    ImGui::Separator();
    {
        std::lock_guard lock(folder_->mutex);
        ImGui::SetNextItemWidth(500);
        ImGui::InputText(" Destination Dir", folder_->buffer.data(), text_bytes, ImGuiInputTextFlags_ReadOnly);
    }
    ImGui::Separator();
    ImGui::InputText(" Filename", file_name_.data(), text_bytes);
}

void CreateStreamerPopUp::draw_video_settings() {
    ImGui::Separator();
    ImGui::TextUnformatted("Video Info");
    ImGui::Separator();
    if (label_combo("Select Video Bitrate", current_.video_bitrate, video_bitrates_))
        video_.bit_rate = video_bitrate_of(current_.video_bitrate);
    // Only "Custom" offers a field; other labels show their rate as text. Going from "10 Mbps" to
    // "Custom" first drops the rate to 2,000,000, and a typed 1,500,000 is raised back to that
    // minimum.
    if (current_.video_bitrate != "Custom") {
        ImGui::Text("Bit rate: %u", video_.bit_rate);
    } else if (unsigned_field("Bit Rate##1", video_.bit_rate) && video_.bit_rate < 2'000'000) {
        utils::app_logger()->warn("Video Bitrate cannot be less than 2000000");
        video_.bit_rate = 2'000'000;
    }
    ImGui::Separator();
    // An FPS edit sets the GOP to half, rounded down: 25 gives 12. This replaces a GOP typed
    // earlier. An FPS of 0 or below becomes 1 and leaves the GOP alone.
    if (ImGui::InputInt("FPS", &fps_, 1, 100)) {
        if (fps_ > 0) {
            // An encoder needs at least one frame per group: FPS 1 halves to 0.
            video_.gop = static_cast<std::uint32_t>(std::max(fps_ / 2, 1));
        } else {
            utils::app_logger()->warn("FPS cannot be 0 or negative");
            fps_ = 1;
        }
    }
    ImGui::TextUnformatted("It is recommended for GOP to be half of FPS");
    // Drawn after the FPS field, so it already shows the GOP derived in this frame and lets the
    // user override it; a typed 0 becomes 1.
    if (unsigned_field("GOP", video_.gop) && video_.gop < 1) {
        utils::app_logger()->warn("GOP cannot be less than 1");
        video_.gop = 1;
    }
}

void CreateStreamerPopUp::draw_audio_settings() {
    auto& audio = audios_.front();
    ImGui::Separator();
    ImGui::TextUnformatted("Audio Info");
    ImGui::Separator();
    if (label_combo("Select Audio Bitrate", current_.audio_channels, audio_channels_))
        audio.bit_rate = audio_bitrate_of(current_.audio_channels);
    // Works like the video rate, with a minimum of 128,000. The "##2" and "##1" suffixes are
    // hidden by Dear ImGui but keep the two "Bit Rate" fields apart.
    if (current_.audio_channels != "Custom") {
        ImGui::Text("Bit rate: %u", audio.bit_rate);
    } else if (unsigned_field("Bit Rate##2", audio.bit_rate) && audio.bit_rate < 128'000) {
        utils::app_logger()->warn("Audio Bitrate cannot be less than 128000");
        audio.bit_rate = 128'000;
    }
    ImGui::Separator();
    if (label_combo("Select Audio Sample rate", current_.sample_rate, sample_rates_)) audio.sample_rate = sample_rate_hz;
    ImGui::Text("Sample rate: %u", audio.sample_rate);
}

// Checks the destination step by step and stops at the first failure, having opened one warning
// and requested nothing. Only when all checks of the chosen mode pass does the popup close and the
// recorder request go out.
void CreateStreamerPopUp::create_stream() {
    warning_.clear();
    std::string destination;
    if (mode_ == 0) {
        const std::string folder_text = folder();
        const std::string file = file_name_.str();
        if (!utils::check_write_access(folder_text)) return ImGui::OpenPopup(no_write_permission);
        if (folder_text.empty()) return ImGui::OpenPopup(directory_empty);
        if (file.empty()) return ImGui::OpenPopup(filename_empty);
        if (!utils::verify_file_name(file, {".mp4"}).ok) {
            // Kept in a member because the warning is redrawn over many frames, long after the
            // local file name is gone.
            warning_ = fmt::format("Filename {} doesnt contain .mp4 extension", file);
            return ImGui::OpenPopup(filename_verification);
        }
        destination = join_folder(folder_text, file);
    } else {
        if (url_.view().empty()) return ImGui::OpenPopup(url_empty);
        destination = url_.str();
    }
    close_popup();
    // The frame rate comes from the profile, whatever the FPS field shows.
    video_.time_base_num = 1;
    video_.time_base_den = static_cast<std::uint32_t>(current_.fps);
    audios_.front().time_base_num = 1;
    // Taken from the sample rate so that one tick is one sample: 48000 gives 1/48000 s.
    audios_.front().time_base_den = audios_.front().sample_rate;
    destination_ = destination;
    if (!app_service) return;
    auto* tasks = app_service->action_tasks()->object_modification();
    if (pipe_)
        tasks->add_file_recorder(pipe_, destination_, video_, audios_, start_);
    else
        tasks->add_file_recorder_on_selection(destination_, video_, audios_, start_);
}

// Runs for all warnings every frame; those not open return at once. For "clip.avi" the
// verification text reads "Filename clip.avi doesnt contain .mp4 extension. Stream not created".
void CreateStreamerPopUp::draw_warnings() {
    warning_modal(no_write_permission, "Destination Dir does not have Write permission. Stream not created");
    warning_modal(directory_empty, "Destination Directory cannot be empty. Stream not created");
    warning_modal(filename_empty, "Filename cannot be empty. Stream not created");
    warning_modal(filename_verification, warning_ + ". Stream not created");
    warning_modal(url_empty, "Destination URL cannot be empty. Stream not created");
}

}  // namespace velmar::ui
