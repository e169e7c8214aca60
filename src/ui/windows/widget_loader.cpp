#include "ui/windows/widget_loader.hpp"

#include "app/backend/app_backend.hpp"
#include "backend/system/render_backend.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "ui/layer/app_service.hpp"
#include "ui/windows/assets_ui.hpp"
#include "ui/camera_move/camera_move_widget.hpp"
#include "ui/windows/fps_meter.hpp"
#include "ui/windows/graph_widget.hpp"
#include "ui/windows/layout_manager.hpp"
#include "ui/windows/property_ui.hpp"
#include "ui/windows/screen_display.hpp"
#include "ui/windows/skybox_ui.hpp"
#include "ui/windows/template_player_ui.hpp"

namespace velmar::ui {

namespace {

template <class T, class... Args>
std::shared_ptr<T> register_widget(LayoutManager& layouts, PopupContext& popups,
                                   const std::shared_ptr<vosk::IAppService>& service, std::string_view name,
                                   std::string_view branch, Args&&... args) {
    auto widget = std::make_shared<T>(name, std::forward<Args>(args)...);
    widget->popups = &popups;
    widget->app_service = service;
    layouts.add_widget(widget, branch);
    widget->find_widget = [&layouts](const std::type_info& type) { return layouts.find_widget_by_type(type); };
    return widget;
}

class StdWidgetLoader final : public ImWidgetLoader {
public:
    void load_widgets(const std::shared_ptr<vosk::IAppService>& app_service, LayoutManager& layouts,
                      PopupContext& popups, const std::shared_ptr<vosk::vid::IFltCreator>& flt_creator) override {
        const auto service = app_service;
        register_widget<GraphWidget>(layouts, popups, service, "SceneGraph", "")->set_open(false);
        auto display = register_widget<ScreenDisplay>(layouts, popups, service, "Screen Display", "");
        vosk::IAppService* raw = service.get();
        display->set_scene_source([raw]() -> engine::IScene* { return raw->backend().editor_canvas.scene; });
        register_widget<AssetsUI>(layouts, popups, service, "Workspace Assets", "")->set_open(false);
        register_widget<PropertyUI>(layouts, popups, service, "Object Properties", "")->set_open(false);
        register_widget<CameraMove2Widget>(layouts, popups, service, "Camera Move Widget", "screen");
        register_widget<SkyboxUI>(layouts, popups, service, "Skybox", "")->set_open(false);
        auto player = register_widget<TemplatePlayerUI>(layouts, popups, service, "Video Player", "", flt_creator);
        player->set_scene_source([raw]() -> engine::IScene* { return raw->backend().editor_canvas.scene; });
        const auto drawn = []() -> std::uint64_t {
            auto* render = engine::render_backend();
            return render ? render->render_system().ticks_drawn() : 0;
        };
        register_widget<FPSMeter>(layouts, popups, service, "FPS Meter", "Debug", FPSMeter::Clock{}, drawn)
            ->set_open(false);
    }
};

}  // namespace

std::unique_ptr<ImWidgetLoader> make_std_widget_loader() { return std::make_unique<StdWidgetLoader>(); }

}  // namespace velmar::ui
