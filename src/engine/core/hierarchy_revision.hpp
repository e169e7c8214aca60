#pragma once
// A process-wide count of the changes that can give an object another parent transform: parents
// set, objects removed from a scene or destroyed, components added or removed. Cached world
// transforms compare it on read, so they find their parent again only after such a change.
// Reads of cached world values and the changes that count hold one lock: a reader on another
// thread (a filter drawing the selection) neither tears a cache nor follows a parent freed under it.
#include <cstdint>
#include <mutex>

namespace velmar::engine {

std::uint64_t hierarchy_revision();
// Counts the components added to or removed from any object; each also counts as a change of
// hierarchy_revision().
std::uint64_t components_revision();
// Counts every change that can move a world transform: each change above, and each write of a
// translation component's values. While it stays the same, every cached world value is current.
std::uint64_t world_revision();
// Counts a write of a translation component's values; made after the write, and takes no lock.
void transform_values_changed();
// Takes the hierarchy lock; an object released while it is held (its last owner a reader's
// temporary) counts its change on the same thread, so the lock is recursive.
void hierarchy_changed();
void components_changed();
std::unique_lock<std::recursive_mutex> hold_hierarchy();

}  // namespace velmar::engine
