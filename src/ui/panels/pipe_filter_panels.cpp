// The control panels of the recording filters a pipe may hold.
#include "backend/system/pipe_filter.hpp"
#include "capture/recording/ext_window_sink.hpp"
#include "capture/recording/record_filter.hpp"
#include "ui/panels/pipe_panel.hpp"

#include <imgui.h>

#include <string>

namespace velmar::ui {
namespace {

const ImVec2 control_button{60, 26};

void recorder_panel(backend::IPipeFilter* filter) {
    auto* recorder = dynamic_cast<vosk::RecordFilter*>(filter);
    if (!recorder) return;
    const vosk::RecordingConfig& config = recorder->config();
    const auto streamer = recorder->streamer();
    // The file really written: a taken name gets a number ("clip_1.mp4").
    std::string url = streamer ? streamer->written_url() : std::string();
    if (url.empty()) url = config.url;
    // A read-only field still wants a writable buffer.
    ImGui::InputText("Video URL", url.data(), url.size() + 1, ImGuiInputTextFlags_ReadOnly);
    ImGui::LabelText("Video Size", "%ld %ld", static_cast<long>(config.video.dimension.width),
                     static_cast<long>(config.video.dimension.height));
    ImGui::LabelText("Aspect", "%s", "Kept: the picture is fitted inside the frame with bars");

    if (!streamer) return;
    const char* state = streamer->is_running() ? "Recording" : streamer->is_paused() ? "Pause" : "Stop";
    ImGui::LabelText("Status", "%s", state);
    if (ImGui::Button("Record", control_button)) streamer->start();
    ImGui::SameLine();
    if (ImGui::Button("Pause", control_button)) streamer->pause();
    ImGui::SameLine();
    if (ImGui::Button("Stop", control_button)) streamer->stop();
}

void window_recording_panel(backend::IPipeFilter* filter) {
    auto* window = dynamic_cast<vosk::IWindowRecording*>(filter);
    if (!window) return;
    ImGui::LabelText("Status", "%s", window->is_recording() ? "Recording" : "Stop");
    if (ImGui::Button("Record", control_button)) window->record();
    if (ImGui::Button("Stop", control_button)) window->stop();
}

}  // namespace

void Load_PipeUI_Filters(PipeUIFilterRegister& filters) {
    filters.emplace(vosk::record_filter_name, recorder_panel);
    filters.emplace(vosk::ext_window_filter_name, window_recording_panel);
}

}  // namespace velmar::ui
