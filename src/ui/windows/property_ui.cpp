#include "ui/windows/property_ui.hpp"

#include "app/backend/app_backend.hpp"
#include "ui/layer/app_service.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/components/pipe_component.hpp"
#include "sub_modules/surface_2d_template/surface_component.hpp"
#include "sub_modules/surface_2d_template/template_3d_component.hpp"
#include "sub_modules/surface_2d_template/template_surface_component.hpp"
#include "ui/panels/component_panels.hpp"
#include "ui/layer/input_text_buf.hpp"
#include "ui/panels/pipe_panel.hpp"
#include "ui/popups/popup.hpp"
#include "ui/popups/window_ext_popup.hpp"
#include "utils/logging/app_logger.hpp"

#include <imgui.h>

namespace velmar::ui {

namespace {

std::shared_ptr<engine::IGameObject> selected_object(vosk::IAppService& service) {
    return service.backend().editor_canvas.selected_object.lock();
}

}  // namespace

template <class T>
PropertyUI::Entry<T> PropertyUI::entry(std::shared_ptr<IUI<T>> panel) {
    return {std::move(panel), [this]() -> std::vector<std::shared_ptr<T>> {
                const auto object = app_service ? selected_object(*app_service) : nullptr;
                if (!object) return {};
                return engine::get_components<T>(*object);
            }};
}

PropertyUI::PropertyUI(std::string_view name)
    : WidgetInterface(name),
      panels(entry<engine::TranslationComponent>(std::make_shared<Translation>()),
             entry<engine::GraphicsComponent>(std::make_shared<Graphics>()),
             entry<engine::MaterialComponent>(std::make_shared<vosk::Material>([this] { return app_service; })),
             entry<engine::LightComponent>(std::make_shared<vosk::Light>()),
             entry<engine::CameraComponent>(std::make_shared<CameraProp>()),
             entry<engine::ScreenComponent>(std::make_shared<ScreenProp>()),
             entry<engine::PipeComponent>(std::make_shared<Pipe>([this] { return popups; },
                                                                 [] { return std::make_unique<WindowExtPopUp>(); })),
             entry<vosk::SurfaceComponent>(std::make_shared<SurfaceCompUI>()),
             entry<vosk::TemplateSurfaceComponent>(std::make_shared<TemplateCompUI>([this](std::unique_ptr<IPopUp> p) {
                 if (popups) popups->push_popup(std::move(p));
             })),
             entry<vosk::Template3DComponent>(std::make_shared<Temp3DCompUI>())),
      component_names{"Camera", "Translation", "Graphics", "Material", "Light",
                      "Screen", "Pipe",        "Surface",  "Template 2D", "Template 3D"} {}

template <class T>
void PropertyUI::section(const char* label, Entry<T>& entry, engine::IGameObject& object) {
    // This frame's snapshot keeps a component deleted below alive until the frame ends.
    const auto components = entry.components();
    int index = 1;
    for (const auto& component : components) {
        ImGui::Spacing();
        // The label as well as the number: panels of different types use the same widget names.
        ImGui::PushID(label);
        ImGui::PushID(index++);
        if (ImGui::CollapsingHeader(label)) {
            if (entry.panel) entry.panel->render(component);
            if (ImGui::Button("Delete", ImVec2(80, 26))) {
                utils::app_logger()->info("Delete Component Click");
                object.remove_component(component);
            }
        }
        ImGui::PopID();
        ImGui::PopID();
    }
}

void PropertyUI::run_widgets() {
    ImGui::TextUnformatted("Selected Object: ");
    ImGui::SameLine();
    if (!app_service) return;
    const auto object = selected_object(*app_service);
    if (!object) return;
    const std::string name = object->name();
    ImGui::Text("%s", name.c_str());
    ImGui::Spacing();

    im::InputTextBuf<100> buffer(name);
    if (ImGui::InputText("Name ", buffer.data(), buffer.size())) object->set_name(buffer.str());
    ImGui::Spacing();

    if (ImGui::Button("Add Property", ImVec2(130, 26))) ImGui::OpenPopup("ListComponent");
    if (ImGui::BeginPopup("ListComponent")) {
        for (const auto& choice : component_names) {
            if (!ImGui::Selectable(choice.c_str())) continue;
            app_service->backend().creation_context.add_component_by_name(object, choice);
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    ImGui::Spacing();

    auto& [translation, graphics, material, light, camera, screen, pipe, surface, template_2d, template_3d] = panels;
    section("Translation", translation, *object);
    section("Graphics", graphics, *object);
    section("Material", material, *object);
    section("Light", light, *object);
    section("Camera", camera, *object);
    section("Screen", screen, *object);
    section("Surface", surface, *object);
    section("Template 2D", template_2d, *object);
    section("Template 3D", template_3d, *object);
    section("Pipe", pipe, *object);
}

}  // namespace velmar::ui
