/*
 * Turns what a panel asks of the application into lines of text in one list, so a test can compare
 * what was called, with which arguments and in which order. One nested object implements the task
 * interfaces and hands itself out for each of them, which puts their calls in the same list as the
 * service's own. Queries answer from public fields a test sets beforehand, or from small state
 * that the matching setters update. One mutex guards the call list and the list of file requests.
 */
#include "support/recording_app_service.hpp"

#include "app/backend/app_backend.hpp"
#include "engine/scene/game_object.hpp"
#include "media/core/creator.hpp"

#include <stdexcept>

namespace velmar::test {

// One object behind nine interfaces. The part of a recorded line before the dot tells which
// interface was used, and tests match these strings exactly, so changing one breaks the tests that
// look for it.
struct RecordingAppService::Tasks final : vosk::ui::IWorkspace,
                                          vosk::ui::IActionTasks,
                                          vosk::ui::ICreation,
                                          vosk::ui::IObjectModification,
                                          vosk::ui::IPresentation,
                                          vosk::ui::ISettings,
                                          vosk::ui::ISelectionTasks,
                                          vosk::ui::IUserProfile,
                                          vosk::ui::IDisplayService {
    explicit Tasks(RecordingAppService& owner) : owner(owner) {}
    // Goes through the owner's record, which takes the mutex, so no method here may be called
    // while that mutex is held.
    void r(std::string call) { owner.record(std::move(call)); }

    void open_workspace() override { r("workspace.open_workspace"); }
    void save_workspace() override { r("workspace.save_workspace"); }
    void save_workspace_as() override { r("workspace.save_workspace_as"); }
    void export_sub_group() override { r("workspace.export_sub_group"); }
    void import_sub_group() override { r("workspace.import_sub_group"); }
    void show_current_workspace() override { r("workspace.show_current_workspace"); }

    // The five getters return this object as another of its bases. The pointers are never null,
    // live as long as the service and must not be deleted by the caller.
    vosk::ui::ICreation* creation() override { return this; }
    vosk::ui::IObjectModification* object_modification() override { return this; }
    vosk::ui::IPresentation* presentation() override { return this; }
    vosk::ui::ISettings* settings() override { return this; }
    vosk::ui::ISelectionTasks* selection() override { return this; }

    void add_cube() override { r("creation.add_cube"); }
    void add_sphere() override { r("creation.add_sphere"); }
    void add_cone() override { r("creation.add_cone"); }
    void add_plane() override { r("creation.add_plane"); }
    void add_dir_light() override { r("creation.add_dir_light"); }
    void add_spot_light() override { r("creation.add_spot_light"); }
    void add_point_light() override { r("creation.add_point_light"); }
    void add_game_object() override { r("creation.add_game_object"); }
    void create_skybox() override { r("creation.create_skybox"); }
    void import_3d_object() override { r("creation.import_3d_object"); }
    void add_3d_surface(const std::shared_ptr<engine::IGameObject>& object, const vosk::MSourceType& source) override {
        // A null object is written as "-" instead of being dereferenced: null with a source named
        // "Cam" gives "creation.add_3d_surface - Cam".
        r("creation.add_3d_surface " + (object ? object->name() : std::string("-")) + " " + source.name);
    }

    void add_file_recorder(const std::shared_ptr<engine::PipeComponent>&, std::string_view destination,
                           const media::VideoInfo&, const std::vector<media::AudioInfo>&, bool start) override {
        // The component and the video and audio settings are left out of the line. Destination
        // "a.mp4" with start set gives "modification.add_file_recorder a.mp4 start".
        r("modification.add_file_recorder " + std::string(destination) + " " + (start ? "start" : "no-start"));
    }
    void add_file_recorder_on_selection(std::string_view destination, const media::VideoInfo&,
                                        const std::vector<media::AudioInfo>&, bool start) override {
        r("modification.add_file_recorder_on_selection " + std::string(destination) + " " +
          (start ? "start" : "no-start"));
    }

    void start_virtual_camera() override { r("presentation.start_virtual_camera"); }
    void start_recording() override {
        r("presentation.start_recording");
        // Kept besides the record so that is_recording follows start and stop, as a panel that
        // toggles its button expects.
        recording = true;
    }
    void stop_virtual_camera() override { r("presentation.stop_virtual_camera"); }
    void stop_recording() override {
        r("presentation.stop_recording");
        recording = false;
    }
    bool is_recording() override { return recording; }

    void enable_audio_callback(bool on) override {
        r(std::string("settings.enable_audio_callback ") + (on ? "true" : "false"));
        audio = on;
    }
    bool audio_callback_enabled() override { return audio; }
    void show_configurations() override { r("settings.show_configurations"); }
    void show_display_information() override { r("settings.show_display_information"); }

    void set_selected_object(const std::shared_ptr<engine::IGameObject>& object) override {
        r("selection.set_selected_object");
        // With a back end attached the canvas holds the selection, so code reading the canvas and
        // code asking this interface see the same object. The local field serves only without one,
        // and nothing is carried over between the two when a back end is attached later.
        if (auto* backend = owner.attached_backend()) backend->editor_canvas.selected_object = object;
        else selected = object;
    }
    std::weak_ptr<engine::IGameObject> selected_object() override {
        if (auto* backend = owner.attached_backend()) return backend->editor_canvas.selected_object;
        return selected;
    }
    void set_cursor_position(const std::array<std::uint32_t, 2>& p) override {
        r("selection.set_cursor_position " + std::to_string(p[0]) + " " + std::to_string(p[1]));
    }
    // Told every frame: not recorded.
    void set_view_scale(float) override {}
    // Both button lines end in 1 or 0, unlike the other flags, which are written as true or false.
    void set_secondary_button(bool down) override { r(std::string("selection.set_secondary_button ") + (down ? "1" : "0")); }
    void set_primary_button(bool down) override { r(std::string("selection.set_primary_button ") + (down ? "1" : "0")); }
    // Mode changes are not recorded; a test checks them through the is_ queries. One number holds
    // the mode (0 move, 1 scale, 2 rotate), so exactly one query is true at a time.
    void set_move_mode() override { mode = 0; }
    void set_rotate_mode() override { mode = 2; }
    void set_scale_mode() override { mode = 1; }
    bool is_move_mode() override { return mode == 0; }
    bool is_rotate_mode() override { return mode == 2; }
    bool is_scale_mode() override { return mode == 1; }

    std::optional<std::string> user_name() override { return std::nullopt; }

    // The first entry of the list counts as the current display. Moving to another one is only
    // recorded and leaves the list, and so this answer, as it was.
    std::string current_display() override { return owner.displays.empty() ? std::string() : owner.displays.front(); }
    std::vector<std::string> list_displays() override { return owner.displays; }
    void move_to_display(std::string_view name) override { r("display.move_to_display " + std::string(name)); }

    // The owner holds this object through a unique_ptr, so the reference stays valid for the
    // object's whole life.
    RecordingAppService& owner;
    bool recording = false;
    bool audio = true;
    std::uint32_t mode = 0;
    // Weak, so selecting an object does not keep it alive; once it is destroyed, locking the
    // result gives null.
    std::weak_ptr<engine::IGameObject> selected;
};

RecordingAppService::RecordingAppService() : tasks_(std::make_unique<Tasks>(*this)) {}
// Defined here because deleting through the unique_ptr needs the complete Tasks type, which the
// header only declares.
RecordingAppService::~RecordingAppService() = default;

std::vector<std::string> RecordingAppService::calls() const {
    // The list is copied under the lock, so the caller gets a snapshot that later calls do not
    // change.
    std::lock_guard lock(mutex_);
    return calls_;
}

// Compares whole lines, arguments included: after full_screen(true), "full_screen true" is found
// but "full_screen" is not.
bool RecordingAppService::called(const std::string& call) const {
    std::lock_guard lock(mutex_);
    for (const auto& c : calls_)
        if (c == call) return true;
    return false;
}

void RecordingAppService::record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

vosk::AppBackend& RecordingAppService::backend() {
    if (!backend_) throw std::logic_error("No Back End In Recording Service");
    return *backend_;
}
std::filesystem::path RecordingAppService::default_dir() { return default_folder; }
// Only recorded: default_dir keeps answering with the field the test set.
void RecordingAppService::set_default_dir(const std::filesystem::path& dir) {
    record("set_default_dir " + dir.string());
}
bool RecordingAppService::set_dx_capture(bool on) {
    // Recorded before the outcome is decided, so a refused write shows up in the list too, while
    // the state keeps its old value.
    record(std::string("set_dx_capture ") + (on ? "true" : "false"));
    if (!dx_capture_stored) return false;
    dx_capture_state = on;
    return true;
}
bool RecordingAppService::dx_capture() { return dx_capture_state; }
vosk::ui::IWorkspace* RecordingAppService::workspace() { return tasks_.get(); }
std::optional<std::filesystem::path> RecordingAppService::workspace_ui_dir() { return workspace_ui; }
vosk::ui::IActionTasks* RecordingAppService::action_tasks() { return tasks_.get(); }
vosk::ui::IUserProfile* RecordingAppService::user_profile() { return tasks_.get(); }
vosk::ui::IDisplayService* RecordingAppService::display_service() { return tasks_.get(); }

void RecordingAppService::select_file(const vosk::ui::FileSelectCreateInfo& request,
                                      const std::function<void(vosk::ui::FileRetInfo&&)>& on_choice) {
    record("select_file " + request.title);
    {
        // The lock ends with this block, before the callback below runs. The mutex is not
        // recursive, so a callback that calls the service again, for example to record something,
        // would otherwise deadlock.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    // A chosen path wins over a cancel. With neither set the function is never called, like a
    // dialog still open. The cancelled result carries a path as well, so a caller that ignores the
    // ok flag gives itself away by using it.
    if (chosen_path && on_choice) on_choice(vosk::ui::FileRetInfo{true, "OK", *chosen_path});
    else if (dialog_cancelled && on_choice) on_choice(vosk::ui::FileRetInfo{false, "Cancelled", "/cancelled/choice.png"});
}

std::vector<vosk::ui::FileSelectCreateInfo> RecordingAppService::file_requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool RecordingAppService::is_full_screen() { return full_screen_state; }
void RecordingAppService::full_screen(bool on) {
    record(std::string("full_screen ") + (on ? "true" : "false"));
    full_screen_state = on;
}
void RecordingAppService::check_for_updates() { record("check_for_updates"); }

}  // namespace velmar::test
