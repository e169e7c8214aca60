#pragma once
// The command task objects the application service hands out. Implemented by the application
// shell; menus, dock windows and popups only call them.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::engine {
class IGameObject;
class PipeComponent;
}  // namespace velmar::engine

namespace velmar::media {
struct VideoInfo;
struct AudioInfo;
}  // namespace velmar::media

namespace velmar::vosk {
struct MSourceType;
}

namespace velmar::vosk::ui {

class IWorkspace {
public:
    virtual ~IWorkspace() = default;
    virtual void open_workspace() = 0;
    // In place when a workspace is open, otherwise as save_workspace_as.
    virtual void save_workspace() = 0;
    // Asks for a folder and a new name.
    virtual void save_workspace_as() = 0;
    virtual void export_sub_group() = 0;
    virtual void import_sub_group() = 0;
    virtual void show_current_workspace() = 0;
};

class ICreation {
public:
    virtual ~ICreation() = default;
    virtual void add_cube() = 0;
    virtual void add_sphere() = 0;
    virtual void add_cone() = 0;
    virtual void add_plane() = 0;
    virtual void add_dir_light() = 0;
    virtual void add_spot_light() = 0;
    virtual void add_point_light() = 0;
    virtual void add_game_object() = 0;
    virtual void create_skybox() = 0;
    virtual void import_3d_object() = 0;
    // Shows `source` on the object's template surface, or on a new one named after the object.
    virtual void add_3d_surface(const std::shared_ptr<engine::IGameObject>& object, const MSourceType& source) = 0;
};

class IObjectModification {
public:
    virtual ~IObjectModification() = default;
    virtual void add_file_recorder(const std::shared_ptr<engine::PipeComponent>& pipe, std::string_view destination,
                                   const media::VideoInfo& video, const std::vector<media::AudioInfo>& audio,
                                   bool start) = 0;
    virtual void add_file_recorder_on_selection(std::string_view destination, const media::VideoInfo& video,
                                                const std::vector<media::AudioInfo>& audio, bool start) = 0;
};

class IPresentation {
public:
    virtual ~IPresentation() = default;
    virtual void start_virtual_camera() = 0;
    virtual void start_recording() = 0;
    virtual void stop_virtual_camera() = 0;
    virtual void stop_recording() = 0;
    virtual bool is_recording() = 0;
};

class ISettings {
public:
    virtual ~ISettings() = default;
    virtual void enable_audio_callback(bool on) = 0;
    virtual bool audio_callback_enabled() = 0;
    virtual void show_configurations() = 0;
    virtual void show_display_information() = 0;
};

class ISelectionTasks {
public:
    virtual ~ISelectionTasks() = default;
    virtual void set_selected_object(const std::shared_ptr<engine::IGameObject>& object) = 0;
    virtual std::weak_ptr<engine::IGameObject> selected_object() = 0;
    virtual void set_cursor_position(const std::array<std::uint32_t, 2>& position) = 0;
    // Window pixels per pixel of the cursor position, as the view shows the image.
    virtual void set_view_scale(float window_pixels_per_pixel) = 0;
    virtual void set_secondary_button(bool down) = 0;
    virtual void set_primary_button(bool down) = 0;
    virtual void set_move_mode() = 0;
    virtual void set_rotate_mode() = 0;
    virtual void set_scale_mode() = 0;
    virtual bool is_move_mode() = 0;
    virtual bool is_rotate_mode() = 0;
    virtual bool is_scale_mode() = 0;
};

class IActionTasks {
public:
    virtual ~IActionTasks() = default;
    virtual ICreation* creation() = 0;
    virtual IObjectModification* object_modification() = 0;
    virtual IPresentation* presentation() = 0;
    virtual ISettings* settings() = 0;
    virtual ISelectionTasks* selection() = 0;
};

class IUserProfile {
public:
    virtual ~IUserProfile() = default;
    virtual std::optional<std::string> user_name() = 0;
};

class IDisplayService {
public:
    virtual ~IDisplayService() = default;
    virtual std::string current_display() = 0;
    virtual std::vector<std::string> list_displays() = 0;
    virtual void move_to_display(std::string_view name) = 0;
};

}  // namespace velmar::vosk::ui
