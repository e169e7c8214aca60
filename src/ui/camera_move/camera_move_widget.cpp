#include "ui/camera_move/camera_move_widget.hpp"

#include "app/backend/app_backend.hpp"
#include "ui/layer/app_service.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "media/core/media_input.hpp"
#include "pres_client/client/client_factory.hpp"
#include "sub_modules/surface_2d_template/template_surface_component.hpp"
#include "ui/popups/popup.hpp"
#include "ui/layer/scene_walks.hpp"
#include "ui/popups/std_popups.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/files/fs_status.hpp"

#include <fmt/format.h>
#include <imgui.h>

namespace velmar::ui {

namespace {

constexpr std::chrono::milliseconds poll_interval{200};
constexpr std::size_t prefix_length = 5;

// The media source a template surface shows, when it is one that takes input.
std::shared_ptr<m_inter::IMediaSource> template_window_source(const vosk::TemplateSurfaceComponent& surface) {
    auto* source = surface.src_template();
    auto* wrap = source ? source->source_wrap() : nullptr;
    if (!wrap) return nullptr;
    return std::dynamic_pointer_cast<m_inter::IMediaSource>(wrap->source());
}

std::vector<WindowTarget> template_window_targets(const GameObjects& roots) {
    std::vector<WindowTarget> targets;
    walk_objects(roots, [&](const std::shared_ptr<engine::IGameObject>& object) {
        const auto surface = engine::component_of<vosk::TemplateSurfaceComponent>(*object);
        if (!surface) return;
        if (auto source = template_window_source(*surface)) targets.push_back({object->name(), source});
    });
    return targets;
}

}  // namespace

CameraMove2Widget::CameraMove2Widget(std::string_view name) : WidgetInterface(name), jump_block_(move_slot_) {
    set_hooks({});
}

CameraMove2Widget::~CameraMove2Widget() {
    // A connect or disconnect under way ends before the widget goes; a client it made goes with it.
    try {
        if (connect_task_.valid()) connect_task_.get();
    } catch (const std::exception&) {
    }
    if (disconnect_task_.valid()) disconnect_task_.wait();
}

void CameraMove2Widget::set_hooks(Hooks hooks) {
    hooks_ = std::move(hooks);
    if (!hooks_.scene_roots) {
        hooks_.scene_roots = [this]() -> GameObjects {
            if (!app_service) return {};
            engine::IScene* scene = app_service->backend().editor_canvas.scene;
            return scene ? scene->root_objects() : GameObjects{};
        };
    }
    if (!hooks_.find_cameras) {
        hooks_.find_cameras = [](const GameObjects& roots) {
            GameObjects cameras;
            find_camera_objects(roots, cameras);
            return cameras;
        };
    }
    if (!hooks_.find_window_targets) hooks_.find_window_targets = template_window_targets;
    if (!hooks_.make_client) {
        hooks_.make_client = [](const std::shared_ptr<pres_client::IPresentQuery>& query, std::string_view mode) {
            return pres_client::create_presentation_client(query, mode, poll_interval);
        };
    }
    if (!hooks_.import_package) {
        hooks_.import_package = [this](const pres_client::ModelPackage& package) {
            if (!app_service) return;
            if (!app_service->backend().import_obj_sub_group(std::span<const std::byte>(package.data), false))
                utils::app_logger()->error("Model Package {} not Imported", package.name);
        };
    }
    if (!hooks_.make_texture) hooks_.make_texture = cam_wid::ConnectPopUp::render_backend_texture;
    if (!hooks_.clock) hooks_.clock = cam_wid::steady_now_ns;
    jump_block_.set_clock(hooks_.clock);
    refresh_ = [this] { refresh_window_targets(); };
    last_refresh_ns_ = now_ns();
}

std::int64_t CameraMove2Widget::now_ns() const { return hooks_.clock(); }

GameObjects CameraMove2Widget::list_cameras() { return hooks_.find_cameras(hooks_.scene_roots()); }

void CameraMove2Widget::select_camera(std::shared_ptr<engine::IGameObject> camera) {
    camera_ = std::move(camera);
    jump_block_.set_camera(camera_);
    jump_block_.set_app_service(app_service);
    slow_block_ = std::make_unique<cam_wid::SlowMotionBlock>(camera_, hooks_.slow_clocks);
    move_block_ = std::make_unique<cam_wid::SlowMotionBlock>(camera_, hooks_.slow_clocks);
}

void CameraMove2Widget::choose_default_camera() {
    const GameObjects cameras = list_cameras();
    if (cameras.empty()) return;
    utils::app_logger()->info("Selecting {} as Default Camera in Cam Move", cameras.front()->name());
    select_camera(cameras.front());
}

void CameraMove2Widget::connect_remote(const std::string& mode) {
    if (remote_task_ != RemoteTask::none) return;
    auto query = std::make_shared<cam_wid::PQuery>(inbox_);
    std::vector<std::string> windows;
    for (const auto& target : window_targets_) windows.push_back(target.name);
    remote_task_ = RemoteTask::connecting;
    connect_task_ = std::async(std::launch::async, [make = hooks_.make_client, query, mode, windows = std::move(windows),
                                                    points = jump_block_.point_names(), old = std::move(client_)]() mutable {
        old.reset();
        auto client = make(query, mode);
        if (!client) throw std::runtime_error("No Presentation Client");
        client->sync_with_windows(windows, points, cam_wid::SlowMotionBlock::timed_move_names(),
                                  cam_wid::SlowMotionBlock::slow_move_names());
        return client;
    });
}

void CameraMove2Widget::disconnect_remote() {
    if (remote_task_ != RemoteTask::none || !client_) return;
    remote_task_ = RemoteTask::disconnecting;
    disconnect_task_ = std::async(std::launch::async, [client = std::move(client_)]() mutable { client.reset(); });
}

void CameraMove2Widget::collect_remote_task(bool wait) {
    const auto finished = [wait](const auto& task) {
        return wait || task.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    if (remote_task_ == RemoteTask::connecting && finished(connect_task_)) {
        remote_task_ = RemoteTask::none;
        try {
            client_ = connect_task_.get();
        } catch (const std::exception& e) {
            utils::app_logger()->error("Mobile Connect Failed {}", e.what());
            if (popups) popups->push_popup(make_info_popup(fmt::format("Connecting Mobile Failed: {}", e.what()), 2));
            return;
        }
        if (popups) popups->push_popup(std::make_unique<cam_wid::ConnectPopUp>(client_->browser_text(), hooks_.make_texture));
    } else if (remote_task_ == RemoteTask::disconnecting && finished(disconnect_task_)) {
        remote_task_ = RemoteTask::none;
        disconnect_task_.get();
        utils::app_logger()->info("Mobile Remote Disconnected");
    }
}

void CameraMove2Widget::run_widgets() {
    collect_remote_task();
    if (jump_block_.save_folder_buffer.view().empty() && app_service)
        jump_block_.save_folder_buffer.set(app_service->default_dir().string());
    if (!camera_) choose_default_camera();

    const std::string preview = camera_ ? camera_->name() : std::string();
    if (ImGui::BeginCombo("Selected Camera", preview.c_str())) {
        const GameObjects cameras = list_cameras();
        for (std::size_t i = 0; i < cameras.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            const std::string name = cameras[i]->name();
            if (ImGui::Selectable(name.c_str(), cameras[i] == camera_)) select_camera(cameras[i]);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (!camera_) return;

    if (remote_task_ == RemoteTask::connecting) {
        ImGui::TextUnformatted("Connecting\u2026");
    } else if (remote_task_ == RemoteTask::disconnecting) {
        ImGui::TextUnformatted("Disconnecting\u2026");
    } else if (client_) {
        ImGui::PushStyleColor(ImGuiCol_Button, static_cast<ImVec4>(ImColor::HSV(0.0f, 0.6f, 0.6f)));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, static_cast<ImVec4>(ImColor::HSV(0.0f, 0.7f, 0.7f)));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, static_cast<ImVec4>(ImColor::HSV(0.0f, 0.8f, 0.8f)));
        const bool pressed = ImGui::Button("Disconnect Mobile Remote");
        ImGui::PopStyleColor(3);
        // Polls that keep failing (the server crowded, the network gone) are retried; say so.
        if (const std::string problem = client_->connection_problem(); !problem.empty())
            ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.3f, 1.0f), "Phone Remote Not Reached: %s", problem.c_str());
        if (pressed) disconnect_remote();
    } else if (ImGui::Button("Connect Mobile") && popups) {
        popups->push_popup(cam_wid::make_options_popup(pres_client::connection_modes(),
                                                       [this](const std::string& mode) { connect_remote(mode); }));
    }
    ImGui::Separator();
    if (ImGui::BeginChild("item view", ImVec2(0, -ImGui::GetFrameHeightWithSpacing()))) {
        ImGui::Spacing();
        ImGui::Spacing();
        if (ImGui::BeginTabBar("##Tabs")) {
            if (ImGui::BeginTabItem("Jump Positions")) {
                jump_block_.draw();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Slow Motion")) {
                if (slow_block_) slow_block_->draw();
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    ImGui::EndChild();
}

void CameraMove2Widget::handle_control(const pres_client::CurrentControl& control) {
    const std::string_view command = control.command;
    if (command.size() < prefix_length) return;
    const std::string_view prefix = command.substr(0, prefix_length);
    const std::string_view name = command.substr(prefix_length);
    if (prefix == "jump_") {
        // The index that travels with the command picks the point; the name is not read.
        if (control.index >= 0) jump_block_.jump_to_point(static_cast<std::uint64_t>(control.index));
    } else if (prefix == "slow_") {
        if (slow_block_) slow_block_->continuous_step(name);
    } else if (prefix == "move_") {
        if (move_block_) move_block_->timed_step(name);
    }
}

void CameraMove2Widget::handle_win_control(const pres_client::WinControl& control) {
    std::optional<input::Key_code> key;
    if (control.command == "Next") key = input::Key_code::Right;
    else if (control.command == "Prev") key = input::Key_code::Up;
    if (!key) return;
    for (const auto& target : window_targets_) {
        if (target.name != control.win_name) continue;
        const auto source = target.source.lock();
        if (!source) continue;
        if (auto input = source->input(); input && *input) (*input)->key_press(*key);
    }
}

void CameraMove2Widget::import_received_packages() {
    for (auto& package : inbox_->take_all()) {
        try {
            hooks_.import_package(*package);
        } catch (const std::exception& e) {
            utils::app_logger()->error("Model Package {} not Imported {}", package->name, e.what());
        }
    }
}

void CameraMove2Widget::update() {
    collect_remote_task();
    if (client_) {
        for (const auto& control : client_->take_controls()) handle_control(control);
        for (const auto& control : client_->take_win_controls()) handle_win_control(control);
    }
    import_received_packages();
    if (slow_block_ && move_block_) {
        slow_block_->continuous_step();
        move_block_->timed_step();
    }
    const std::int64_t now = now_ns();
    if (now > last_refresh_ns_ + refresh_period_us * 1000) {
        refresh_();
        last_refresh_ns_ = now;
    }
    if (move_slot_) {
        if (move_slot_->is_done()) {
            move_slot_.reset();
        } else {
            cam_wid::write_pose(camera_, move_slot_->step());
        }
    }
}

void CameraMove2Widget::refresh_window_targets() { window_targets_ = hooks_.find_window_targets(hooks_.scene_roots()); }

void CameraMove2Widget::save_state(const std::filesystem::path& folder) {
    jump_block_.write_points(folder / cam_wid::camera_points_file);
}

void CameraMove2Widget::load_state(const std::filesystem::path& folder) {
    const auto file = folder / cam_wid::camera_points_file;
    if (!utils::exists_or_throw(file)) return;
    try {
        jump_block_.read_points(file);
    } catch (const std::exception& e) {
        utils::app_logger()->error("Camera Points not read from {} {}", file.string(), e.what());
        if (popups) popups->push_popup(make_info_popup(fmt::format("Camera Points not read: {}", e.what()), 1));
    }
}

}  // namespace velmar::ui
