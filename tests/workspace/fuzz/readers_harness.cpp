/*
 * Drives the workspace readers directly from fuzz bytes, without a folder or a render back end.
 * The first byte picks one of four routes: the binary table stream, or JSON documents for the
 * scene, for meshes and samplers, or for textures and materials. A new Rig serves each input, so
 * nothing carries over to the next.
 */
#include "readers_harness.hpp"

#include "engine/scene/game_scene.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/scene/scene.hpp"
#include "engine/components/translation_component.hpp"
#include "utils/files/input_stream.hpp"
#include "workspace/objects/component_store.hpp"
#include "workspace/assets/dev_obj_tables.hpp"
#include "workspace/fake_resources.hpp"
#include "workspace/assets/material_records.hpp"
#include "workspace/objects/obj_store.hpp"
#include "workspace/objects/object_tables.hpp"
#include "workspace/objects/scene_deserializer.hpp"
#include "workspace/objects/standard_serializers.hpp"

#include <sstream>
#include <string>

namespace velmar::test {

namespace {

// The serializers whose components need no render back end.
void register_device_free(workspace::ComponentSerializerContainer& registry, vosk::DevObjStores& stores) {
    std::unique_ptr<workspace::IComponentSerializer> serializers[] = {
        std::make_unique<workspace::TranslationLoaderSaver>(), std::make_unique<workspace::GraphicsLoaderSaver>(),
        std::make_unique<workspace::MeshLoaderSaver>(stores.meshes.get()),
        std::make_unique<workspace::MaterialLoaderSaver>(stores.materials.get())};
    // The entries pair up with serializers by position, so both arrays must keep the same order
    // and length.
    const std::type_index types[] = {typeid(engine::TranslationComponent), typeid(engine::GraphicsComponent),
                                     typeid(engine::MeshComponent), typeid(engine::MaterialComponent)};
    for (std::size_t i = 0; i < 4; ++i) registry.register_serializer(serializers[i], types[i]);
}

// Members are initialised in declaration order, and that order matters: adapter is built on scene,
// stores takes the addresses of resources and materials, and the callback in pack reads stores.
// Moving a member above one it depends on would use an object not yet constructed.
struct Rig {
    Rig()
        : scene(engine::create_scene({})),
          adapter(scene, {}),
          stores(vosk::make_dev_obj_stores(&resources, &materials)),
          pack{adapter, workspace::ComponentSerializerContainer(
                            [this](workspace::ComponentSerializerContainer& r) { register_device_free(r, stores); })} {}

    engine_system::GameScene scene;
    workspace::App3DScene adapter;
    FakeResources resources;
    backend::MaterialManager materials;
    vosk::DevObjStores stores;
    workspace::ComponentPack pack;
};

void table_stream(Rig& rig, const std::string& bytes) {
    std::istringstream text(bytes);
    utils::reader::InputStream in(text);
    (void)workspace::read_template_block(in);
    // The stream is read in file order, and the meshes and materials must be in the stores before
    // the object tables, whose component serializers work on those stores.
    workspace::read_dev_obj_tables(rig.stores, in, workspace::resource_factories(rig.resources));
    workspace::read_object_tables(rig.pack, in);
}

// Two documents separated by the first NUL byte.
std::pair<nlohmann::json, nlohmann::json> two_documents(const std::string& bytes) {
    // With no NUL byte split is npos: the first document takes all the bytes and the second is
    // empty.
    const auto split = bytes.find('\0');
    const auto first = bytes.substr(0, split);
    const auto second = split == std::string::npos ? std::string() : bytes.substr(split + 1);
    // The false argument turns off parse exceptions; bad text gives a discarded value that callers
    // test for.
    return {nlohmann::json::parse(first, nullptr, false), nlohmann::json::parse(second, nullptr, false)};
}

void scene_json(Rig& rig, const std::string& bytes) {
    const auto [components, master] = two_documents(bytes);
    auto objects = vosk::make_obj_store(rig.adapter);
    auto store = vosk::make_component_store(rig.pack.registry, *objects);
    // A components document that failed to parse is replaced by a JSON null, so the reader still
    // runs on it.
    store->from_json(components.is_discarded() ? nlohmann::json() : components);
    vosk::SceneDeserializer(rig.adapter, *store).from_json(master);
}

void device_json(Rig& rig, const std::string& bytes) {
    const auto [meshes, samplers] = two_documents(bytes);
    // The two documents are handled independently, so a broken one does not keep the other from
    // being read.
    if (!meshes.is_discarded()) dynamic_cast<vosk::MeshStore&>(*rig.stores.meshes).from_json(meshes);
    if (!samplers.is_discarded()) dynamic_cast<vosk::SamplerStore&>(*rig.stores.samplers).from_json(samplers);
}

void material_json(Rig& rig, const std::string& bytes) {
    const auto [textures, materials] = two_documents(bytes);
    // Textures go first because the materials reader below is given the texture store. The made-up
    // folder keeps image files on the machine out of the result.
    if (!textures.is_discarded()) rig.stores.textures->load_json(textures, "/nonexistent-texture-folder");
    if (!materials.is_discarded()) {
        workspace::read_materials_document(materials, *rig.stores.materials, *rig.stores.textures,
                                           *rig.stores.samplers, rig.materials);
    }
}

}  // namespace

void read_workspace_bytes(const std::uint8_t* data, std::size_t size) {
    // The first byte is the selector, so empty input has none, and size - 1 below would wrap
    // around.
    if (size == 0) return;
    Rig rig;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        // For example, a first byte of 65 gives 65 % 4 = 1 and runs scene_json on the rest.
        switch (data[0] % 4) {
            case 0: table_stream(rig, bytes); break;
            case 1: scene_json(rig, bytes); break;
            case 2: device_json(rig, bytes); break;
            default: material_json(rig, bytes); break;
        }
    } catch (const std::exception&) {
        // Every refusal is an exception; the workspace manager reports it.
    }
}

}  // namespace velmar::test
