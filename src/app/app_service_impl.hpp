#pragma once
// The application service: the editor's one door to the back end, the window and the popups,
// with the task objects it hands out.
#include "app/file_explorer.hpp"
#include "ui/layer/app_service.hpp"
#include "ui/layer/task_interfaces.hpp"
#include "app/recorder_media.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <thread>

namespace velmar::vosk {

class AppBackend;
class ImContextBase;
namespace ui_context {
class InputHandler;
}

class CreationTasks final : public ui::ICreation {
public:
    explicit CreationTasks(AppBackend* backend) : backend_(backend) {}
    void add_cube() override;
    void add_sphere() override;
    void add_cone() override;
    void add_plane() override;
    void add_dir_light() override;
    void add_spot_light() override;
    void add_point_light() override;
    void add_game_object() override;
    void create_skybox() override;
    void import_3d_object() override;
    void add_3d_surface(const std::shared_ptr<engine::IGameObject>& object, const MSourceType& source) override;

    std::weak_ptr<ImContextBase> ui_state;

private:
    AppBackend* backend_;
};

// Sets up file recorders on pipes: a "File Sink" sink, its streamer and a "Video Recorder" filter.
class ModificationTasks final : public ui::IObjectModification {
public:
    explicit ModificationTasks(AppBackend* backend) : backend_(backend) {}
    void add_file_recorder(const std::shared_ptr<engine::PipeComponent>& pipe, std::string_view destination,
                           const media::VideoInfo& video, const std::vector<media::AudioInfo>& audio,
                           bool start) override;
    void add_file_recorder_on_selection(std::string_view destination, const media::VideoInfo& video,
                                        const std::vector<media::AudioInfo>& audio, bool start) override;

    // The media engine's creators and streamer store; without them no recorder is made.
    IRecorderMedia* media = nullptr;

private:
    AppBackend* backend_;
};

// Starts and stops the recorders of the editor pipe from the "Presentation" menu.
class PresentationTasks final : public ui::IPresentation {
public:
    explicit PresentationTasks(AppBackend* backend) : backend_(backend) {}
    void start_virtual_camera() override;
    void start_recording() override;
    void stop_virtual_camera() override;
    void stop_recording() override;
    // True while a recorder of the editor pipe records or is paused, however it was started or
    // stopped (menu or recorder panel).
    bool is_recording() override;

    std::weak_ptr<ImContextBase> ui_state;

private:
    AppBackend* backend_;
};

// The audio switch is the back end's media engine's playback; without one it stays off.
class SettingsTasks final : public ui::ISettings {
public:
    explicit SettingsTasks(AppBackend* backend = nullptr) : backend_(backend) {}
    void enable_audio_callback(bool on) override;
    bool audio_callback_enabled() override;
    void show_configurations() override;
    void show_display_information() override;

    std::weak_ptr<ImContextBase> ui_state;

private:
    AppBackend* backend_;
};

namespace ui {

class SelectionTasks final : public ISelectionTasks {
public:
    explicit SelectionTasks(AppBackend* backend) : backend_(backend) {}
    void set_selected_object(const std::shared_ptr<engine::IGameObject>& object) override;
    std::weak_ptr<engine::IGameObject> selected_object() override;
    void set_cursor_position(const std::array<std::uint32_t, 2>& position) override { cursor_ = position; }
    void set_view_scale(float window_pixels_per_pixel) override { view_scale_ = window_pixels_per_pixel; }
    void set_secondary_button(bool down) override;
    void set_primary_button(bool down) override { primary_ = down; }
    void set_move_mode() override;
    void set_rotate_mode() override;
    void set_scale_mode() override;
    bool is_move_mode() override;
    bool is_rotate_mode() override;
    bool is_scale_mode() override;

private:
    void init_callbacks_();

