/*
 * Numbers items by their place in a vector. UniqueIndexStore finds an item by scanning for the key
 * that a subclass's key_of gives, and keeps a row of extra values beside it. Additions go to the
 * end and removals close the gaps, so an index holds only until an earlier item is removed or the
 * store is cleared.
 */
#pragma once
// Stores that number a workspace's items by position while it is saved or loaded.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace velmar::workspace {

template <class T>
class IDevObjStore {
public:
    virtual ~IDevObjStore() = default;
    virtual void add(const T& item) = 0;
    virtual void clear() = 0;
    virtual std::optional<std::uint32_t> index_of(const T& item) = 0;
    // Throws std::out_of_range "invalid vector subscript" past the end.
    virtual T get(std::uint32_t index) = 0;
    virtual std::uint64_t size() = 0;
    virtual std::uint64_t remove_key(std::uint32_t key) = 0;
    virtual std::uint64_t remove(const T& item) = 0;
    virtual std::vector<T> items() = 0;
    virtual std::vector<T> items() const = 0;
};

// Identity is the key, never the handle's address: a second item with a stored key is dropped.
template <class T, class... Extra>
class UniqueIndexStore : public IDevObjStore<T> {
public:
    // Gives the extra values their defaults; a subclass with real ones passes them to add_with.
    void add(const T& item) override { add_with(item, Extra{}...); }

    void clear() override {
        items_.clear();
        extra_.clear();
    }

    std::optional<std::uint32_t> index_of(const T& item) override {
        const auto key = key_of(item);
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (key_of(items_[i]) == key) return static_cast<std::uint32_t>(i);
        }
        return std::nullopt;
    }

    T get(std::uint32_t index) override {
        if (index >= items_.size()) throw std::out_of_range("invalid vector subscript");
        return items_[index];
    }

    std::uint64_t size() override { return items_.size(); }

    // Compacts in place and keeps the order of what stays. With keys 5, 7, 5, 9 and key 5, the 7
    // moves to slot 0 and the 9 to slot 1, the two slots left over are erased and 2 is returned.
    // An unknown key changes nothing and returns 0.
    std::uint64_t remove_key(std::uint32_t key) override {
        const auto before = items_.size();
        std::size_t out = 0;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (key_of(items_[i]) == key) continue;
            // Avoids moving an element onto itself, which could leave it emptied.
            if (out != i) {
                items_[out] = std::move(items_[i]);
                extra_[out] = std::move(extra_[i]);
            }
            ++out;
        }
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(out), items_.end());
        extra_.erase(extra_.begin() + static_cast<std::ptrdiff_t>(out), extra_.end());
        return before - out;
    }

    std::uint64_t remove(const T& item) override {
        return remove_key(static_cast<std::uint32_t>(key_of(item)));
    }

    std::vector<T> items() override { return items_; }
    std::vector<T> items() const override { return items_; }

    virtual std::uint64_t key_of(const T& item) const = 0;

protected:
    void add_with(const T& item, Extra... extra) {
        const auto key = key_of(item);
        for (const auto& stored : items_) {
            if (key_of(stored) == key) return;
        }
        append(item, std::move(extra)...);
    }
    // Without the key check: for entries that must keep their position whatever they hold.
    void append(const T& item, Extra... extra) {
        items_.push_back(item);
        extra_.emplace_back(std::move(extra)...);
    }

private:
    std::vector<T> items_;
    // Row i belongs to items_[i], so both vectors must grow, shrink and shift together.
    std::vector<std::tuple<Extra...>> extra_;
};

}  // namespace velmar::workspace
