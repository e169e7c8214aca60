#pragma once
// The application's back end: the services behind the editor's commands, and the commands that
// change the scene or the files on disk. Built once, after the engine controller; main thread only.
#include "app/backend/app_update.hpp"
#include "app/backend/default_directory.hpp"
#include "app/backend/editor_canvas.hpp"
#include "app/backend/filter_preset_store.hpp"
#include "app/backend/media_assets_store.hpp"
#include "app/backend/model_import_job.hpp"
#include "app/backend/template_block_container.hpp"
#include "app/backend/ui_service.hpp"
#include "engine/render_sync/engine_wrapper.hpp"
#include "media/assets/streamer_store.hpp"
#include "model_io/scene_edit/default_material_provider.hpp"
#include "model_io/scene_edit/primitive_factory.hpp"
#include "model_io/scene_edit/scene_model.hpp"
#include "sub_modules/surface_2d_template/surf_template_cont.hpp"
#include "utils/process/background_task_manager.hpp"
#include "utils/images/image.hpp"
#include "video_filters/filter_presets.hpp"
#include "video_filters/flt_creator.hpp"
#include "workspace/folder/assets_manager.hpp"
#include "workspace/objects/media_assets.hpp"
#include "workspace/objects/template_2d.hpp"
#include "workspace/folder/workspace_holder.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::vosk {

// The six skybox faces (front, back, left, right, top, bottom) in the cube's slot order.
std::vector<utils::Image> skybox_cube_faces(const std::array<utils::Image, 6>& faces);

class AppBackend {
public:
    // Needs an installed render back end; builds the editor's objects and the default scene.
    AppBackend(engine_system::EngineController* engine_controller, const std::shared_ptr<vid::IFltCreator>& flt_creator);
    ~AppBackend();
    AppBackend(const AppBackend&) = delete;
    AppBackend& operator=(const AppBackend&) = delete;

    // Also queues the start-up update check "Updates Check" when an update server is configured,
    // and shows the failure of the last update, when the updater logged one.
    void set_ui_service(const std::function<ui::IService&()>& getter);
    // Waits for the update checks under way; call before the UI service goes away.
    void finish_background_tasks();
    // The menu's check, on a background task: says at once that it is checking, then the result.
    // A click while a check is under way starts no second one.
    void check_for_updates();
    // Throws std::bad_function_call before set_ui_service.
    ui::IService& ui_service() { return ui_service_getter(); }

    // Asks the user; "Yes" closes the application.
    void close_button_triggered();
    // The same question; "Yes" runs `on_yes` on the main thread.
    void confirm_close(std::function<void()> on_yes);
    // Stops the engine loop, so the program shuts down: a confirmed close, or a stop signal.
    void close_application();

    std::filesystem::path get_default_dir() const { return default_dir.get(); }
    void set_default_dir(const std::filesystem::path& path);
    std::optional<std::string> get_user_name() const { return user_name; }
    // "<current workspace>/tool_ui" once a workspace was opened or saved through a pointer file.
    std::optional<std::filesystem::path> get_workspace_ui_dir() const;
    // 0 move, 1 scale, 2 rotate; the gizmo exists once the editor pipe has drawn its first frame,
    // and before that the mode is move and a new one is not kept.
    std::uint32_t get_gizmo_mode();
    std::uint32_t set_gizmo_mode(const std::uint32_t& mode);
    void set_selection_callbacks(const engine::SelectionInput& input);
    std::unique_ptr<PrimitiveFactory> make_primitive_factory();

