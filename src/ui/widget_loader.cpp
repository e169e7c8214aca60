/*
 * Creates two widgets, connects them to the shared service, popups and layouts, and writes a debug
 * line for each name it does not create. register_widget does the connecting, while load_widgets
 * fixes the order and the layout branch.
 */
#include "ui/widget_loader.hpp"

#include "app/backend/app_backend.hpp"
#include "app/interfaces/app_service.hpp"
#include "ui/camera_move_widget.hpp"
#include "ui/layout_manager.hpp"
#include "ui/screen_display.hpp"
#include "utils/app_logger.hpp"

namespace velmar::ui {

namespace {

template <class T>
std::shared_ptr<T> register_widget(LayoutManager& layouts, PopupContext& popups,
                                   const std::shared_ptr<vosk::IAppService>& service, std::string_view name,
                                   std::string_view branch) {
    auto widget = std::make_shared<T>(name);
    // The widget gets a bare pointer here and, through find_widget, a reference to the layout
    // manager, so both must outlive it.
    widget->popups = &popups;
    widget->app_service = service;
    layouts.add_widget(widget, branch);
    widget->find_widget = [&layouts](const std::type_info& type) { return layouts.find_widget_by_type(type); };
    return widget;
}

void later(std::string_view name) { utils::app_logger()->debug("Widget {} Not Available Yet", name); }

class StdWidgetLoader final : public ImWidgetLoader {
public:
    void load_widgets(const std::shared_ptr<vosk::IAppService>& app_service, LayoutManager& layouts,
                      PopupContext& popups, const std::shared_ptr<vosk::vid::IFltCreator>& flt_creator) override {
        (void)flt_creator;
        const auto service = app_service;
        later("SceneGraph");
        auto display = register_widget<ScreenDisplay>(layouts, popups, service, "Screen Display", "");
        // The callback holds a raw pointer and so does not keep the service alive; it may be
        // called only while the service exists. It reads the canvas at each call, so a scene set
        // later is found.
        vosk::IAppService* raw = service.get();
        display->set_scene_source([raw]() -> engine::IScene* { return raw->backend().editor_canvas.scene; });
        later("Workspace Assets");
        later("Object Properties");
        register_widget<CameraMove2Widget>(layouts, popups, service, "Camera Move Widget", "screen");
        later("Skybox");
        later("Video Player");
        later("FPS Meter");
    }
};

}  // namespace

std::unique_ptr<ImWidgetLoader> make_std_widget_loader() { return std::make_unique<StdWidgetLoader>(); }

}  // namespace velmar::ui
