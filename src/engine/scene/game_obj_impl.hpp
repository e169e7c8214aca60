#pragma once
// The scene's game object: components keyed by dynamic type, name, value and identifier.
#include "engine/scene/game_object.hpp"

#include <map>
#include <memory>
#include <string>

namespace velmar::engine {

class Scene;

class GameObjImpl final : public IGameObject, public std::enable_shared_from_this<GameObjImpl> {
public:
    // Only a scene makes objects; they never move to another scene.
    explicit GameObjImpl(Scene& scene);
    ~GameObjImpl() override;

    std::shared_ptr<IGameObject> clone() override;
    std::vector<std::shared_ptr<IGameObject>> children() override;
    void add_component(std::shared_ptr<IComponent> component) override;
    bool remove_component(const std::shared_ptr<IComponent>& component) override;
    std::shared_ptr<IComponent> get_component(std::type_index type) override;
    std::uint64_t remove_components(std::type_index type) override;
    IScene& scene() override;
    const IScene& scene() const override;
    void set_name(std::string name) override;
    std::string name() const override;
    std::int32_t value() const override;
    void set_value(std::int32_t value) override;
    std::string uuid() const override;
    void set_parent(std::weak_ptr<IGameObject> parent) override;
    std::weak_ptr<IGameObject> parent() const override;
    std::vector<ComponentEntry> components() const override;

private:
    Scene* scene_;
    std::multimap<std::type_index, std::shared_ptr<IComponent>> components_;
    std::string name_;
    std::int32_t value_ = 0;
    std::string uuid_;
    // Where this object's entry was last found in the scene's list.
    mutable std::size_t place_hint_ = 0;
};

}  // namespace velmar::engine
