#pragma once
// "Object Properties": the selected object's name, "Add Property", and one collapsible panel per
// component it carries, in a fixed order of types.
#include "ui/panels/component_ui.hpp"
#include "ui/layer/widget_window.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace velmar::engine {
class CameraComponent;
class GraphicsComponent;
class IGameObject;
class LightComponent;
class MaterialComponent;
class PipeComponent;
class ScreenComponent;
class TranslationComponent;
}  // namespace velmar::engine
namespace velmar::vosk {
class SurfaceComponent;
class Template3DComponent;
class TemplateSurfaceComponent;
}  // namespace velmar::vosk

namespace velmar::ui {

class PropertyUI final : public WidgetInterface {
public:
    explicit PropertyUI(std::string_view name);

    void run_widgets() override;

    const std::vector<std::string>& component_choices() const { return component_names; }

    template <class T>
    struct Entry {
        std::shared_ptr<IUI<T>> panel;  // empty: the section shows only its "Delete" button
        std::function<std::vector<std::shared_ptr<T>>()> components;
    };

private:
    template <class T>
    Entry<T> entry(std::shared_ptr<IUI<T>> panel);
    template <class T>
    void section(const char* label, Entry<T>& entry, engine::IGameObject& object);

    std::tuple<Entry<engine::TranslationComponent>, Entry<engine::GraphicsComponent>, Entry<engine::MaterialComponent>,
               Entry<engine::LightComponent>, Entry<engine::CameraComponent>, Entry<engine::ScreenComponent>,
               Entry<engine::PipeComponent>, Entry<vosk::SurfaceComponent>, Entry<vosk::TemplateSurfaceComponent>,
               Entry<vosk::Template3DComponent>>
        panels;
    std::vector<std::string> component_names;
};

}  // namespace velmar::ui
