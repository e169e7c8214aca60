#pragma once
// The values a mesh stream write carries in its std::any: a vector of them (by value or by
// pointer), a span over values the caller keeps until the write returns, or values handed over
// with their storage, which the GPU side keeps until it has read them instead of copying them.
#include <gsl/span>

#include <any>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace velmar::backend {

template <class E>
struct HeldValues {
    std::shared_ptr<const E[]> values;
    std::size_t count = 0;
    bool empty() const { return count == 0; }
    gsl::span<const E> span() const { return {values.get(), count}; }
};

// Throws std::bad_any_cast for any other type.
template <class T, std::size_t N>
gsl::span<const std::array<T, N>> stream_values(const std::any& data) {
    using Element = std::array<T, N>;
    if (const auto* span = std::any_cast<gsl::span<const Element>>(&data)) return *span;
    if (const auto* held = std::any_cast<HeldValues<Element>>(&data)) return held->span();
    if (const auto* vector = std::any_cast<std::vector<Element>>(&data)) return *vector;
    return *std::any_cast<const std::vector<Element>*>(data);
}

// The storage of handed-over values; empty for the other forms.
template <class T, std::size_t N>
std::shared_ptr<const void> stream_storage(const std::any& data) {
    if (const auto* held = std::any_cast<HeldValues<std::array<T, N>>>(&data)) return held->values;
    return {};
}

}  // namespace velmar::backend
