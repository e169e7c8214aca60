#pragma once
// The six stores of one sub-group: every object, component and resource gets a small id, in the
// order it was first added, by which the sub-group stream's tables refer to it.
#include "backend/wrappers/material.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "backend/core/texture_handles.hpp"
#include "engine/scene/game_object.hpp"
#include "workspace/assets/dev_obj_store.hpp"
#include "workspace/objects/component_serializers.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace velmar::engine::sub_group {

// The workspace's index store with the sub-group stream's rules: ids 0, 1, 2, ... with no gaps,
// nothing ever removed, and an unknown id failing with the text the stream's readers report.
template <class T>
class SubGroupStore : public workspace::UniqueIndexStore<T> {
public:
    // Pairs of id and element, in id order.
    class Iterator {
    public:
        using value_type = std::pair<std::int32_t, const T&>;

        Iterator(const std::vector<T>& items, std::size_t index) : items_(&items), index_(index) {}
        value_type operator*() const { return {static_cast<std::int32_t>(index_), (*items_)[index_]}; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

    private:
        const std::vector<T>* items_;
        std::size_t index_;
    };

    // An element whose identity key is held already keeps its first id (add); append takes the
    // next id whatever the element is, keeping a place for an entry that could not be read.
    using workspace::UniqueIndexStore<T>::append;

    std::optional<std::int32_t> id_of(const T& element) {
        const auto index = this->index_of(element);
        if (!index) return std::nullopt;
        return static_cast<std::int32_t>(*index);
    }
    // Throws std::out_of_range "invalid map<K, T> key" for an id no element has.
    T at(std::int64_t id) const {
        const auto& items = this->stored_items();
        if (id < 0 || id >= static_cast<std::int64_t>(items.size())) throw std::out_of_range("invalid map<K, T> key");
        return items[static_cast<std::size_t>(id)];
    }
    std::size_t count() const { return this->stored_items().size(); }
    Iterator begin() const { return {this->stored_items(), 0}; }
    Iterator end() const { return {this->stored_items(), this->stored_items().size()}; }

    // Every key is an id or address of an element the store keeps alive.
    bool keys_fixed() const override { return true; }
};

using CompStorePack = vosk::CompStorePack;

class MeshStore final : public SubGroupStore<std::shared_ptr<backend::MeshWrapper>> {
public:
    std::uint64_t key_of(const std::shared_ptr<backend::MeshWrapper>& mesh) const override {
        return static_cast<std::uint32_t>(mesh->id());
    }
};

class TextureStore final : public SubGroupStore<std::shared_ptr<backend::ITextureWrapper>> {
public:
    std::uint64_t key_of(const std::shared_ptr<backend::ITextureWrapper>& texture) const override {
        return texture->id();
    }
};

class SamplerStore final : public SubGroupStore<std::shared_ptr<backend::ISamplerWrap>> {
public:
    std::uint64_t key_of(const std::shared_ptr<backend::ISamplerWrap>& sampler) const override { return sampler->id(); }
};

class MaterialStore final : public SubGroupStore<std::shared_ptr<backend::Material>> {
public:
    std::uint64_t key_of(const std::shared_ptr<backend::Material>& material) const override {
        return static_cast<std::uint32_t>(material->id());
    }
};

class ComponentStore final : public SubGroupStore<CompStorePack> {
public:
    std::uint64_t key_of(const CompStorePack& pack) const override {
        return reinterpret_cast<std::uintptr_t>(pack.component.get());
    }
};

class ObjStore final : public SubGroupStore<std::shared_ptr<IGameObject>> {
public:
    std::uint64_t key_of(const std::shared_ptr<IGameObject>& object) const override {
        return reinterpret_cast<std::uintptr_t>(object.get());
    }
};

// Moved, never copied; a moved-from value holds no stores. Members go in reverse order, the object
// store first.
struct SubGroupStores {
    SubGroupStores();
    SubGroupStores(SubGroupStores&&) noexcept = default;
    SubGroupStores& operator=(SubGroupStores&&) noexcept = default;

    std::unique_ptr<MeshStore> meshes;
    std::unique_ptr<TextureStore> textures;
    std::unique_ptr<SamplerStore> samplers;
    std::unique_ptr<MaterialStore> materials;
    std::unique_ptr<ComponentStore> components;
    std::unique_ptr<ObjStore> objects;
};

// The objects, breadth first with all their descendants, and the meshes, materials, textures and
// components they use. Samplers are left to the stream writer.
SubGroupStores collect_sub_group(const std::vector<std::shared_ptr<IGameObject>>& objects);

}  // namespace velmar::engine::sub_group
