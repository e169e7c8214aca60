#include "engine/components/world_transform_list.hpp"

#include "engine/components/transform_pass.hpp"
#include "engine/components/translation_component.hpp"
#include "engine/core/hierarchy_revision.hpp"

namespace velmar::engine {

bool WorldTransformList::gather(const Objects& objects, std::uint64_t list_generation) {
    const TransformPass pass;
    // The pass's revision was read under the hierarchy lock, as the one they were read at: a
    // write during that reading moved the revision past it.
    const std::uint64_t revision = current_transform_pass();
    const bool same_list = list_generation == generation_ && translations_.size() == objects.size();
    if (same_list && revision == revision_) return false;
    const std::uint64_t components = components_revision();
    if (!same_list || components != components_) {
        translations_.resize(objects.size());
        for (std::size_t place = 0; place < objects.size(); ++place)
            translations_[place] = component_of<TranslationComponent>(*objects[place]);
        components_ = components;
        generation_ = list_generation;
    }
    worlds_.resize(objects.size());
    for (std::size_t place = 0; place < objects.size(); ++place) {
        const auto& translation = translations_[place];
        worlds_[place] = translation ? translation->world_transform() : std::nullopt;
    }
    revision_ = revision;
    return true;
}

}  // namespace velmar::engine
