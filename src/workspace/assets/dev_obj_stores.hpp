/*
 * Gives each kind of GPU object a key, from which the shared base class assigns positions in order
 * of adding and drops an item whose key it already holds. Textures, samplers and meshes are held
 * by shared handles, so a store keeps them alive, and their look-ups use the key index. Materials
 * are held by weak references that may expire in place, so their look-ups scan the items. The
 * resource, manager and store pointers kept inside the stores are not owned and must stay valid
 * while they are used.
 */
#pragma once
// The four stores of GPU objects that a workspace numbers while it is saved or loaded.
#include "backend/wrappers/material.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "backend/core/texture_handles.hpp"
#include "workspace/assets/dev_obj_store.hpp"
#include "workspace/json/json_serialize.hpp"

#include <filesystem>

#include <cstdint>
#include <memory>

namespace velmar::backend {
class MaterialManager;
}

namespace velmar::workspace {
class IResources;
}

namespace velmar::vosk {

using TextureHandle = std::shared_ptr<backend::ITextureWrapper>;
using SamplerHandle = std::shared_ptr<backend::ISamplerWrap>;
using MeshHandle = std::shared_ptr<backend::MeshWrapper>;
using MaterialRef = std::weak_ptr<backend::Material>;

// Marks a stored texture; nothing reads it yet.
struct TextureExtData {
    std::uint8_t added = 1;
};

class TextureStore final : public workspace::UniqueIndexStore<TextureHandle, TextureExtData> {
public:
    // Null is accepted here; the JSON functions throw "No Resources" once they need the pointer.
    explicit TextureStore(workspace::IResources* resources) : resources_(resources) {}
    // Empty handles are never stored.
    void add(const TextureHandle& item) override;
    // Calls through the handle, so index_of and remove need a non-empty handle too.
    std::uint64_t key_of(const TextureHandle& item) const override { return item->id(); }
    // Makes index_of use the key index instead of a scan, which is right only while a stored
    // texture's id stays the same.
    bool keys_fixed() const override { return true; }
    workspace::IResources* resources() const { return resources_; }
    // The "Textures" entries of "textures.json", their images in `folder`; anything but an object
    // holding "Textures" adds nothing.
    void load_json(const nlohmann::json& document, const std::filesystem::path& folder);

private:
    workspace::IResources* resources_;
};

class SamplerStore final : public workspace::IJsonSerialize,
                           public workspace::IJsonDeserialize,
                           public workspace::UniqueIndexStore<SamplerHandle> {
public:
    explicit SamplerStore(workspace::IResources* resources) : resources_(resources) {}
    void add(const SamplerHandle& item) override;
    std::uint64_t key_of(const SamplerHandle& item) const override { return item->id(); }
    bool keys_fixed() const override { return true; }
    // Null for an empty store.
    nlohmann::json to_json() override;
    // Adds to what the store already holds; call clear first for a fresh load.
    void from_json(const nlohmann::json& document) override;
    workspace::IResources* resources() const { return resources_; }

private:
    workspace::IResources* resources_;
};

class MeshStore final : public workspace::IJsonSerialize,
                        public workspace::IJsonDeserialize,
                        public workspace::UniqueIndexStore<MeshHandle> {
public:
    explicit MeshStore(workspace::IResources* resources) : resources_(resources) {}
    void add(const MeshHandle& item) override;
    std::uint64_t key_of(const MeshHandle& item) const override {
        // Brings the id into 32 bits, the width remove_key compares with: an id of -1 becomes
        // 4294967295 here, not a 64-bit value with its high half set.
        return static_cast<std::uint32_t>(item->id());
    }
    bool keys_fixed() const override { return true; }
    // Null for an empty store.
    nlohmann::json to_json() override;
    void from_json(const nlohmann::json& document) override;
    workspace::IResources* resources() const { return resources_; }

private:
    workspace::IResources* resources_;
};

// Material ids start at 1, so an expired reference (key 0) never shares a live material's key.
class MaterialStore final : public workspace::UniqueIndexStore<MaterialRef> {
public:
    MaterialStore(backend::MaterialManager* materials, TextureStore* textures, SamplerStore* samplers)
        : materials_(materials), textures_(textures), samplers_(samplers) {}
    // The key changes to 0 when a material expires, so keys_fixed must stay false here. With ids 5
    // and 7 at positions 0 and 1, the expiry of 5 turns the keys into 0 and 7, and 7 is still
    // found at position 1.
    std::uint64_t key_of(const MaterialRef& item) const override {
        // Locked once and held, so the material cannot be destroyed between the test and the
        // reading of its id.
        const auto material = item.lock();
        return material ? static_cast<std::uint32_t>(material->id()) : 0U;
    }
    backend::MaterialManager* materials() const { return materials_; }
    TextureStore* textures() const { return textures_; }
    SamplerStore* samplers() const { return samplers_; }

private:
    backend::MaterialManager* materials_;
    TextureStore* textures_;
    SamplerStore* samplers_;
};

// Members are destroyed in reverse order, so the material store goes before the texture and
// sampler stores it points to.
struct DevObjStores {
    // Typed as the plain store interface, so code that has only this struct needs a cast to reach
    // the JSON side; the same holds for the samplers.
    std::unique_ptr<workspace::IDevObjStore<MeshHandle>> meshes;
    std::unique_ptr<TextureStore> textures;
    std::unique_ptr<workspace::IDevObjStore<SamplerHandle>> samplers;
    std::unique_ptr<MaterialStore> materials;

    void clear_all();
};

DevObjStores make_dev_obj_stores(workspace::IResources* resources, backend::MaterialManager* materials);

}  // namespace velmar::vosk
