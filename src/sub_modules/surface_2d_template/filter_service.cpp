#include "sub_modules/surface_2d_template/filter_service.hpp"

#include <algorithm>

namespace velmar::vosk {

namespace {

FilterChain::iterator find_element(FilterChain& chain, const I2DSourceTemplate::IFilterService::IFilter* filter) {
    return std::find_if(chain.begin(), chain.end(), [filter](const auto& element) { return element.get() == filter; });
}

}  // namespace

void ImplFilterService::add_filter(std::unique_ptr<IFilter> filter) { chain_->push_back(std::move(filter)); }

std::vector<ImplFilterService::IFilter*> ImplFilterService::filters() {
    return std::as_const(*this).filters();
}

std::vector<ImplFilterService::IFilter*> ImplFilterService::filters() const {
    std::vector<IFilter*> list;
    list.reserve(chain_->size());
    for (const auto& element : *chain_) list.push_back(element.get());
    return list;
}

ImplFilterService::InsertResult ImplFilterService::insert_filter(const IFilter* before,
                                                                 std::unique_ptr<IFilter>&& filter) {
    auto found = find_element(*chain_, before);
    if (found == chain_->end()) return {nullptr, false};
    return {chain_->insert(found, std::move(filter))->get(), true};
}

ImplFilterService::InsertResult ImplFilterService::insert_filter_at(std::uint64_t index,
                                                                    std::unique_ptr<IFilter>&& filter) {
    if (index >= chain_->size()) return {nullptr, false};
    return {chain_->insert(chain_->begin() + static_cast<std::ptrdiff_t>(index), std::move(filter))->get(), true};
}

void ImplFilterService::remove_filter(const IFilter* filter) {
    auto found = find_element(*chain_, filter);
    if (found != chain_->end()) chain_->erase(found);
}

void ImplFilterService::remove_filter_at(std::uint64_t index) {
    if (index < chain_->size()) chain_->erase(chain_->begin() + static_cast<std::ptrdiff_t>(index));
}

void apply_filter_chain(const FilterChain& chain, utils::Image* image) {
    if (!image) return;
    for (const auto& element : chain) element->apply(image);
}

}  // namespace velmar::vosk
