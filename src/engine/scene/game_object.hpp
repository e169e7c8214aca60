#pragma once
// A game object: a named node of the scene holding typed components.
#include "engine/core/component.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace velmar::engine {

class IScene;

class IGameObject {
public:
    using ComponentEntry = std::pair<std::type_index, std::shared_ptr<IComponent>>;

    virtual ~IGameObject() = default;
    // Not supported: throws "Shallow Clone Not Implemented".
    virtual std::shared_ptr<IGameObject> clone() = 0;
    virtual std::vector<std::shared_ptr<IGameObject>> children() = 0;
    // Keyed by the component's dynamic type; an empty reference throws std::bad_typeid.
    virtual void add_component(std::shared_ptr<IComponent> component) = 0;
    virtual bool remove_component(const std::shared_ptr<IComponent>& component) = 0;
    // The first one added of that type; empty when there is none.
    virtual std::shared_ptr<IComponent> get_component(std::type_index type) = 0;
    virtual std::uint64_t remove_components(std::type_index type) = 0;
    virtual IScene& scene() = 0;
    virtual const IScene& scene() const = 0;
    virtual void set_name(std::string name) = 0;
    virtual std::string name() const = 0;
    virtual std::int32_t value() const = 0;
    virtual void set_value(std::int32_t value) = 0;
    virtual std::string uuid() const = 0;
    // Refused (nothing changes) for the object itself or one of its descendants.
    virtual void set_parent(std::weak_ptr<IGameObject> parent) = 0;
    virtual std::weak_ptr<IGameObject> parent() const = 0;
    // Ordered by type, then by insertion.
    virtual std::vector<ComponentEntry> components() const = 0;
};

// The first component registered as a T, or none.
template <class T>
std::shared_ptr<T> component_of(IGameObject& object) {
    return std::static_pointer_cast<T>(object.get_component(typeid(T)));
}

// The components of `object` that are a T, in the object's order.
template <class T>
std::vector<std::shared_ptr<T>> get_components(const IGameObject& object) {
    std::vector<std::shared_ptr<T>> found;
    for (auto& entry : object.components()) {
        if (auto typed = std::dynamic_pointer_cast<T>(entry.second)) found.push_back(std::move(typed));
    }
    return found;
}

}  // namespace velmar::engine
