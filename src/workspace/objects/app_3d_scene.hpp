#pragma once
// The workspace's view of the engine scene. The editor's own objects (its camera, pipe and screen)
// share the scene but are never listed, saved or removed by a workspace load.
#include "engine/scene/game_object.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace velmar::engine_system {
class GameScene;
}

namespace velmar::workspace {

using ObjectHandle = std::shared_ptr<engine::IGameObject>;

class IApp3DScene {
public:
    virtual ~IApp3DScene() = default;
    // A new root object of that name.
    virtual ObjectHandle create_object(std::string_view name) = 0;
    // Sets the parent when one is given; the object is already in the scene.
    virtual void add_object(const ObjectHandle& object, const ObjectHandle& parent) = 0;
    virtual ObjectHandle find_object(std::string_view name) = 0;
    virtual void remove_object(const ObjectHandle& object) = 0;
    // The scene's roots without the kept objects, in scene order.
    virtual std::vector<ObjectHandle> root_objects() = 0;
    // Removes every object but the kept ones and those below them, and the sky behind them.
    virtual void clear() = 0;
};

class App3DScene final : public IApp3DScene {
public:
    // Objects are kept by identity, not by name.
    App3DScene(engine_system::GameScene& scene, const std::vector<ObjectHandle>& keep);

    ObjectHandle create_object(std::string_view name) override;
    void add_object(const ObjectHandle& object, const ObjectHandle& parent) override;
    ObjectHandle find_object(std::string_view name) override;
    void remove_object(const ObjectHandle& object) override;
    std::vector<ObjectHandle> root_objects() override;
    void clear() override;

private:
    bool kept(const ObjectHandle& object) const;

    engine_system::GameScene& scene_;
    std::vector<ObjectHandle> keep_;
};

}  // namespace velmar::workspace
