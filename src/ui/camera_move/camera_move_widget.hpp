#pragma once
// "Camera Move Widget": picks the scene camera it drives, keeps camera points with eased jumps,
// runs slow-motion moves, and hands the camera to a phone through the phone-remote client.
#include "pres_client/common/present_client.hpp"
#include "ui/camera_move/cam_jump_block.hpp"
#include "ui/camera_move/cam_remote_popups.hpp"
#include "ui/camera_move/cam_slow_motion.hpp"
#include "ui/layer/widget_window.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::m_inter {
class IMediaSource;
}

namespace velmar::ui {

using GameObjects = std::vector<std::shared_ptr<engine::IGameObject>>;

struct WindowTarget {
    std::string name;
    std::weak_ptr<m_inter::IMediaSource> source;
};

class CameraMove2Widget final : public WidgetInterface {
public:
    // What the widget reaches outside itself; each has a default over the application service.
    struct Hooks {
        std::function<GameObjects()> scene_roots;
        std::function<GameObjects(const GameObjects&)> find_cameras;
        std::function<std::vector<WindowTarget>(const GameObjects&)> find_window_targets;
        std::function<std::unique_ptr<pres_client::IPresentClient>(const std::shared_ptr<pres_client::IPresentQuery>&,
                                                                    std::string_view mode)>
            make_client;
        // Runs on the UI thread for every model package the phone sent.
        std::function<void(const pres_client::ModelPackage&)> import_package;
        cam_wid::ConnectPopUp::TextureMaker make_texture;
        cam_wid::NanoClock clock;
        cam_wid::SlowMotionBlock::Clocks slow_clocks;
    };

    static constexpr std::int64_t refresh_period_us = 1'000'000;

    explicit CameraMove2Widget(std::string_view name);
    ~CameraMove2Widget() override;

    void run_widgets() override;
    void update() override;
    void save_state(const std::filesystem::path& folder) override;
    void load_state(const std::filesystem::path& folder) override;
    void exit_present_mode() override { present_mode_ = 0; }
    void enter_present_mode() override { present_mode_ = 1; }
    bool in_present_mode() const { return present_mode_ != 0; }

    // Makes `camera` the driven one: the jump block follows it, both motion blocks are made anew.
    void select_camera(std::shared_ptr<engine::IGameObject> camera);
    // What the phone remote is doing on its background task.
    enum class RemoteTask { none, connecting, disconnecting };

    // On a background task, so the UI never waits on the network: replaces any client with a new
    // one for `mode` and hands it the lists; the address (or the failure) shows when it is done.
    // Ignored while a connect or disconnect is under way.
    void connect_remote(const std::string& mode);
    // Releases the client on a background task (its server may be waiting on the catalogue).
    void disconnect_remote();
    // Takes the result of a finished connect or disconnect (each frame does); with `wait`, waits
    // for the one under way first.
    void collect_remote_task(bool wait = false);
    RemoteTask remote_task() const { return remote_task_; }
    void refresh_window_targets();

    void set_hooks(Hooks hooks);
    const std::shared_ptr<engine::IGameObject>& camera() const { return camera_; }
    cam_wid::JumpPosBlock& jump_block() { return jump_block_; }
    cam_wid::SlowMotionBlock* slow_block() { return slow_block_.get(); }
    cam_wid::SlowMotionBlock* move_block() { return move_block_.get(); }
    bool move_running() const { return move_slot_ != nullptr; }
    bool connected() const { return client_ != nullptr; }
    const std::vector<WindowTarget>& window_targets() const { return window_targets_; }

private:
    GameObjects list_cameras();
    void choose_default_camera();
    void handle_control(const pres_client::CurrentControl& control);
    void handle_win_control(const pres_client::WinControl& control);
    void import_received_packages();
    std::int64_t now_ns() const;

    std::shared_ptr<engine::IGameObject> camera_;
    std::unique_ptr<cam_wid::Interpolator> move_slot_;
    cam_wid::JumpPosBlock jump_block_;
    std::unique_ptr<cam_wid::SlowMotionBlock> slow_block_;
    std::unique_ptr<cam_wid::SlowMotionBlock> move_block_;
    int present_mode_ = 0;
    std::shared_ptr<cam_wid::PackageInbox> inbox_ = std::make_shared<cam_wid::PackageInbox>();
    // Released before the blocks, so a running phone remote stops first.
    std::unique_ptr<pres_client::IPresentClient> client_;
    RemoteTask remote_task_ = RemoteTask::none;
    std::future<std::unique_ptr<pres_client::IPresentClient>> connect_task_;
    std::future<void> disconnect_task_;
    std::vector<WindowTarget> window_targets_;
    std::function<void()> refresh_;
    std::int64_t last_refresh_ns_;
    Hooks hooks_;
};

}  // namespace velmar::ui
