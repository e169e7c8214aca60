/*
 * Keeps a pipe's filter chain in order and gives each filter a context when it joins. Additions,
 * removals and snapshots take the same lock, so a snapshot never sees a half-made change.
 */
#include "backend/system/transform_pipe_impl.hpp"

#include "backend/core/backend_logger.hpp"
#include "backend/system/screen.hpp"

#include <algorithm>
#include <stdexcept>

namespace velmar::backend::transform_pipe {

DataRef::DataRef(Device& device, MeshFactory factory, std::shared_ptr<PipelineResources> pipelines,
                 std::shared_ptr<ShaderResources> shaders)
    : device(&device), factory(std::move(factory)), pipelines(std::move(pipelines)), shaders(std::move(shaders)) {}

void DataRef::set_screen(const Screen& screen) { screen_id_ = screen.id(); }

std::unique_ptr<IFilterCommon> DataRef::make_common() {
    return std::make_unique<PipeFilterCommon>(factory, *device, shaders, pipelines);
}

void DataRef::add_filter(std::unique_ptr<Filter>&& filter) {
    std::lock_guard lock(mutex);
    // Initialised before the move: if init throws, the chain is unchanged and the caller still
    // owns the filter.
    filter->init(make_common());
    list.push_back(std::move(filter));
}

void DataRef::insert_filter(std::unique_ptr<Filter>&& filter, std::uint32_t index) {
    std::lock_guard lock(mutex);
    // With three filters, index 3 appends and 4 throws, before the filter is touched.
    if (index > list.size()) {
        const char* message = "Insert Filter Index > Fiters Size";
        backend_logger()->error(message);
        throw std::invalid_argument(message);
    }
    filter->init(make_common());
    list.insert(list.begin() + index, std::move(filter));
}

std::unique_ptr<Filter> DataRef::remove_filter(const Filter* filter) {
    std::lock_guard lock(mutex);
    const auto found = std::find_if(list.begin(), list.end(), [filter](const auto& held) { return held.get() == filter; });
    if (found == list.end()) return nullptr;
    // Ownership leaves the slot before the erase, which would otherwise destroy the filter.
    auto removed = std::move(*found);
    list.erase(found);
    return removed;
}

std::vector<const Filter*> DataRef::filters() const {
    // The lock ends with the copy, so callers walk the chain without blocking changes, but the raw
    // pointers last only as long as their filters.
    std::lock_guard lock(mutex);
    std::vector<const Filter*> out;
    out.reserve(list.size());
    for (const auto& filter : list) out.push_back(filter.get());
    return out;
}

std::vector<Filter*> DataRef::filters() {
    std::lock_guard lock(mutex);
    std::vector<Filter*> out;
    out.reserve(list.size());
    for (auto& filter : list) out.push_back(filter.get());
    return out;
}

}  // namespace velmar::backend::transform_pipe
