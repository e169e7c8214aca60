#pragma once
// The scene interface: game objects in creation order with their parents, and the engine controller.
#include "engine/loop/engine_controller.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace velmar::engine {

class IGameObject;
class IComponent;

class ISceneListener {
public:
    virtual ~ISceneListener() = default;
    virtual void object_added(std::shared_ptr<IGameObject> object) = 0;
    virtual void component_added(std::shared_ptr<IComponent> component, std::shared_ptr<IGameObject> owner) = 0;
    virtual void object_removed(std::shared_ptr<IGameObject> object) = 0;
    virtual void component_removed(std::shared_ptr<IComponent> component, std::shared_ptr<IGameObject> owner) = 0;
};

class IScene {
public:
    explicit IScene(std::weak_ptr<ISceneListener> listener) : listener(std::move(listener)) {}
    virtual ~IScene() = default;
    IScene(const IScene&) = delete;
    IScene& operator=(const IScene&) = delete;

    virtual std::shared_ptr<IGameObject> create_object() = 0;
    // False when nothing was removed.
    virtual bool remove_object(const std::shared_ptr<IGameObject>& object) = 0;
    // Each root followed by its direct children.
    virtual std::vector<std::shared_ptr<IGameObject>> objects() = 0;
    virtual std::vector<std::shared_ptr<IGameObject>> root_objects() = 0;
    virtual IEngineController& controller() = 0;

    std::shared_ptr<ISceneListener> lock_listener() const { return listener.lock(); }

protected:
    std::weak_ptr<ISceneListener> listener;
};

std::unique_ptr<IScene> create_scene(std::weak_ptr<ISceneListener> listener);

}  // namespace velmar::engine
