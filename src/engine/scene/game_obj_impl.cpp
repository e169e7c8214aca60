/*
 * Implements a scene node whose components live in the object but whose parent link lives in the
 * scene's entry for it. Parent and child queries therefore go through the scene, using the
 * object's address and a remembered place. Changes to components or parent are made first and then
 * announced through components_changed or hierarchy_changed.
 */
#include "engine/scene/game_obj_impl.hpp"

#include "engine/core/hierarchy_revision.hpp"
#include "engine/core/logger.hpp"
#include "engine/scene/scene_impl.hpp"
#include "utils/process/uuid.hpp"

#include <stdexcept>
#include <typeinfo>

namespace velmar::engine {

// The scene is held by plain pointer and must outlive the object, whose destructor and parent
// calls still rely on it.
GameObjImpl::GameObjImpl(Scene& scene) : scene_(&scene), uuid_(utils::generate_uuid()) {}

// Children of this object become roots, and its components lose their owner.
GameObjImpl::~GameObjImpl() { hierarchy_changed(); }

std::shared_ptr<IGameObject> GameObjImpl::clone() { throw std::runtime_error("Shallow Clone Not Implemented"); }

std::vector<std::shared_ptr<IGameObject>> GameObjImpl::children() { return scene_->children_of(this); }

// The object must already be owned by a shared_ptr, or shared_from_this throws when a listener is
// present. The owner lookup captures a weak pointer, since a strong one would make object and
// component keep each other alive. The listener is called last, when the component can already be
// found.
void GameObjImpl::add_component(std::shared_ptr<IComponent> component) {
    if (auto* handle = dynamic_cast<CompServiceHandle*>(component.get())) {
        handle->owner_lookup = [self = std::weak_ptr<IGameObject>(weak_from_this())] { return self; };
    }
    // typeid of a null glvalue throws std::bad_typeid before anything is inserted.
    const std::type_index type = typeid(*component.get());
    components_.emplace(type, component);
    components_changed();
    if (auto listener = scene_->lock_listener()) listener->component_added(component, shared_from_this());
}

bool GameObjImpl::remove_component(const std::shared_ptr<IComponent>& component) {
    // Told before the erase, so a held component can still be looked up on the object during the
    // call.
    if (auto listener = scene_->lock_listener()) listener->component_removed(component, shared_from_this());
    for (auto it = components_.begin(); it != components_.end(); ++it) {
        if (it->second == component) {
            // One entry goes per call: a component added twice is still held once afterwards.
            components_.erase(it);
            components_changed();
            return true;
        }
    }
    return false;
}

// Matches the exact dynamic type: asking for a base class does not find a component stored under
// its derived type.
std::shared_ptr<IComponent> GameObjImpl::get_component(std::type_index type) {
    // lower_bound: the first one added among equal keys.
    auto found = components_.lower_bound(type);
    if (found == components_.end() || found->first != type) return {};
    return found->second;
}

std::uint64_t GameObjImpl::remove_components(std::type_index type) {
    const std::uint64_t erased = components_.erase(type);
    if (erased != 0) components_changed();
    return erased;
}

IScene& GameObjImpl::scene() { return *scene_; }

const IScene& GameObjImpl::scene() const { return *scene_; }

void GameObjImpl::set_name(std::string name) { name_ = std::move(name); }

std::string GameObjImpl::name() const { return name_; }

std::int32_t GameObjImpl::value() const { return value_; }

void GameObjImpl::set_value(std::int32_t value) { value_ = value; }

std::string GameObjImpl::uuid() const { return uuid_; }

// An empty or expired parent makes the object a root. If A is the parent of B and B of C, giving A
// the parent C is refused with a warning, while giving A itself is ignored silently.
void GameObjImpl::set_parent(std::weak_ptr<IGameObject> parent) {
    SceneEntry* entry = scene_->entry_of(this, place_hint_);
    if (!entry) return;
    if (auto candidate = parent.lock()) {
        if (candidate.get() == this) return;
        // A cycle would take every object in it out of the roots, and so out of search and saving.
        if (scene_->is_self_or_descendant(candidate.get(), this)) {
            logger()->warn("Parent of {} not changed: {} lies below it", name_, candidate->name());
            return;
        }
    }
    entry->parent = std::move(parent);
    scene_->parent_changed();
    hierarchy_changed();
}

// Empty for a root and for an object without an entry.
std::weak_ptr<IGameObject> GameObjImpl::parent() const {
    const SceneEntry* entry = scene_->entry_of(this, place_hint_);
    return entry ? entry->parent : std::weak_ptr<IGameObject>();
}

// Returns a copy, so the caller may add or remove components while going through it.
std::vector<IGameObject::ComponentEntry> GameObjImpl::components() const {
    return {components_.begin(), components_.end()};
}

}  // namespace velmar::engine
