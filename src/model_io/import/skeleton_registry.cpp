/*
 * Owns skeleton entries and finds them by mesh name; each sits in its own heap block, so pointers
 * handed out hold while the list grows, even after a name is replaced.
 */
#include "model_io/import/skeleton_registry.hpp"

namespace velmar::modelIO {

void SkeletonRegistry::add(const std::string& mesh_name, engine::SkeletonEntry entry) {
    entries_.push_back(std::make_unique<engine::SkeletonEntry>(std::move(entry)));
    by_mesh_[mesh_name] = entries_.back().get();
}

const engine::SkeletonEntry* SkeletonRegistry::find_by_mesh(const std::string& mesh_name) const {
    auto found = by_mesh_.find(mesh_name);
    return found == by_mesh_.end() ? nullptr : found->second;
}

}  // namespace velmar::modelIO
