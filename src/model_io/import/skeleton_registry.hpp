#pragma once
// The skeleton entries of one import, by mesh name.
#include "engine/components/skeleton_entry.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmar::modelIO {

class SkeletonRegistry {
public:
    // A later entry of the same mesh name replaces the earlier one in the index.
    void add(const std::string& mesh_name, engine::SkeletonEntry entry);
    const engine::SkeletonEntry* find_by_mesh(const std::string& mesh_name) const;

private:
    std::vector<std::unique_ptr<engine::SkeletonEntry>> entries_;
    std::map<std::string, const engine::SkeletonEntry*> by_mesh_;
};

}  // namespace velmar::modelIO
