#include "engine/loop/engine_systems.hpp"

#include "engine/loop/input_poll_system.hpp"

namespace velmar::engine {

namespace {

// Input must be fresh before anything reads it in the same tick, whatever order the type
// indices happen to have.
int rank_of(std::type_index type) {
    return type == std::type_index(typeid(InputPollSystem)) ? 0 : 1;
}

}  // namespace

EngineSystemsImpl::EngineSystemsImpl(std::shared_ptr<scene_::IObjQuery> query) : query_(std::move(query)) {}

std::optional<ISystem*> EngineSystemsImpl::find_by_name(std::string_view name) {
    for (auto& [key, system] : entries_) {
        if (system->name() == name) return system.get();
    }
    return std::nullopt;
}

ISystem* EngineSystemsImpl::add(std::type_index type, std::unique_ptr<ISystem> system) {
    ISystem* raw = system.get();
    // multimap::insert places an equal key after the existing ones.
    entries_.insert({Key{rank_of(type), type}, std::move(system)});
    return raw;
}

std::shared_ptr<scene_::IObjQuery> EngineSystemsImpl::object_query() { return query_; }

std::optional<ISystem*> EngineSystemsImpl::find_by_type(std::type_index type) {
    // lower_bound lands on the first one added among equal keys.
    auto found = entries_.lower_bound(Key{rank_of(type), type});
    if (found == entries_.end() || found->first.type != type) return std::nullopt;
    return found->second.get();
}

}  // namespace velmar::engine
