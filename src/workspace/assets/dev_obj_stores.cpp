/*
 * Creates the four stores, wires them together and keeps empty handles out of three of them. The
 * null check comes before add_with because the base class computes the key by calling id() through
 * the handle.
 */
#include "workspace/assets/dev_obj_stores.hpp"

namespace velmar::vosk {

void TextureStore::add(const TextureHandle& item) {
    if (item) add_with(item, TextureExtData{1});
}

void SamplerStore::add(const SamplerHandle& item) {
    if (item) add_with(item);
}

void MeshStore::add(const MeshHandle& item) {
    if (item) add_with(item);
}

// Needs all four pointers set, as make_dev_obj_stores leaves them.
void DevObjStores::clear_all() {
    meshes->clear();
    textures->clear();
    materials->clear();
    samplers->clear();
}

DevObjStores make_dev_obj_stores(workspace::IResources* resources, backend::MaterialManager* materials) {
    DevObjStores stores;
    auto meshes = std::make_unique<MeshStore>(resources);
    auto textures = std::make_unique<TextureStore>(resources);
    auto samplers = std::make_unique<SamplerStore>(resources);
    // Keeps raw pointers to the texture and sampler stores. Moving the unique_ptrs below does not
    // move the stores themselves, so these addresses stay valid.
    auto material_store = std::make_unique<MaterialStore>(materials, textures.get(), samplers.get());
    stores.meshes = std::move(meshes);
    stores.textures = std::move(textures);
    stores.samplers = std::move(samplers);
    stores.materials = std::move(material_store);
    return stores;
}

}  // namespace velmar::vosk
