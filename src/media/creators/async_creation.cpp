/*
 * Lets a caller choose a creator by plain pointer and still start it with shared ownership. The
 * listings hand out raw pointers in list order; the create functions find such a pointer again in
 * the list and pass its owning shared_ptr to create_async.
 */
#include "media/creators/async_creation.hpp"

#include <stdexcept>

namespace velmar::vosk {

namespace {

template <class C>
std::vector<C*> plain(const std::vector<std::shared_ptr<C>>& creators) {
    std::vector<C*> list;
    list.reserve(creators.size());
    for (const auto& c : creators) list.push_back(c.get());
    return list;
}

// The search runs on the caller's thread, so its exception reaches the caller and not the
// callback. Empty entries are skipped, so a null `creator` throws like an unknown one.
template <class C>
std::shared_ptr<C> shared_of(const std::vector<std::shared_ptr<C>>& creators, C* creator) {
    for (const auto& c : creators)
        if (c && c.get() == creator) return c;
    throw std::invalid_argument("Creator Not Registered");
}

}  // namespace

std::vector<SourceCreator*> list_source_creators(const SourceCreators& creators) { return plain(creators); }
std::vector<SinkCreator*> list_sink_creators(const SinkCreators& creators) { return plain(creators); }

void create_source_async(const SourceCreators& creators, SourceCreator* creator,
                         const std::shared_ptr<source_creator::IQuery>& query,
                         const CreatorCallback<SourceCreator>& callback) {
    create_async(shared_of(creators, creator), query, callback);
}

void create_sink_async(const SinkCreators& creators, SinkCreator* creator,
                       const std::shared_ptr<source_creator::IQuery>& query, const CreatorCallback<SinkCreator>& callback) {
    create_async(shared_of(creators, creator), query, callback);
}

}  // namespace velmar::vosk
