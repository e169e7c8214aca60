#pragma once
// A numbered table of one kind of render object: ids from 1, never reused.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace velmar::backend {

template <class T>
class IObjService {
public:
    using Ref = std::reference_wrapper<T>;
    using ConstRef = std::reference_wrapper<const T>;

    virtual ~IObjService() = default;
    virtual std::pair<std::uint32_t, Ref> create() = 0;
    // Throws std::out_of_range "invalid map<K, T> key" for an id the table does not hold.
    virtual void erase(const std::uint32_t& id) = 0;
    virtual std::optional<ConstRef> find(const std::uint32_t& id) const = 0;
    virtual std::optional<Ref> find(const std::uint32_t& id) = 0;
};

}  // namespace velmar::backend
