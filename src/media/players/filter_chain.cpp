#include "media/players/filter_chain.hpp"

#include <mutex>

namespace velmar::media {

FilterChain::IFilter* FilterChain::add(std::unique_ptr<IFilter> filter) {
    std::unique_lock lock(access_);
    filters_.push_back(std::move(filter));
    return filters_.back().get();
}

std::optional<FilterChain::IFilter*> FilterChain::insert(std::size_t position, std::unique_ptr<IFilter>&& filter) {
    std::unique_lock lock(access_);
    if (position >= filters_.size()) return std::nullopt;
    auto it = filters_.insert(filters_.begin() + static_cast<std::ptrdiff_t>(position), std::move(filter));
    return it->get();
}

void FilterChain::remove(const IFilter* filter) {
    std::unique_ptr<IFilter> gone;
    std::unique_lock lock(access_);
    for (auto it = filters_.begin(); it != filters_.end(); ++it) {
        if (it->get() != filter) continue;
        gone = std::move(*it);
        filters_.erase(it);
        return;
    }
}

void FilterChain::remove_at(std::size_t position) {
    std::unique_lock lock(access_);
    if (position < filters_.size()) filters_.erase(filters_.begin() + static_cast<std::ptrdiff_t>(position));
}

void FilterChain::clear_filters() {
    std::unique_lock lock(access_);
    filters_.clear();
}

std::vector<FilterChain::IFilter*> FilterChain::list() const {
    std::shared_lock lock(access_);
    std::vector<IFilter*> out;
    out.reserve(filters_.size());
    for (const auto& filter : filters_) out.push_back(filter.get());
    return out;
}

void FilterChain::apply(utils::Image* image) const {
    std::shared_lock lock(access_);
    for (const auto& filter : filters_) filter->apply(image);
}

}  // namespace velmar::media
