#pragma once
// The component serializers of the sub-group stream: the JSON of translation, graphics, mesh,
// material and sky box components, whose mesh, material and texture references are ids of the
// sub-group's stores.
#include "engine/components/graphics_component.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/components/skybox_component.hpp"
#include "engine/components/translation_component.hpp"
#include "model_io/sub_groups/sub_group_stores.hpp"
#include "workspace/objects/component_serializers.hpp"

#include <memory>
#include <vector>

namespace velmar::engine::sub_group {

// A sub-group serializer works on the stores of one export or import, linked before its first use.
class IComponentSerializer : public workspace::IComponentSerializer {
public:
    using workspace::IComponentSerializer::IComponentSerializer;

    // Not owned; the stores must outlive every later use of the serializer.
    void link_stores(SubGroupStores& stores);

protected:
    // Throw std::logic_error "Sub Group Stores Not Linked" before link_stores.
    ComponentStore& components() const;
    MeshStore& meshes() const;
    TextureStore& textures() const;
    SamplerStore& samplers() const;
    MaterialStore& materials() const;

private:
    // The stores themselves, which stay put when their SubGroupStores is moved.
    ComponentStore* components_ = nullptr;
    MeshStore* meshes_ = nullptr;
    TextureStore* textures_ = nullptr;
    SamplerStore* samplers_ = nullptr;
    MaterialStore* materials_ = nullptr;
};

template <class T>
using ITemplateSerializer = workspace::ITemplateSerializer<T, IComponentSerializer>;

class TranslationLoaderSaver final : public ITemplateSerializer<TranslationComponent> {
public:
    TranslationLoaderSaver() : ITemplateSerializer("Translation") {}
    nlohmann::json write(const std::shared_ptr<TranslationComponent>& component) override;
    std::shared_ptr<TranslationComponent> read(const nlohmann::json& value) override;
};

class GraphicsLoaderSaver final : public ITemplateSerializer<GraphicsComponent> {
public:
    GraphicsLoaderSaver() : ITemplateSerializer("Graphics") {}
    nlohmann::json write(const std::shared_ptr<GraphicsComponent>& component) override;
    std::shared_ptr<GraphicsComponent> read(const nlohmann::json& value) override;
};

// Writing adds the meshes to the mesh store, so a mesh the collection missed still gets an id.
class MeshLoaderSaver final : public ITemplateSerializer<MeshComponent> {
public:
    MeshLoaderSaver() : ITemplateSerializer("Mesh") {}
    nlohmann::json write(const std::shared_ptr<MeshComponent>& component) override;
    std::shared_ptr<MeshComponent> read(const nlohmann::json& value) override;
};

class MaterialLoaderSaver final : public ITemplateSerializer<MaterialComponent> {
public:
    MaterialLoaderSaver() : ITemplateSerializer("Material") {}
    nlohmann::json write(const std::shared_ptr<MaterialComponent>& component) override;
    std::shared_ptr<MaterialComponent> read(const nlohmann::json& value) override;
};

// A texture id that names no cube map reads as no component.
class SkyBoxLoaderSaver final : public ITemplateSerializer<SkyboxComponent> {
public:
    SkyBoxLoaderSaver() : ITemplateSerializer("SkyBox") {}
    nlohmann::json write(const std::shared_ptr<SkyboxComponent>& component) override;
    std::shared_ptr<SkyboxComponent> read(const nlohmann::json& value) override;
};

using ICompSerializerQuery = workspace::ISerializerQuery<IComponentSerializer>;
using CompSerializerQuery = workspace::SerializerContainer<IComponentSerializer>;

// Translation, Graphics, Mesh, Material and SkyBox.
std::unique_ptr<CompSerializerQuery> create_sub_group_serializers();

// The serializer whose name is exactly `name`, or none.
IComponentSerializer* find_by_name(ICompSerializerQuery& serializers, std::string_view name);
void link_stores(ICompSerializerQuery& serializers, SubGroupStores& stores);

}  // namespace velmar::engine::sub_group
