#include "app/backend/app_backend.hpp"

#include "app/backend/creator_query.hpp"

#include "engine/selection/axis_draw.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/settings/updater_settings.hpp"

#include <fstream>

namespace velmar::vosk {

AppBackend::AppBackend(engine_system::EngineController* controller, const std::shared_ptr<vid::IFltCreator>& flt_creator)
    : engine_controller(controller),
      media(make_media_assets_or_none()),
      media_creator_wrap(media ? std::optional<IMediaObjCreatorWrap>(std::in_place, media->source_creators, media->sources)
                               : std::nullopt),
      streamer_store(media ? std::optional<assets::StreamerStore2>(std::in_place, *media) : std::nullopt),
      media_assets(media.get()),
      editor_canvas(&controller->scene().scene()),
      surf_templates(media.get(), media ? &media->source_creators : nullptr,
                     std::make_shared<CreatorQuery>([this]() -> const IMediaObjCreatorWrap* {
                         return media_creator_wrap ? &*media_creator_wrap : nullptr;
                     })),
      workspace_holder(media_assets, controller->scene(), workspace::Template2DWrap{&template_2d},
                       {editor_canvas.camera_object, editor_canvas.pipe_object, editor_canvas.screen_object}),
      flt_creator_getter([flt_creator]() { return flt_creator.get(); }),
      creation_context(controller->scene(), &surf_templates,
                       [this](const auto& texture) { workspace_holder.add_texture(texture); }),
      assets_manager(assets::create_assets_manager(
          []() { return &engine::require_render_backend().material_manager(); }, workspace_holder)),
      filter_preset_files(std::make_shared<FltSaveResource>([this]() { return current_workspace; })),
      video_filter_presets(filter_preset_files, [flt_creator]() { return flt_creator; }, &controller->scene().scene()),
      default_dir(read_default_path()) {
    create_default_scene(creation_context, default_material);
}

AppBackend::~AppBackend() {
    utils::app_logger()->debug("Deleting App Backend");
    finish_background_tasks();
    // Nothing queued on the background tasks reaches the asset facade, so it may go first; its
    // own destroyer says so in the log.
    assets::destroy_assets_manager(std::move(assets_manager));
}

void AppBackend::set_ui_service(const std::function<ui::IService&()>& getter) {
    ui_service_getter = getter;
    show_last_update_failure();
    if (startup_update_check)
        update_check_status_ = background_tasks.add_task("Updates Check", [this] { run_startup_update_check(); });
}

namespace {

// Waits for the task, if any, and empties the slot.
void collect(std::shared_ptr<BackgroundTaskManager::IStatus>& slot) {
    if (!slot) return;
    auto status = std::move(slot);
    try {
        status->wait();
    } catch (const std::exception& e) {
        utils::app_logger()->error("Updates Check Failed {}", e.what());
    }
}

}  // namespace

void AppBackend::finish_background_tasks() {
    collect(update_check_status_);
    collect(menu_check_status_);
}

// The updater ends after the editor has closed; what stopped it is shown on the next start, once.
void AppBackend::show_last_update_failure() {
    try {
        const auto log = utils::updater_log_path();
        if (!log) return;
        const auto failure = utils::update_failure_in_log(*log);
        if (!failure) return;
        notify({"Update Failed", "The last update did not install: " + *failure, "OK", std::nullopt});
        std::ofstream(*log, std::ios::app) << "Failure Shown" << std::endl;
    } catch (const std::exception& e) {
        utils::app_logger()->error("Updater Log Not Read {}", e.what());
    }
}

// The popup queue takes notifications from any thread; the answer comes on the main thread.
void AppBackend::offer_update(std::shared_ptr<IAppUpdate> update, const std::string& title,
                              const std::string& prompt) {
    ui_service().show_notification({title, prompt + "\nThe editor will close to install it.", "OK", "Cancel"},
                                   [this, update = std::move(update)](bool yes) {
                                       if (yes) accept_update(update);
                                   });
}

void AppBackend::accept_update(const std::shared_ptr<IAppUpdate>& update) {
    try {
        (void)utils::read_updater_settings(utils::updater_settings_path());
    } catch (const std::exception& e) {
        utils::app_logger()->error("{}", e.what());
        notify({"Update Failed", std::string("The updater cannot run: ") + e.what(), "OK", std::nullopt});
        return;
    }
    confirm_close([this, update] {
        if (const auto error = update->download_and_install()) notify({"Update Failed", *error, "OK", std::nullopt});
    });
}

void AppBackend::run_startup_update_check() {
    utils::app_logger()->info("Checking Updates BG");
    run_update_check("Error in Checking Updates", "Update Available", false);
}

void AppBackend::check_for_updates() {
    utils::app_logger()->info("Check for Updates Clicked");
    if (menu_check_status_ && !menu_check_status_->ready()) return;
    collect(menu_check_status_);  // the last one, if any, is done
    notify({"Message Info", "Checking for Updates...", "OK", std::nullopt});
    menu_check_status_ = background_tasks.add_task("Updates Check",
                                                   [this] { run_update_check("Updates Check Error info", "Message Info", true); });
}

void AppBackend::run_update_check(const std::string& error_title, const std::string& offer_title, bool report_none) {
    std::shared_ptr<IAppUpdate> update = update_maker();
    const auto result = update->check();
    if (!result.ok)
        notify({error_title, result.error, "OK", std::nullopt});
    else if (result.update_available)
        offer_update(std::move(update), offer_title, result.prompt);
    else if (report_none)
        notify({"Message Info", "No Updates Available", "OK", std::nullopt});
}

void AppBackend::notify(ui::NotificationInfo info) { ui_service().show_notification(info, [](bool) {}); }

void AppBackend::close_button_triggered() {
    confirm_close([this] { close_application(); });
}

void AppBackend::confirm_close(std::function<void()> on_yes) {
    ui_service().show_notification({"Application Close", "Do you want to close the Application?", "Yes", "No"},
                                   [on_yes = std::move(on_yes)](bool yes) {
                                       if (yes) on_yes();
                                   });
}

void AppBackend::close_application() {
    engine_controller->stop();
    utils::app_logger()->info("Application Close");
}

void AppBackend::set_default_dir(const std::filesystem::path& path) {
    default_dir.set(path, [this](const std::string& title, const std::string& message, const std::string& button) {
        notify({title, message, button, std::nullopt});
    });
}

std::optional<std::filesystem::path> AppBackend::get_workspace_ui_dir() const {
    if (!current_workspace) return std::nullopt;
    return *current_workspace / "tool_ui";
}

std::uint32_t AppBackend::get_gizmo_mode() {
    auto* gizmo = editor_canvas.selection_filter ? editor_canvas.selection_filter->gizmo() : nullptr;
    return gizmo ? static_cast<std::uint32_t>(gizmo->mode()) : 0u;
}

std::uint32_t AppBackend::set_gizmo_mode(const std::uint32_t& mode) {
    auto* gizmo = editor_canvas.selection_filter ? editor_canvas.selection_filter->gizmo() : nullptr;
    if (gizmo) gizmo->set_mode(static_cast<std::int32_t>(mode));
    return mode;
}

void AppBackend::set_selection_callbacks(const engine::SelectionInput& input) {
    if (editor_canvas.selection_filter) editor_canvas.selection_filter->set_callbacks(input);
}

std::unique_ptr<PrimitiveFactory> AppBackend::make_primitive_factory() {
    return std::make_unique<PrimitiveFactory>(creation_context, default_material);
}

}  // namespace velmar::vosk