    // A root folder (its first ".wbkt" entry), a workspace folder (with "master.json") or a pointer
    // file. Failures are shown as "Load Failed"; only a path whose status cannot be read at all (a
    // symlink loop, no permission) throws std::filesystem::filesystem_error.
    void load_workspace_(std::string_view path);
    // Writes "<root stem>.wbkt", "workspace/" and "tool_ui/" into the root (made when missing, its
    // parent must exist); a new root also gets the open workspace's "filter_presets". Failures are
    // shown as "Save Failed".
    void save_worskpace(std::string_view root);
    // The selected object as "<base>.sub_grp": "Export Success", or "Export Failed" with nothing
    // selected or when the file cannot be written.
    void export_selected_obj_sub_group(const std::filesystem::path& base);
    // "Import Success" or "Import Failed" (with the reason when the file cannot be read).
    void import_obj_sub_group(const std::filesystem::path& file);
    // A whole sub-group stream in memory, such as a downloaded model; the outcome is shown only
    // with `notify_user`. Failures are logged and give false.
    bool import_obj_sub_group(std::span<const std::byte> bytes, bool notify_user);
    // "Imported Object Done" or "Import Object Failed" with the reason; an exception is shown as
    // "Import Failed". Reads the file on the calling thread.
    void import_3D_obj(const std::filesystem::path& file);
    // The same in two halves: the file is read on a background task; once the job is ready, the
    // finish (main thread) brings the objects into the scene and shows the outcome. A job dropped
    // before it is finished changes nothing.
    std::shared_ptr<ModelImportJob> start_3D_import(const std::filesystem::path& file);
    void finish_3D_import(const ModelImportJob& job);
    // Front, back, left, right, top, bottom, each on its side of the box. Once its texture is
    // made, a new "SkyBox" object replaces the old one and its texture; faces that make no cube
    // map (sizes, formats, not square) make nothing, and the reason is returned for the caller to
    // show.
    std::optional<std::string> create_skybox(const std::array<utils::Image, 6>& faces);

    engine_system::EngineController* engine_controller;
    // Made first and gone last: every player and streamer handle below must go before it. Empty
    // when the media engine could not start.
    std::unique_ptr<MediaAssets> media;
    std::optional<IMediaObjCreatorWrap> media_creator_wrap;
    // The recorders' streamers; empty without media.
    std::optional<assets::StreamerStore2> streamer_store;
    MediaAssetsStore media_assets;
    Editor3DCanvas editor_canvas;
    // Plays the templates through the media engine and makes their saved sources again with its
    // source creators.
    SurfTemplateCont surf_templates;
    TemplateBlockContainer template_2d{surf_templates, engine_controller->scene().scene()};
    workspace::WorkSpaceHolder workspace_holder;
    std::function<vid::IFltCreator*()> flt_creator_getter;
    SceneModel creation_context;
    DefaultMaterialProvider default_material;
    std::unique_ptr<assets::AssetsManager> assets_manager;
    std::shared_ptr<FltSaveResource> filter_preset_files;
    // Over filter_preset_files; the default one is applied when a workspace is opened.
    VideoFilterPresets video_filter_presets;
    std::function<ui::IService&()> ui_service_getter;
    std::optional<std::string> user_name;
    std::optional<std::filesystem::path> current_workspace;
    DefaultDirectory default_dir;
    // Replaced by tests to check against a local server.
    std::function<std::unique_ptr<IAppUpdate>()> update_maker = make_app_update;
    bool startup_update_check = configured_update_server().has_value();
    BackgroundTaskManager background_tasks;

private:
    void run_startup_update_check();
    // The start-up check and the menu's differ in their titles and in reporting "no update".
    void run_update_check(const std::string& error_title, const std::string& offer_title, bool report_none);
    void offer_update(std::shared_ptr<IAppUpdate> update, const std::string& title, const std::string& prompt);
    // An accepted offer: the updater starts only where its settings can be read, and only after
    // the user has agreed to close the editor.
    void accept_update(const std::shared_ptr<IAppUpdate>& update);
    void show_last_update_failure();
    std::shared_ptr<BackgroundTaskManager::IStatus> update_check_status_;
    std::shared_ptr<BackgroundTaskManager::IStatus> menu_check_status_;
    // False, after "Load Failed", when its workspace did not load.
    bool load_pointer_file(const std::filesystem::path& file);
    void carry_filter_presets(const std::filesystem::path& root);
    void notify(ui::NotificationInfo info);
};

}  // namespace velmar::vosk
