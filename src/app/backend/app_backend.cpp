#include "app/backend/app_backend.hpp"

#include "engine/axis_draw.hpp"
#include "engine/render_backend_holder.hpp"
#include "utils/app_logger.hpp"

namespace velmar::vosk {

AppBackend::AppBackend(engine_system::EngineController* controller, const std::shared_ptr<vid::IFltCreator>& flt_creator)
    : engine_controller(controller),
      editor_canvas(&controller->scene().scene()),
      workspace_holder(media_assets, controller->scene(), workspace::Template2DWrap{&template_2d},
                       {editor_canvas.camera_object, editor_canvas.pipe_object, editor_canvas.screen_object}),
      flt_creator_getter([flt_creator]() { return flt_creator.get(); }),
      creation_context(controller->scene(), &surf_templates),
      assets_manager(assets::create_assets_manager(
          []() { return &engine::require_render_backend().material_manager(); }, workspace_holder)),
      filter_preset_files(std::make_shared<FltSaveResource>([this]() { return current_workspace; })),
      default_dir(read_default_path()) {
    create_default_scene(creation_context, default_material);
}

AppBackend::~AppBackend() {
    utils::app_logger()->debug("Deleting App Backend");
    // Nothing queued on the background tasks reaches the asset facade, so it may go first; its
    // own destroyer says so in the log.
    assets::destroy_assets_manager(std::move(assets_manager));
}

void AppBackend::set_ui_service(const std::function<ui::IService&()>& getter) { ui_service_getter = getter; }

void AppBackend::notify(ui::NotificationInfo info) { ui_service().show_notification(info, [](bool) {}); }

void AppBackend::close_button_triggered() {
    ui_service().show_notification({"Application Close", "Do you want to close the Application?", "Yes", "No"},
                                   [this](bool yes) {
                                       if (!yes) return;
                                       engine_controller->stop();
                                       utils::app_logger()->info("Application Close");
                                   });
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
