#pragma once
// The camera points of the camera-move widget: the "Jump Positions" tab, eased jumps to a point,
// and the camera-points file with its load and save dialogs.
#include "ui/camera_move/cam_interpolator.hpp"
#include "ui/camera_move/cam_points_file.hpp"
#include "ui/popups/ui_event.hpp"
#include "ui/layer/input_text_buf.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velmar::vosk {
class IAppService;
}

namespace velmar::cam_wid {

struct SlideDuration {
    std::int64_t duration_us = 1'500'000;
    bool custom = false;
    void draw();
};

class JumpPosBlock {
public:
    explicit JumpPosBlock(std::unique_ptr<Interpolator>& move_slot, NanoClock clock = steady_now_ns);

    // The phone's jump: nothing without a camera or for an index past the end.
    void jump_to_point(std::uint64_t index);
    // The tab's "Go" on row `index`: the same move, and the row is highlighted.
    void go_to_point(std::uint64_t index);
    // Appends the camera's pose under the name buffer's text and clears the buffer.
    void add_current_point();

    void draw();
    void read_points(const std::filesystem::path& path) { cam_wid::read_points(path, points_); }
    bool write_points(const std::filesystem::path& path) const { return cam_wid::write_points(path, points_); }
    void load_data_from_file();
    void save_camera_positions();

    const std::vector<CameraPoint>& points() const { return points_; }
    std::vector<CameraPoint>& points() { return points_; }
    std::vector<std::string> point_names() const;
    void set_camera(std::shared_ptr<engine::IGameObject> camera) { camera_ = std::move(camera); }
    const std::shared_ptr<engine::IGameObject>& camera() const { return camera_; }
    void set_app_service(std::shared_ptr<vosk::IAppService> service) { app_service_ = std::move(service); }
    void set_selected_style(std::size_t index) { selected_style_ = index; }
    void set_clock(NanoClock clock) { clock_ = std::move(clock); }
    SlideDuration& slide_duration() { return slide_duration_; }
    std::int8_t highlighted_point() const { return highlighted_point_; }

    ui::im::InputTextBuf<50> name_buffer;
    ui::im::InputTextBuf<300> save_folder_buffer;
    ui::im::InputTextBuf<100> save_file_buffer;
    ui::im::InputTextBuf<400> load_path_buffer;
    int hide_delete = 0;

private:
    void start_move(std::uint64_t index);
    std::optional<std::string> dialog_folder() const;
    void warning(const char* id, const std::string& text);
    void read_chosen_file(const std::string& path);

    std::vector<CameraPoint> points_;
    std::shared_ptr<engine::IGameObject> camera_;
    std::unique_ptr<Interpolator>& move_slot_;
    EasingTable easing_table_;
    std::size_t selected_style_ = 1;
    std::string message_;
    std::int8_t highlighted_point_ = -1;
    SlideDuration slide_duration_;
    std::shared_ptr<vosk::IAppService> app_service_;
    NanoClock clock_;
    ui::UIEvent<std::string> chosen_load_;
    ui::UIEvent<std::string> chosen_folder_;
};

}  // namespace velmar::cam_wid
