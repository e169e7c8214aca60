/*
 * Declares the panels that each draw one live component through the IUI render call. Several hold
 * no data, so nothing of theirs survives between frames; the camera, screen, material and light
 * panels have members for what must last longer, such as a chosen label, an editor or an earlier
 * colour. The template and material panels receive functions at construction as their way to the
 * popups and the application service.
 */
#pragma once
// One property panel per component type, as the "Object Properties" window frames them.
#include "ui/panels/color_pickers.hpp"
#include "ui/panels/component_ui.hpp"
#include "ui/panels/material_editor.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace velmar::engine {
class CameraComponent;
class GraphicsComponent;
class LightComponent;
class MaterialComponent;
class ScreenComponent;
class TranslationComponent;
}  // namespace velmar::engine
namespace velmar::vosk {
class IAppService;
class SurfaceComponent;
class Template3DComponent;
class TemplateSurfaceComponent;
}  // namespace velmar::vosk

namespace velmar::ui {

// The incomplete type is enough to name the pointer in PushPopup; code that creates or destroys a
// popup needs the full definition.
class IPopUp;

// The panels are final because IUI's destructor is protected and not virtual: each is destroyed as
// its concrete type.
class Translation final : public IUI<engine::TranslationComponent> {
public:
    void render(const std::shared_ptr<engine::TranslationComponent>& component) override;
};

class Graphics final : public IUI<engine::GraphicsComponent> {
public:
    void render(const std::shared_ptr<engine::GraphicsComponent>& component) override;
};

using Resolution = std::pair<std::int32_t, std::int32_t>;
// The resolution presets, sorted by label; "Custom" first.
const std::map<std::string, Resolution>& resolution_presets();
// Both numbers within 2 to 9999.
bool valid_resolution(const Resolution& size);

class CameraProp final : public IUI<engine::CameraComponent> {
public:
    CameraProp();
    void render(const std::shared_ptr<engine::CameraComponent>& component) override;
    const std::string& selected_preset() const { return selected; }

private:
    std::map<std::string, Resolution> presets;
    // One label for the panel object, not one for each camera it is asked to draw.
    std::string selected;
};

class ScreenProp final : public IUI<engine::ScreenComponent> {
public:
    ScreenProp();
    void render(const std::shared_ptr<engine::ScreenComponent>& component) override;
    const std::string& selected_preset() const { return selected; }

private:
    std::map<std::string, Resolution> presets;
    std::string selected;
    // Starts false for each new panel and, like the label, belongs to the panel rather than to a
    // screen.
    bool applied = false;
};

class SurfaceCompUI final : public IUI<vosk::SurfaceComponent> {
public:
    void render(const std::shared_ptr<vosk::SurfaceComponent>& component) override;
};

class TemplateCompUI final : public IUI<vosk::TemplateSurfaceComponent> {
public:
    using PushPopup = std::function<void(std::unique_ptr<IPopUp>)>;
    // Pushing a popup through this function hands over its ownership, as the unique_ptr is passed
    // by value.
    explicit TemplateCompUI(PushPopup push) : push_popup_fn(std::move(push)) {}
    void render(const std::shared_ptr<vosk::TemplateSurfaceComponent>& component) override;

private:
    PushPopup push_popup_fn;
};

class Temp3DCompUI final : public IUI<vosk::Template3DComponent> {
public:
    void render(const std::shared_ptr<vosk::Template3DComponent>& component) override;
};

}  // namespace velmar::ui

namespace velmar::vosk {

class Material final : public velmar::ui::IUI<engine::MaterialComponent> {
public:
    using AppServiceFn = std::function<std::shared_ptr<IAppService>()>;
    // Takes a function instead of the service itself, so the service can be looked up at the time
    // of the call rather than fixed at construction.
    explicit Material(AppServiceFn app_service) : app_service(std::move(app_service)) {}
    void render(const std::shared_ptr<engine::MaterialComponent>& component) override;

private:
    AppServiceFn app_service;
    // Null after construction, so it must be created before its first use.
    std::unique_ptr<velmar::ui::MaterialEditor> editor;
};

class Light final : public velmar::ui::IUI<engine::LightComponent> {
public:
    void render(const std::shared_ptr<engine::LightComponent>& component) override;

private:
    // Passed by reference to light_color_picker, which writes it when its popup opens. It has to
    // be a member because the popup stays open over many frames.
    velmar::ui::Color4 previous_color{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace velmar::vosk
