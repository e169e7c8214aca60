#include "engine/scene/scene_impl.hpp"

#include "engine/scene/game_obj_impl.hpp"
#include "engine/core/hierarchy_revision.hpp"

#include <unordered_map>

namespace velmar::engine {

namespace {

// Each root followed by its direct children, in list order; one pass over the parents.
std::vector<std::shared_ptr<IGameObject>> list_objects(const SceneEntries& entries) {
    std::vector<const IGameObject*> parents(entries.size(), nullptr);
    std::unordered_map<const IGameObject*, std::size_t> root_slot;
    std::vector<std::size_t> roots;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].object) continue;
        if (auto parent = entries[i].parent.lock()) {
            parents[i] = parent.get();
        } else {
            root_slot.emplace(entries[i].object.get(), roots.size());
            roots.push_back(i);
        }
    }
    std::vector<std::vector<std::size_t>> children(roots.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!parents[i]) continue;
        if (auto slot = root_slot.find(parents[i]); slot != root_slot.end()) children[slot->second].push_back(i);
    }
    std::vector<std::shared_ptr<IGameObject>> listed;
    listed.reserve(entries.size());
    for (std::size_t r = 0; r < roots.size(); ++r) {
        listed.push_back(entries[roots[r]].object);
        for (std::size_t child : children[r]) listed.push_back(entries[child].object);
    }
    return listed;
}

}  // namespace

std::vector<std::shared_ptr<IGameObject>> scene_::ObjQueryImpl::objects() { return list_objects(entries_); }

Scene::Scene(std::weak_ptr<ISceneListener> listener)
    : IScene(std::move(listener)), controller_(std::make_shared<scene_::ObjQueryImpl>(entries_)) {}

std::shared_ptr<IGameObject> Scene::create_object() {
    auto object = std::make_shared<GameObjImpl>(*this);
    position_[object.get()] = entries_.size();
    entries_.push_back(SceneEntry{object, {}});
    children_stale_ = true;
    if (auto listener = lock_listener()) listener->object_added(object);
    return object;
}

bool Scene::remove_object(const std::shared_ptr<IGameObject>& object) {
    if (!object) return false;
    if (auto listener = lock_listener()) listener->object_removed(object);
    const auto found = position_.find(object.get());
    if (found == position_.end()) return false;
    SceneEntry& entry = entries_[found->second];
    position_.erase(found);
    // Released when this returns, once the list is whole again: its destructor may look at it.
    const auto released = std::move(entry.object);
    entry.parent.reset();
    ++removed_;
    if (removed_ * 2 > entries_.size()) compact();
    children_stale_ = true;
    // Out of the list, the object has no parent any more.
    hierarchy_changed();
    return true;
}

void Scene::compact() {
    // The listed objects keep their nodes in position_: only their places change.
    std::size_t out = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].object) continue;
        if (out != i) {
            entries_[out] = std::move(entries_[i]);
            position_.find(entries_[out].object.get())->second = out;
        }
        ++out;
    }
    entries_.resize(out);
    removed_ = 0;
}

std::vector<std::shared_ptr<IGameObject>> Scene::objects() { return list_objects(entries_); }

std::vector<std::shared_ptr<IGameObject>> Scene::root_objects() {
    std::vector<std::shared_ptr<IGameObject>> roots;
    for (const auto& entry : entries_) {
        if (entry.object && entry.parent.expired()) roots.push_back(entry.object);
    }
    return roots;
}

IEngineController& Scene::controller() { return controller_; }

SceneEntry* Scene::entry_of(const IGameObject* object) {
    const auto found = position_.find(object);
    return found == position_.end() ? nullptr : &entries_[found->second];
}

SceneEntry* Scene::entry_of(const IGameObject* object, std::size_t& hint) {
    // An object is listed at most once, so finding it at the hint is finding its entry.
    if (object && hint < entries_.size() && entries_[hint].object.get() == object) return &entries_[hint];
    SceneEntry* entry = entry_of(object);
    if (entry) hint = static_cast<std::size_t>(entry - entries_.data());
    return entry;
}

std::vector<std::shared_ptr<IGameObject>> Scene::children_of(const IGameObject* object) const {
    if (children_stale_) {
        children_.clear();
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (auto parent = entries_[i].parent.lock()) children_[parent.get()].push_back(i);
        }
        children_stale_ = false;
    }
    std::vector<std::shared_ptr<IGameObject>> children;
    const auto found = children_.find(object);
    if (found == children_.end()) return children;
    children.reserve(found->second.size());
    for (std::size_t i : found->second) {
        // A parent that has gone since the index was made has no children any more.
        if (auto parent = entries_[i].parent.lock(); parent && parent.get() == object)
            children.push_back(entries_[i].object);
    }
    return children;
}

bool Scene::is_self_or_descendant(const IGameObject* node, const IGameObject* object) {
    // Parents form no cycle, so the walk up ends; the bound only guards against one anyway.
    for (std::size_t steps = 0; steps <= entries_.size(); ++steps) {
        if (node == object) return true;
        const SceneEntry* entry = entry_of(node);
        if (!entry) return false;
        auto parent = entry->parent.lock();
        if (!parent) return false;
        node = parent.get();
    }
    return true;
}

std::unique_ptr<IScene> create_scene(std::weak_ptr<ISceneListener> listener) {
    return std::make_unique<Scene>(std::move(listener));
}

}  // namespace velmar::engine
