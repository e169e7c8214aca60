#pragma once
// The scene: its entry list of objects and parents, its object query and its engine controller.
#include "engine/scene/game_object.hpp"
#include "engine/core/obj_query.hpp"
#include "engine/scene/scene.hpp"

#include <memory>
#include <unordered_map>
#include <vector>

namespace velmar::engine {

struct SceneEntry {
    // Empty for a removed object whose place has not been compacted away yet.
    std::shared_ptr<IGameObject> object;
    // Empty or expired for a root.
    std::weak_ptr<IGameObject> parent;
};
using SceneEntries = std::vector<SceneEntry>;

namespace scene_ {

// Views the entry list without owning it: the scene destroys every system (and so every holder
// of this query) before its entries.
class ObjQueryImpl final : public IObjQuery {
public:
    explicit ObjQueryImpl(const SceneEntries& entries) : entries_(entries) {}
    std::vector<std::shared_ptr<IGameObject>> objects() override;

private:
    const SceneEntries& entries_;
};

}  // namespace scene_

class Scene final : public IScene {
public:
    explicit Scene(std::weak_ptr<ISceneListener> listener);

    std::shared_ptr<IGameObject> create_object() override;
    bool remove_object(const std::shared_ptr<IGameObject>& object) override;
    std::vector<std::shared_ptr<IGameObject>> objects() override;
    std::vector<std::shared_ptr<IGameObject>> root_objects() override;
    IEngineController& controller() override;

    // For the scene's own objects: their entry (null when no longer listed), their children, and
    // whether `node` is `object` or lies below it.
    SceneEntry* entry_of(const IGameObject* object);
    // The same, trying the place `hint` first and leaving the place found there.
    SceneEntry* entry_of(const IGameObject* object, std::size_t& hint);
    std::vector<std::shared_ptr<IGameObject>> children_of(const IGameObject* object) const;
    bool is_self_or_descendant(const IGameObject* node, const IGameObject* object);
    // An entry's parent changed: the child index is made again when next asked.
    void parent_changed() { children_stale_ = true; }

private:
    // Drops the places of removed objects, keeping the order of the rest.
    void compact();

    // Declared before the controller, so every system is gone before the objects are released.
    SceneEntries entries_;
    // Look-ups by object, so parent and child queries do not scan the list: each object's place in
    // entries_, and each parent's children (entry places, in list order), made again lazily.
    // position_ holds every listed object and no other. A removal empties its entry in place, so
    // the places of the others stay right and removing one is constant time; the empty entries
    // are dropped once they are half the list, and every walk over the list skips them.
    std::unordered_map<const IGameObject*, std::size_t> position_;
    std::size_t removed_ = 0;
    mutable std::unordered_map<const IGameObject*, std::vector<std::size_t>> children_;
    mutable bool children_stale_ = true;
    EngineControllerImpl controller_;
};

}  // namespace velmar::engine
