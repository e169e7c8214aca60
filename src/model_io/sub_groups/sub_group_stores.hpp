#pragma once
// The six stores of one sub-group: every object, component and resource gets a small id, in the
// order it was first added, by which the sub-group stream's tables refer to it.
#include "backend/wrappers/material.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "backend/core/texture_handles.hpp"
#include "engine/scene/game_object.hpp"
#include "workspace/objects/component_serializers.hpp"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace velmar::engine::sub_group {

namespace inc {

class Incrementer {
public:
    std::int32_t take() { return value_++; }
    std::int32_t value() const { return value_; }

private:
    std::int32_t value_ = 0;
};

}  // namespace inc

// Ids run 0, 1, 2, ... with no gaps; nothing is ever removed.
template <class T, class Counter = inc::Incrementer>
class UniqueIndexStore {
public:
    using Elements = std::map<std::int32_t, T>;

    virtual ~UniqueIndexStore() = default;

    // An element whose identity key is held already keeps its first id.
    void add(const T& element) {
        const auto key = key_of(element);
        if (ids_.count(key) != 0) return;
        ids_.emplace(key, insert(element));
    }
    // Takes the next id whatever the element is: keeps a place for an entry that could not be read.
    void append(const T& element) { insert(element); }

    std::optional<std::int32_t> id_of(const T& element) const {
        const auto found = ids_.find(key_of(element));
        if (found == ids_.end()) return std::nullopt;
        return found->second;
    }
    // Throws std::out_of_range "invalid map<K, T> key" for an id no element has.
    const T& at(std::int64_t id) const {
        const auto found =
            id < std::numeric_limits<std::int32_t>::min() || id > std::numeric_limits<std::int32_t>::max()
                ? elements_.end()
                : elements_.find(static_cast<std::int32_t>(id));
        if (found == elements_.end()) throw std::out_of_range("invalid map<K, T> key");
        return found->second;
    }
    std::size_t count() const { return elements_.size(); }
    typename Elements::const_iterator begin() const { return elements_.begin(); }
    typename Elements::const_iterator end() const { return elements_.end(); }

    virtual std::uint64_t key_of(const T& element) const = 0;

private:
    std::int32_t insert(const T& element) {
        const auto id = counter_.take();
        elements_.emplace(id, element);
        return id;
    }

    Counter counter_;
    Elements elements_;
    // Identity key to id, so adding and looking up do not walk the store.
    std::unordered_map<std::uint64_t, std::int32_t> ids_;
};

using CompStorePack = vosk::CompStorePack;

class MeshStore final : public UniqueIndexStore<std::shared_ptr<backend::MeshWrapper>> {
public:
    std::uint64_t key_of(const std::shared_ptr<backend::MeshWrapper>& mesh) const override {
        return static_cast<std::uint32_t>(mesh->id());
    }
};

class TextureStore final : public UniqueIndexStore<std::shared_ptr<backend::ITextureWrapper>> {
public:
    std::uint64_t key_of(const std::shared_ptr<backend::ITextureWrapper>& texture) const override {
        return texture->id();
    }
};

class SamplerStore final : public UniqueIndexStore<std::shared_ptr<backend::ISamplerWrap>> {
public:
    std::uint64_t key_of(const std::shared_ptr<backend::ISamplerWrap>& sampler) const override { return sampler->id(); }
};

class MaterialStore final : public UniqueIndexStore<std::shared_ptr<backend::Material>> {
public:
    std::uint64_t key_of(const std::shared_ptr<backend::Material>& material) const override {
        return static_cast<std::uint32_t>(material->id());
    }
};

class ComponentStore final : public UniqueIndexStore<CompStorePack> {
public:
    std::uint64_t key_of(const CompStorePack& pack) const override {
        return reinterpret_cast<std::uintptr_t>(pack.component.get());
    }
};

class ObjStore final : public UniqueIndexStore<std::shared_ptr<IGameObject>> {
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
