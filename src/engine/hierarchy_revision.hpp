#pragma once
// A process-wide count of the changes that can give an object another parent transform: parents
// set, objects removed from a scene or destroyed, components added or removed. Cached world
// transforms compare it on read, so they find their parent again only after such a change.
#include <cstdint>

namespace velmar::engine {

std::uint64_t hierarchy_revision();
void hierarchy_changed();

}  // namespace velmar::engine
