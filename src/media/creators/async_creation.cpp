#include "media/creators/async_creation.hpp"

namespace velmar::vosk {

namespace {
template <class C>
std::vector<C*> plain(const std::vector<std::unique_ptr<C>>& creators) {
    std::vector<C*> list;
    list.reserve(creators.size());
    for (const auto& c : creators) list.push_back(c.get());
    return list;
}
}  // namespace

std::vector<SourceCreator*> list_source_creators(const SourceCreators& creators) { return plain(creators); }
std::vector<SinkCreator*> list_sink_creators(const SinkCreators& creators) { return plain(creators); }

void create_source_async(SourceCreator* creator, const std::shared_ptr<source_creator::IQuery>& query,
                         const CreatorCallback<SourceCreator>& callback) {
    create_async(creator, query, callback);
}

void create_sink_async(SinkCreator* creator, const std::shared_ptr<source_creator::IQuery>& query,
                       const CreatorCallback<SinkCreator>& callback) {
    create_async(creator, query, callback);
}

}  // namespace velmar::vosk
