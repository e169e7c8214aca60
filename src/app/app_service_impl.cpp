/*
 * Serves the UI's requests by handing them to the back end, to the window's input handler or to
 * the popup queue. The task objects get the back end pointer at construction, but popups can be
 * queued only after set_im_context has passed on the UI state, which is held weakly. Choosing a
 * file outlives its call: a thread polls the dialog until there is a result or a stop request.
 */
#include "app/app_service_impl.hpp"

#include "app/backend/app_backend.hpp"
#include "app/engine_recorder_media.hpp"
#include "app/im_context_base.hpp"
#include "app/ui_context.hpp"
#include "media/assets/media_assets.hpp"
#include "sub_modules/surface_2d_template/template_media_source.hpp"
#include "ui/popups/configurations_popup.hpp"
#include "ui/popups/display_popups.hpp"
#include "ui/popups/import_3d_popup.hpp"
#include "ui/windows/skybox_popup.hpp"
#include "ui/popups/workspace_popups.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/settings/win_settings.hpp"

#include <atomic>
#include <chrono>
#include <thread>

namespace velmar::vosk {

namespace {

// Queued only while the editor's UI state is alive.
template <class Popup, class... Args>
void push_popup(const std::weak_ptr<ImContextBase>& ui_state, Args&&... args) {
    // The lock also keeps the context alive while the popup is built and queued; without a context
    // the popup is not even constructed.
    if (auto context = ui_state.lock()) context->popup_queue().push_popup(std::make_unique<Popup>(std::forward<Args>(args)...));
}

// Runs make on a factory that lives until this function returns; the returned object is used just
// for its name in the log. A null object is logged with an empty name. The message is a run-time
// format string and needs one {} for that name, hence fmt::runtime.
template <class Make>
void add_primitive(AppBackend* backend, Make make, std::string_view message) {
    auto factory = backend->make_primitive_factory();
    const auto object = make(*factory);
    utils::app_logger()->info(fmt::runtime(message), object ? object->name() : std::string());
}

}  // namespace

void CreationTasks::add_cube() {
    add_primitive(backend_, [](PrimitiveFactory& f) { return f.create_cube(); }, "Cube {} Add");
}
void CreationTasks::add_sphere() {
    add_primitive(backend_, [](PrimitiveFactory& f) { return f.create_sphere(); }, "Sphere {} Add");
}
void CreationTasks::add_cone() {
    add_primitive(backend_, [](PrimitiveFactory& f) { return f.create_cone(); }, "Cone {} Add");
}
void CreationTasks::add_plane() {
    add_primitive(backend_, [](PrimitiveFactory& f) { return f.create_plane(); }, "Plane {} Add");
}
void CreationTasks::add_dir_light() {
    add_primitive(backend_, [](PrimitiveFactory& f) { return f.create_dir_light(); }, "Dir Light {} Add");
}
void CreationTasks::add_spot_light() {
    add_primitive(backend_, [](PrimitiveFactory& f) { return f.create_spot_light(); }, "Spot Light {} Add");
}

void CreationTasks::add_point_light() {
    add_primitive(backend_, [](PrimitiveFactory& f) { return f.create_point_light(); }, "Point Light {} Add");
}

void CreationTasks::add_game_object() {
    const auto object = backend_->engine_controller->scene().create_object("GameObj", {});
    utils::app_logger()->info("Game Obj {} Add", object->name());
}

void CreationTasks::create_skybox() { push_popup<velmar::ui::SkyboxUIPopUp>(ui_state, "SkyBox Create"); }

void CreationTasks::import_3d_object() {
    utils::app_logger()->debug("Import 3D Object Implmentation Pending");
    push_popup<velmar::ui::Import3DPopUp>(ui_state);
}

// On the UI thread, where the other creations change the scene too.
void CreationTasks::add_3d_surface(const std::shared_ptr<engine::IGameObject>& object, const MSourceType& source) {
    // A null object is ignored without a log entry, while a source that fails to apply is logged
    // and its std::exception stops here instead of reaching the UI code.
    if (!object) return;
    try {
        vosk::apply_media_source(backend_->surf_templates, *object, source);
    } catch (const std::exception& e) {
        utils::app_logger()->error("Media Source {} Not Applied to {} {}", source.name, object->name(), e.what());
    }
}

void SettingsTasks::enable_audio_callback(bool on) {
    if (!backend_ || !backend_->media) {
        utils::app_logger()->warn("No Media Engine for Audio Playback");
        return;
    }
    backend_->media->engine.set_audio_playback(on);
    utils::app_logger()->info("Audio Playback {}", on ? "On" : "Off");
}

// Reports off when there is no back end or no media engine, the same cases in which
// enable_audio_callback changes nothing.
bool SettingsTasks::audio_callback_enabled() {
    return backend_ && backend_->media && backend_->media->engine.get_audio_playback();
}
void SettingsTasks::show_configurations() { push_popup<velmar::ui::ConfigurationsPopup>(ui_state); }
void SettingsTasks::show_display_information() { push_popup<velmar::ui::DisplayInfoPopUp>(ui_state); }

namespace ui {

// Stores the selection where selected_object() reads it and tells the selection filter, if there
// is one. The input callbacks are installed on the first selection or secondary-button event,
// whichever comes first.
void SelectionTasks::set_selected_object(const std::shared_ptr<engine::IGameObject>& object) {
    backend_->editor_canvas.selected_object = object;
    if (auto* filter = backend_->editor_canvas.selection_filter) filter->select_object(object);
    if (!callbacks_installed_) init_callbacks_();
}

std::weak_ptr<engine::IGameObject> SelectionTasks::selected_object() { return backend_->editor_canvas.selected_object; }

void SelectionTasks::set_secondary_button(bool down) {
    if (!callbacks_installed_) init_callbacks_();
    secondary_ = down;
}

// The callbacks capture this and read the members at the time they are called, so later cursor and
// button changes need no new installation. In return, this object must stay at its address for as
// long as the back end may call them. The installed flag also prevents a second installation,
// which would start again with a fresh last state.
void SelectionTasks::init_callbacks_() {
    engine::SelectionInput input;
    input.mouse_position = [this] { return std::pair<std::uint32_t, std::uint32_t>(cursor_[0], cursor_[1]); };
    input.button_held = [this] { return primary_; };
    input.view_scale = [this] { return view_scale_; };
    // True once per press, however long the button is held.
    input.clicked = [this, last = false]() mutable {
        // Compares with the state at the previous call: up, down, down, up gives false, true,
        // false, false. The call itself uses up the press, so a second query in the same frame
        // returns false, and a press released between two calls goes unnoticed.
        const bool press = secondary_ && !last;
        last = secondary_;
        return press;
    };
    backend_->set_selection_callbacks(input);
    callbacks_installed_ = true;
}

// Gizmo mode numbers are 0 for move, 1 for scale and 2 for rotate. The setters and the queries
// below must keep using the same numbers.
void SelectionTasks::set_move_mode() { backend_->set_gizmo_mode(0); }
void SelectionTasks::set_rotate_mode() { backend_->set_gizmo_mode(2); }
void SelectionTasks::set_scale_mode() { backend_->set_gizmo_mode(1); }
bool SelectionTasks::is_move_mode() { return backend_->get_gizmo_mode() == 0; }
bool SelectionTasks::is_rotate_mode() { return backend_->get_gizmo_mode() == 2; }
bool SelectionTasks::is_scale_mode() { return backend_->get_gizmo_mode() == 1; }

std::optional<std::string> UserProfileService::user_name() { return backend_->get_user_name(); }

std::string DisplayService::current_display() { return handler_->current_display_name(); }
std::vector<std::string> DisplayService::list_displays() { return handler_->list_displays(); }
void DisplayService::move_to_display(std::string_view name) { handler_->move_to_display(std::string(name)); }

}  // namespace ui

void WorkspaceTasks::open_workspace() {
    // push_popup would drop the request silently; this check adds the log entry.
    if (!ui_state.lock()) return utils::app_logger()->debug("IMContext Not Lock");
    push_popup<velmar::ui::LoadWorkspacePopup>(ui_state);
}

// Writes straight to the known workspace path; with no current workspace, the user is asked
// through the save popup instead.
void WorkspaceTasks::save_workspace() {
    if (backend_ && backend_->current_workspace) return backend_->save_worskpace(backend_->current_workspace->string());
    save_workspace_as();
}

void WorkspaceTasks::save_workspace_as() {
    if (!ui_state.lock()) return utils::app_logger()->debug("IMContext Not Lock");
    push_popup<velmar::ui::SaveWorkspacePopup>(ui_state);
}

void WorkspaceTasks::export_sub_group() {
    if (!ui_state.lock()) return utils::app_logger()->debug("IM Context Not Lock");
    push_popup<velmar::ui::ExportSubGroupPopUp>(ui_state);
}

void WorkspaceTasks::import_sub_group() {
    if (!ui_state.lock()) return utils::app_logger()->debug("IM Context Not Lock");
    push_popup<velmar::ui::ImportSubGroupPopUp>(ui_state);
}

void WorkspaceTasks::show_current_workspace() {
    const auto folder = backend_->current_workspace;
    const std::string message =
        folder ? "Current Workspace is " + folder->generic_string() : std::string("No Workspace Load");
    backend_->ui_service().show_notification({"Current Workspace", message, "ok", std::nullopt}, {});
}

// Members are initialised in the order the class declares them, not in the order of this list.
// input_handler_ copies the shared pointer and display_service_ moves it away, so input_handler_
// must be declared first or it would end up null. A null file_dialog selects the zenity dialog.
AppServiceImpl::AppServiceImpl(AppBackend* backend, std::shared_ptr<ui_context::InputHandler> input_handler,
                               std::unique_ptr<IFileDialog> file_dialog)
    : backend_(backend),
      input_handler_(input_handler),
      action_tasks_(backend),
      user_profile_(backend),
      display_service_(std::move(input_handler)),
      workspace_tasks_(backend),
      file_explorer_(std::make_shared<FileExplorer>(file_dialog ? std::move(file_dialog) : make_zenity_file_dialog())) {
    // The recorder needs both the media engine and the streamer store. The modification tasks get
    // a plain pointer, while recorder_media_ keeps the ownership and must live as long as they use
    // it.
    if (backend && backend->media && backend->streamer_store) {
        recorder_media_ = std::make_unique<EngineRecorderMedia>(*backend->media, *backend->streamer_store);
        action_tasks_.modification_tasks().media = recorder_media_.get();
    }
}

// Hands the context to each task group that queues popups and keeps one for full_screen. A further
// group with popups must be added here, or its requests are dropped.
void AppServiceImpl::set_im_context(const std::weak_ptr<ImContextBase>& context) {
    workspace_tasks_.ui_state = context;
    action_tasks_.presentation_tasks().ui_state = context;
    action_tasks_.settings_tasks().ui_state = context;
    action_tasks_.creation_tasks().ui_state = context;
    ui_state_ = context;
}

std::filesystem::path AppServiceImpl::default_dir() { return backend_->get_default_dir(); }
void AppServiceImpl::set_default_dir(const std::filesystem::path& dir) { backend_->set_default_dir(dir); }
bool AppServiceImpl::set_dx_capture(bool on) { return utils::write_win_settings(on); }
bool AppServiceImpl::dx_capture() { return utils::read_win_settings(); }
std::optional<std::filesystem::path> AppServiceImpl::workspace_ui_dir() { return backend_->get_workspace_ui_dir(); }

void AppServiceImpl::select_file(const ui::FileSelectCreateInfo& request,
                                 const std::function<void(ui::FileRetInfo&&)>& on_choice) {
    // One dialog at a time: its handler and result must not be swapped while it is open.
    if (file_explorer_->dialog_open()) return utils::app_logger()->info("File Explorer Busy");
    file_explorer_->set_title(request.title);
    file_explorer_->set_filters(request.filters);
    file_explorer_->set_pick_file(request.pick_file);
    file_explorer_->set_file_kind(request.kind);
    // A request without a folder must not open where the previous one did.
    file_explorer_->set_initial_folder(request.initial_folder.value_or(std::string()));
    // The handler and the polling thread share this flag, and both outlive this call, hence the
    // shared pointer; it is atomic because they may run on different threads. Each request gets
    // its own flag, so an earlier handler cannot end a later poll.
    auto done = std::make_shared<std::atomic<bool>>(false);
    file_explorer_->set_on_result([on_choice, done](const std::optional<std::string>& path) {
        // A cancelled dialog has no path: on_choice is not called, but the flag is still set so
        // that polling ends.
        if (path) on_choice(ui::FileRetInfo{true, "OK", *path});
        *done = true;
    });
    if (!file_explorer_->open_file_explorer()) return;
    if (file_poll_.joinable()) file_poll_.join();  // the previous dialog's poller has finished
    // The thread owns a reference to the explorer and does not capture this. When poll_result
    // calls the handler, on_choice runs on this thread too, not on the caller's. Destroying the
    // jthread requests a stop and joins, which can wait for a running poll and the rest of its
    // sleep.
    file_poll_ = std::jthread([explorer = file_explorer_, done](std::stop_token stop) {
        while (!*done && !stop.stop_requested()) {
            // Taken before the poll, so the time spent polling counts towards the interval: after
            // a 30 ms poll the thread sleeps about 70 ms, and after one of 150 ms it does not
            // sleep.
            const auto wake = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            explorer->poll_result();
            if (*done) break;
            std::this_thread::sleep_until(wake);
        }
        utils::app_logger()->debug("File Run Over");
    });
}

bool AppServiceImpl::is_full_screen() { return input_handler_->is_full_screen(); }

// With a UI context, switching on changes the layout at once but leaves the window itself to the
// callback given to the popup. That callback holds its own reference to the input handler, so it
// does not depend on this service. Switching off, or switching on without a context, reaches the
// window directly.
void AppServiceImpl::full_screen(bool on) {
    const auto context = ui_state_.lock();
    if (context && on) {
        context->enter_full_screen_layout();
        context->push_full_screen_popup([handler = input_handler_] { handler->set_full_screen(true); });
        return;
    }
    if (context) context->leave_full_screen_layout();
    input_handler_->set_full_screen(on);
}

void AppServiceImpl::check_for_updates() { backend_->check_for_updates(); }

}  // namespace velmar::vosk
