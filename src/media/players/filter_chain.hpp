#pragma once
// A player's video filters, applied in order. Processing runs share the chain; an edit waits
// for them to leave and has it alone.
#include "media/players/media_player.hpp"

#include <shared_mutex>

namespace velmar::media {

class FilterChain {
public:
    using IFilter = IVideoSource::IFilter;

    IFilter* add(std::unique_ptr<IFilter> filter);
    std::optional<IFilter*> insert(std::size_t position, std::unique_ptr<IFilter>&& filter);
    void remove(const IFilter* filter);
    void remove_at(std::size_t position);
    void clear_filters();
    std::vector<IFilter*> list() const;
    void apply(utils::Image* image) const;

private:
    std::vector<std::unique_ptr<IFilter>> filters_;
    mutable std::shared_mutex access_;
};

}  // namespace velmar::media
