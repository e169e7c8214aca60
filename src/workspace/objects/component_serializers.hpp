#pragma once
// The per-type component serializers and the registry that keys them by run-time type.
#include "engine/core/component.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace velmar::vosk {

// One stored component, filed under its dynamic type.
struct CompStorePack {
    std::type_index type;
    std::shared_ptr<engine::IComponent> component;
};

// The component store as serializers see it; never owned through this view.
class ICompStore {
public:
    virtual std::optional<std::uint32_t> index_of(const CompStorePack& pack) = 0;
    virtual CompStorePack get(std::uint32_t index) = 0;
    virtual void add(const CompStorePack& pack) = 0;

protected:
    ~ICompStore() = default;
};

}  // namespace velmar::vosk

namespace velmar::workspace {

class IComponentSerializer {
public:
    explicit IComponentSerializer(std::string name) : name_(std::move(name)) {}
    virtual ~IComponentSerializer() = default;
    virtual nlohmann::json serialize(const std::shared_ptr<engine::IComponent>& component) = 0;
    virtual vosk::CompStorePack deserialize(const nlohmann::json& value) = 0;
    // Called each time the component store takes in a component.
    virtual void on_store(const std::shared_ptr<engine::IComponent>&, vosk::ICompStore&) {}
    const std::string& name() const { return name_; }

private:
    const std::string name_;
};

// T must be the component's dynamic type: serialize does not check it. `Base` lets another set of
// serializers add what its serializers share.
template <class T, class Base = IComponentSerializer>
class ITemplateSerializer : public Base {
public:
    using Base::Base;

    nlohmann::json serialize(const std::shared_ptr<engine::IComponent>& component) override {
        return write(std::static_pointer_cast<T>(component));
    }
    vosk::CompStorePack deserialize(const nlohmann::json& value) override {
        return {std::type_index(typeid(T)), std::static_pointer_cast<engine::IComponent>(read(value))};
    }

    virtual nlohmann::json write(const std::shared_ptr<T>& component) = 0;
    // May return none when the value yields no usable component.
    virtual std::shared_ptr<T> read(const nlohmann::json& value) = 0;
};

// `S` is the serializer type held, so another set of serializers built on IComponentSerializer can
// use the registry with its own interface.
template <class S = IComponentSerializer>
class ISerializerQuery {
public:
    virtual ~ISerializerQuery() = default;
    // The first registration of a type wins; a rejected serializer stays with the caller.
    virtual void register_serializer(std::unique_ptr<S>& serializer, std::type_index type) = 0;
    virtual S* find_serializer(std::type_index type) = 0;
    // In std::type_index order, not registration order.
    virtual std::vector<S*> serializers() = 0;
};

template <class S = IComponentSerializer>
class SerializerContainer final : public ISerializerQuery<S> {
public:
    // Calls `registration` once with the new container.
    explicit SerializerContainer(const std::function<void(SerializerContainer&)>& registration) {
        if (registration) registration(*this);
    }

    void register_serializer(std::unique_ptr<S>& serializer, std::type_index type) override {
        if (!serializer || serializers_.count(type) != 0) return;
        serializers_.emplace(type, std::move(serializer));
    }
    S* find_serializer(std::type_index type) override {
        const auto found = serializers_.find(type);
        return found == serializers_.end() ? nullptr : found->second.get();
    }
    std::vector<S*> serializers() override {
        std::vector<S*> all;
        all.reserve(serializers_.size());
        for (const auto& [type, serializer] : serializers_) all.push_back(serializer.get());
        return all;
    }
    // Throws std::out_of_range "invalid map<K, T> key" for a type without a serializer.
    S& serializer_for(std::type_index type) {
        const auto found = serializers_.find(type);
        if (found == serializers_.end()) throw std::out_of_range("invalid map<K, T> key");
        return *found->second;
    }

private:
    std::map<std::type_index, std::unique_ptr<S>> serializers_;
};

using ICompSerializerQuery = ISerializerQuery<>;
using ComponentSerializerContainer = SerializerContainer<>;

}  // namespace velmar::workspace