    AppBackend* backend_;
    std::array<std::uint32_t, 2> cursor_{0, 0};
    float view_scale_ = 1.0f;
    bool secondary_ = false;
    bool primary_ = false;
    bool callbacks_installed_ = false;
};

class ActionTasks final : public IActionTasks {
public:
    explicit ActionTasks(AppBackend* backend)
        : creation_(backend), modification_(backend), presentation_(backend), settings_(backend), selection_(backend) {}
    ICreation* creation() override { return &creation_; }
    IObjectModification* object_modification() override { return &modification_; }
    IPresentation* presentation() override { return &presentation_; }
    ISettings* settings() override { return &settings_; }
    ISelectionTasks* selection() override { return &selection_; }

    CreationTasks& creation_tasks() { return creation_; }
    ModificationTasks& modification_tasks() { return modification_; }
    PresentationTasks& presentation_tasks() { return presentation_; }
    SettingsTasks& settings_tasks() { return settings_; }

private:
    CreationTasks creation_;
    ModificationTasks modification_;
    PresentationTasks presentation_;
    SettingsTasks settings_;
    SelectionTasks selection_;
};

class UserProfileService final : public IUserProfile {
public:
    explicit UserProfileService(AppBackend* backend) : backend_(backend) {}
    std::optional<std::string> user_name() override;

private:
    AppBackend* backend_;
};

class DisplayService final : public IDisplayService {
public:
    explicit DisplayService(std::shared_ptr<ui_context::InputHandler> handler) : handler_(std::move(handler)) {}
    std::string current_display() override;
    std::vector<std::string> list_displays() override;
    void move_to_display(std::string_view name) override;

private:
    std::shared_ptr<ui_context::InputHandler> handler_;
};

}  // namespace ui

class WorkspaceTasks final : public ui::IWorkspace {
public:
    explicit WorkspaceTasks(AppBackend* backend) : backend_(backend) {}
    void open_workspace() override;
    void save_workspace() override;
    void save_workspace_as() override;
    void export_sub_group() override;
    void import_sub_group() override;
    void show_current_workspace() override;

    std::weak_ptr<ImContextBase> ui_state;

private:
    AppBackend* backend_;
};

class AppServiceImpl final : public IAppService {
public:
    // Without a dialog: zenity's.
    AppServiceImpl(AppBackend* backend, std::shared_ptr<ui_context::InputHandler> input_handler,
                   std::unique_ptr<IFileDialog> file_dialog = nullptr);

    // Once, right after the UI state exists.
    void set_im_context(const std::weak_ptr<ImContextBase>& context);

    AppBackend& backend() override { return *backend_; }
    std::filesystem::path default_dir() override;
    void set_default_dir(const std::filesystem::path& dir) override;
    bool set_dx_capture(bool on) override;
    bool dx_capture() override;
    ui::IWorkspace* workspace() override { return &workspace_tasks_; }
    std::optional<std::filesystem::path> workspace_ui_dir() override;
    ui::IActionTasks* action_tasks() override { return &action_tasks_; }
    ui::IUserProfile* user_profile() override { return &user_profile_; }
    ui::IDisplayService* display_service() override { return &display_service_; }
    void select_file(const ui::FileSelectCreateInfo& request,
                     const std::function<void(ui::FileRetInfo&&)>& on_choice) override;
    bool is_full_screen() override;
    void full_screen(bool on) override;
    void check_for_updates() override;

private:
    AppBackend* backend_;
    std::shared_ptr<ui_context::InputHandler> input_handler_;
    // The recorders' door to the back end's media engine; none when it could not start.
    std::unique_ptr<IRecorderMedia> recorder_media_;
    ui::ActionTasks action_tasks_;
    ui::UserProfileService user_profile_;
    ui::DisplayService display_service_;
    WorkspaceTasks workspace_tasks_;
    std::weak_ptr<ImContextBase> ui_state_;
    std::shared_ptr<FileExplorer> file_explorer_;
    // Polls an open dialog; stopped and joined before anything above goes, so nothing it
    // touches (the logger, the caller's handler) is used after the service.
    std::jthread file_poll_;
};

}  // namespace velmar::vosk
