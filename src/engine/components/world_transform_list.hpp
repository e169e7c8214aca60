#pragma once
// The world transforms of a list of objects, such as a sync system's, read in one TransformPass.
// They are kept while world_revision() has not moved and the list is the same one: a tick where
// nothing moved then costs one compare for the whole list rather than one per object. Each
// object's translation component is looked up again only after a change of components_revision().
#include "engine/core/euler_transform.hpp"
#include "engine/scene/game_object.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace velmar::engine {

class TranslationComponent;

class WorldTransformList {
public:
    using Objects = std::vector<std::shared_ptr<IGameObject>>;

    // Each object's world transform, in the list's order; empty for an object without a
    // translation component or one whose world matrix cannot be decomposed. `list_generation`
    // must change whenever the list is made again. Returns whether they were read anew.
    bool gather(const Objects& objects, std::uint64_t list_generation);
    const std::vector<std::optional<EulerTransform>>& worlds() const { return worlds_; }

private:
    // Kept between ticks, so a tick allocates nothing.
    std::vector<std::optional<EulerTransform>> worlds_;
    // Shared, so one removed from its object while held stays valid until the next look-up
    // (a removal or replacement counts in components_revision()).
    std::vector<std::shared_ptr<const TranslationComponent>> translations_;
    std::uint64_t revision_ = 0;   // the pass revision they were read at; 0: never
    std::uint64_t components_ = 0;  // components_revision() when translations_ were looked up
    std::uint64_t generation_ = 0;
};

}  // namespace velmar::engine
