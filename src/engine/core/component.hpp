#pragma once
// Base of every component, and the second base of components that need their owning object.
#include <functional>
#include <memory>

namespace velmar::engine {

class IGameObject;

class IComponent {
public:
    virtual ~IComponent() = default;
    // A new component; each class defines what its copy carries.
    virtual std::shared_ptr<IComponent> clone() = 0;
};

class CompServiceHandle {
public:
    virtual ~CompServiceHandle() = default;

    // The object that added this component last; empty before it was added anywhere.
    std::weak_ptr<IGameObject> owner() const { return owner_lookup(); }

    // Replaced by IGameObject::add_component.
    std::function<std::weak_ptr<IGameObject>()> owner_lookup = [] { return std::weak_ptr<IGameObject>(); };
};

}  // namespace velmar::engine
