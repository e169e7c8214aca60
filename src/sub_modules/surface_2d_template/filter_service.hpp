#pragma once
// A template's filter chain: the vector the template owns, its editing view and its run.
#include "sub_modules/surface_2d_template/source_template.hpp"
#include "utils/images/image.hpp"

#include <memory>
#include <vector>

namespace velmar::vosk {

// Applied first element first.
using FilterChain = std::vector<std::unique_ptr<I2DSourceTemplate::IFilterService::IFilter>>;

// Edits a chain it does not own; lives as long as the template that owns both.
class ImplFilterService final : public I2DSourceTemplate::IFilterService {
public:
    explicit ImplFilterService(FilterChain* chain) : chain_(chain) {}

    void add_filter(std::unique_ptr<IFilter> filter) override;
    std::vector<IFilter*> filters() override;
    std::vector<IFilter*> filters() const override;
    InsertResult insert_filter(const IFilter* before, std::unique_ptr<IFilter>&& filter) override;
    InsertResult insert_filter_at(std::uint64_t index, std::unique_ptr<IFilter>&& filter) override;
    void remove_filter(const IFilter* filter) override;
    void remove_filter_at(std::uint64_t index) override;

private:
    FilterChain* chain_;
};

// Runs every element on `image` in place, each on the previous one's result; nothing without
// an image. No copy is made: filters may replace the image's buffer.
void apply_filter_chain(const FilterChain& chain, utils::Image* image);

}  // namespace velmar::vosk
