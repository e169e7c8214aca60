// The panels of the presentation surfaces and the template slots.
#include "engine/scene/game_object.hpp"
#include "sub_modules/surface_2d_template/msource_wrap_impl.hpp"
#include "sub_modules/surface_2d_template/surface_component.hpp"
#include "sub_modules/surface_2d_template/template_3d_component.hpp"
#include "sub_modules/surface_2d_template/template_surface_component.hpp"
#include "ui/panels/component_panels.hpp"
#include "ui/popups/std_popups.hpp"

#include <imgui.h>

namespace velmar::ui {

namespace {

template <class Component>
void primary_window_box(Component& component) {
    bool primary = component.is_primary();
    if (ImGui::Checkbox("Primary Window", &primary)) component.set_primary(primary);
}

// The input setting of the source shown on the surface, when that source takes input.
template <class Component>
void drag_input_field(Component& component) {
    const auto value = component.drag_input();
    if (!value) return;
    int edited = *value;
    if (ImGui::DragInt("Drag Input", &edited, 1.0f, 12, 200, "%d", 0)) component.set_drag_input(edited);
}

// The template's source wrapper while it holds a chosen source.
vosk::Interf_MSource_Wrap* source_wrap_with_source(const vosk::TemplateSurfaceComponent& component) {
    auto* source = component.src_template();
    auto* wrap = source ? dynamic_cast<vosk::Interf_MSource_Wrap*>(source->source_wrap()) : nullptr;
    return wrap && wrap->source_type() ? wrap : nullptr;
}

}  // namespace

void SurfaceCompUI::render(const std::shared_ptr<vosk::SurfaceComponent>& component) {
    primary_window_box(*component);
    drag_input_field(*component);
}

void TemplateCompUI::render(const std::shared_ptr<vosk::TemplateSurfaceComponent>& component) {
    primary_window_box(*component);
    if (source_wrap_with_source(*component) && ImGui::Button("Source Properties") && push_popup_fn) {
        // The popup finds the wrapper again at every call: the component or its template's wrapper
        // may go while the popup is open.
        const std::weak_ptr<vosk::TemplateSurfaceComponent> weak = component;
        const auto wrap_of = [weak]() -> vosk::Interf_MSource_Wrap* {
            const auto held = weak.lock();
            return held ? source_wrap_with_source(*held) : nullptr;
        };
        push_popup_fn(std::make_unique<EditMSourcePopUp>(MediaSourceEntry{
            [wrap_of]() -> std::optional<vosk::MSourceType> {
                auto* wrap = wrap_of();
                return wrap ? wrap->source_type() : std::nullopt;
            },
            [wrap_of](const vosk::MSourceType& record) {
                if (auto* wrap = wrap_of()) wrap->set_source_type(record);
            }}));
    }
    drag_input_field(*component);
}

void Temp3DCompUI::render(const std::shared_ptr<vosk::Template3DComponent>& component) {
    if (const auto child = component->sub_object()) {
        const std::string name = child->name();
        ImGui::Text("Sub Object %s", name.c_str());
    }
}

}  // namespace velmar::ui
