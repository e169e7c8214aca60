// The recording tasks of the application service: file recorders on pipes and the
// "Presentation" menu's start and stop.
#include "app/app_service_impl.hpp"
#include "app/backend/app_backend.hpp"
#include "app/file_sink_config.hpp"
#include "app/im_context_base.hpp"
#include "capture/recording/record_filter.hpp"
#include "backend/system/transform_pipe.hpp"
#include "engine/components/pipe_component.hpp"
#include "ui/popups/streamer_popup.hpp"
#include "utils/logging/app_logger.hpp"

#include <algorithm>

namespace velmar::vosk {
namespace {

// Compared exactly with the names the media engine reports, so it must match the registered
// creator's name.
constexpr std::string_view file_sink_creator = "File Sink";

// Gives the object's first pipe component, or null when the object is null or has none; callers
// test the result.
std::shared_ptr<engine::PipeComponent> pipe_of(const std::shared_ptr<engine::IGameObject>& object) {
    if (!object) return nullptr;
    auto pipes = engine::get_components<engine::PipeComponent>(*object);
    return pipes.empty() ? nullptr : pipes.front();
}

// The recorders of the editor pipe, in pipe order.
std::vector<RecordFilter*> editor_recorders(AppBackend& backend) {
    // These pointers are borrowed from the pipe, which owns the filters. Use the list at once and
    // don't keep it across a change to the pipe.
    std::vector<RecordFilter*> found;
    const auto object = backend.editor_canvas.pipe_object;
    const auto component = pipe_of(object);
    if (!component) return found;
    for (backend::Filter* filter : component->pipe().filters())
        if (auto* recorder = dynamic_cast<RecordFilter*>(filter)) found.push_back(recorder);
    return found;
}

}  // namespace

// Turns the destination and formats into a configuration, a sink, a streamer and finally a filter
// on the pipe. Each step that yields nothing ends the call before the pipe is changed.
void ModificationTasks::add_file_recorder(const std::shared_ptr<engine::PipeComponent>& pipe,
                                          std::string_view destination, const media::VideoInfo& video,
                                          const std::vector<media::AudioInfo>& audio, bool start) {
    if (!media || !pipe) return;
    const auto names = media->sink_creator_names();
    const auto found = std::find(names.begin(), names.end(), file_sink_creator);
    if (found == names.end()) return;
    // The engine addresses creators by their position in the name list: with "File Sink" second,
    // the index is 1.
    const auto creator = static_cast<std::size_t>(found - names.begin());

    const std::string config = file_sink_config_text(destination, video, audio);
    if (!media->owns_config(creator, config)) {
        utils::app_logger()->warn("File Sink Config Not Valid in Create PopUp");
        return;
    }
    auto made = media->create_sink(creator, config, destination);
    if (!made.sink) return;
    // Stored under the name that came back with the sink, which need not equal the destination
    // passed in.
    auto streamer = media->create_streamer(made.sink, made.name);
    if (!streamer) return;

    auto filter = std::make_unique<RecordFilter>(streamer, RecordingConfig{std::string(destination), video, audio});
    // Taken before the move, which leaves the unique pointer empty. The pipe owns the recorder
    // from then on.
    RecordFilter* recorder = filter.get();
    pipe->pipe().add_filter(std::move(filter));
    if (start)
        if (auto live = recorder->streamer()) live->start();
}

void ModificationTasks::add_file_recorder_on_selection(std::string_view destination, const media::VideoInfo& video,
                                                       const std::vector<media::AudioInfo>& audio, bool start) {
    // The selection is held weakly: if the object is gone or has no pipe, nothing is added.
    const auto selected = backend_->editor_canvas.selected_object.lock();
    if (auto pipe = pipe_of(selected)) add_file_recorder(pipe, destination, video, audio, start);
}

void PresentationTasks::start_virtual_camera() {
    utils::app_logger()->debug("Start Virtual Camera Not Implemented");
}

void PresentationTasks::stop_virtual_camera() { utils::app_logger()->debug("Stop Virtual Camera Not Implemented"); }

// Starts one recorder per call, the first in pipe order that has a streamer not yet running. With
// the first running and the second idle, the second starts. When none is left to start, the popup
// for creating one is queued instead, provided the UI still exists.
void PresentationTasks::start_recording() {
    utils::app_logger()->info("Start Recording");
    for (RecordFilter* recorder : editor_recorders(*backend_)) {
        auto streamer = recorder->streamer();
        if (streamer && !streamer->is_running()) {
            streamer->start();
            return;
        }
    }
    if (auto ui = ui_state.lock())
        ui->popup_queue().push_popup(
            std::make_unique<velmar::ui::CreateStreamerPopUp>(pipe_of(backend_->editor_canvas.pipe_object), true));
}

void PresentationTasks::stop_recording() {
    utils::app_logger()->info("Stop Recording");
    for (RecordFilter* recorder : editor_recorders(*backend_)) {
        auto streamer = recorder->streamer();
        // Tests for not stopped instead of running, so a streamer that reports neither state is
        // also stopped. One call stops one recorder.
        if (streamer && !streamer->is_stopped()) {
            streamer->stop();
            return;
        }
    }
}

// Uses the same test as stop_recording(), so true means that call would find a streamer to stop.
bool PresentationTasks::is_recording() {
    for (RecordFilter* recorder : editor_recorders(*backend_)) {
        const auto streamer = recorder->streamer();
        if (streamer && !streamer->is_stopped()) return true;
    }
    return false;
}

}  // namespace velmar::vosk
