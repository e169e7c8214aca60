/*
 * Declares the serializers that turn eight engine component types into JSON and back, each
 * deriving from ITemplateSerializer for its one type, with write for saving and read for loading.
 * Translation, graphics, light, camera and screen are built without arguments, while mesh,
 * material and sky box are handed a store and keep a raw pointer to it. Meshes and cube maps are
 * saved as store indices, so the stores must hold the same entries at the same positions before
 * components are read back.
 */
#pragma once
// The serializers of the engine's component types that a workspace saves.
#include "engine/components/camera_component.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/components/light_component.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/components/screen_component.hpp"
#include "engine/components/skybox_component.hpp"
#include "engine/components/translation_component.hpp"
#include "workspace/objects/component_serializers.hpp"
#include "workspace/assets/dev_obj_stores.hpp"

namespace velmar::workspace {

// Has no fields of its own, so this class carries nothing over from one component to the next.
class TranslationLoaderSaver final : public ITemplateSerializer<engine::TranslationComponent> {
public:
    TranslationLoaderSaver() : ITemplateSerializer("Translation") {}
    nlohmann::json write(const std::shared_ptr<engine::TranslationComponent>& component) override;
    std::shared_ptr<engine::TranslationComponent> read(const nlohmann::json& value) override;
};

// The drawing switch is not saved: a read component draws.
class GraphicsLoaderSaver final : public ITemplateSerializer<engine::GraphicsComponent> {
public:
    GraphicsLoaderSaver() : ITemplateSerializer("Graphics") {}
    nlohmann::json write(const std::shared_ptr<engine::GraphicsComponent>& component) override;
    // Since the switch is not in the JSON, an object whose drawing was turned off is drawn again
    // after a save and load.
    std::shared_ptr<engine::GraphicsComponent> read(const nlohmann::json& value) override;
};

// Meshes by their mesh-store index; writing adds them to the store.
class MeshLoaderSaver final : public ITemplateSerializer<engine::MeshComponent> {
public:
    explicit MeshLoaderSaver(IDevObjStore<vosk::MeshHandle>* meshes) : ITemplateSerializer("Mesh"), meshes_(meshes) {}
    // Saving can grow the store, so a mesh table written out before the components would lack the
    // meshes added here.
    nlohmann::json write(const std::shared_ptr<engine::MeshComponent>& component) override;
    // An index has meaning only against a filled store: with indices counted from 0, a saved 3
    // needs at least four meshes loaded first.
    std::shared_ptr<engine::MeshComponent> read(const nlohmann::json& value) override;

private:
    // Not owned; the store must outlive this serializer.
    IDevObjStore<vosk::MeshHandle>* meshes_;
};

// Works against the material store given at construction, which has to stay alive as long as the
// serializer does.
class MaterialLoaderSaver final : public ITemplateSerializer<engine::MaterialComponent> {
public:
    explicit MaterialLoaderSaver(vosk::MaterialStore* materials)
        : ITemplateSerializer("Material"), materials_(materials) {}
    nlohmann::json write(const std::shared_ptr<engine::MaterialComponent>& component) override;
    std::shared_ptr<engine::MaterialComponent> read(const nlohmann::json& value) override;

private:
    vosk::MaterialStore* materials_;
};

// Takes no store, unlike the mesh and material serializers, so it can be built before any store
// exists.
class LightLoaderSaver final : public ITemplateSerializer<engine::LightComponent> {
public:
    LightLoaderSaver() : ITemplateSerializer("Light") {}
    nlohmann::json write(const std::shared_ptr<engine::LightComponent>& component) override;
    std::shared_ptr<engine::LightComponent> read(const nlohmann::json& value) override;
};

// The box's cube map by its texture-store index; a value naming no cube map reads as none.
class SkyBoxLoaderSaver final : public ITemplateSerializer<engine::SkyboxComponent> {
public:
    explicit SkyBoxLoaderSaver(vosk::TextureStore* textures) : ITemplateSerializer("SkyBox"), textures_(textures) {}
    nlohmann::json write(const std::shared_ptr<engine::SkyboxComponent>& component) override;
    // An unusable index costs only the cube map, so callers must expect a sky box without one.
    std::shared_ptr<engine::SkyboxComponent> read(const nlohmann::json& value) override;

private:
    // Not owned; shared with whatever else uses the texture store.
    vosk::TextureStore* textures_;
};

// Image size and clipping planes.
class CameraLoaderSaver final : public ITemplateSerializer<engine::CameraComponent> {
public:
    CameraLoaderSaver() : ITemplateSerializer("Camera") {}
    nlohmann::json write(const std::shared_ptr<engine::CameraComponent>& component) override;
    std::shared_ptr<engine::CameraComponent> read(const nlohmann::json& value) override;
};

// Size and kind of the screen.
class ScreenLoaderSaver final : public ITemplateSerializer<engine::ScreenComponent> {
public:
    ScreenLoaderSaver() : ITemplateSerializer("Screen") {}
    nlohmann::json write(const std::shared_ptr<engine::ScreenComponent>& screen) override;
    std::shared_ptr<engine::ScreenComponent> read(const nlohmann::json& value) override;
};

// Translation, graphics, mesh, material, light, sky box, camera and screen, in that order.
void register_workspace_serializers(ICompSerializerQuery& registry, IDevObjStore<vosk::MeshHandle>* meshes,
                                    vosk::TextureStore* textures, vosk::MaterialStore* materials);

}  // namespace velmar::workspace
