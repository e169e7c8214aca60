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

// The first place of each key: open addressing over one array, so a store of tens of thousands of
// items makes no allocation per item.
class KeyPlaces {
public:
    std::optional<std::uint32_t> find(std::uint64_t key) const {
        if (slots_.empty()) return std::nullopt;
        for (std::size_t i = slot_of(key);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].place == empty) return std::nullopt;
            if (slots_[i].key == key) return slots_[i].place;
        }
    }
    // Keeps the place already held for the key.
    void try_emplace(std::uint64_t key, std::uint32_t place) {
        if ((count_ + 1) * 4 > slots_.size() * 3) grow();
        for (std::size_t i = slot_of(key);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].place == empty) {
                slots_[i] = {key, place};
                ++count_;
                return;
            }
            if (slots_[i].key == key) return;
        }
    }
    void clear() {
        slots_.clear();
        count_ = 0;
    }
    void reserve(std::size_t keys) {
        std::size_t size = 16;
        while (keys * 4 > size * 3) size *= 2;
        if (size > slots_.size()) rehash(size);
    }

private:
    static constexpr std::uint32_t empty = 0xffffffffu;
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t place = empty;
    };

    std::size_t slot_of(std::uint64_t key) const {
        // Keys are often addresses: mix the high bits down before masking.
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        return static_cast<std::size_t>(key) & (slots_.size() - 1);
    }
    void grow() { rehash(slots_.empty() ? 16 : slots_.size() * 2); }
    void rehash(std::size_t size) {
        std::vector<Slot> old(size);
        old.swap(slots_);
        count_ = 0;
        for (const auto& slot : old) {
            if (slot.place != empty) try_emplace(slot.key, slot.place);
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

// Identity is the key, never the handle's address: a second item with a stored key is dropped.
template <class T, class... Extra>
class UniqueIndexStore : public IDevObjStore<T> {
public:
    void add(const T& item) override { add_with(item, Extra{}...); }

    void clear() override {
        items_.clear();
        extra_.clear();
        first_.clear();
    }

    std::optional<std::uint32_t> index_of(const T& item) override {
        const auto key = key_of(item);
        if (keys_fixed()) {
            return first_.find(key);
        }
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

    std::uint64_t remove_key(std::uint32_t key) override {
        const auto before = items_.size();
        std::size_t out = 0;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (key_of(items_[i]) == key) continue;
            if (out != i) {
                items_[out] = std::move(items_[i]);
                extra_[out] = std::move(extra_[i]);
            }
            ++out;
        }
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(out), items_.end());
        extra_.erase(extra_.begin() + static_cast<std::ptrdiff_t>(out), extra_.end());
        if (out != before) {
            first_.clear();
            for (std::size_t i = 0; i < items_.size(); ++i)
                first_.try_emplace(key_of(items_[i]), static_cast<std::uint32_t>(i));
        }
        return before - out;
    }

    std::uint64_t remove(const T& item) override {
        return remove_key(static_cast<std::uint32_t>(key_of(item)));
    }

    std::vector<T> items() override { return items_; }
    std::vector<T> items() const override { return items_; }

    // Room for `count` items in all, so a store filled in one go does not grow step by step.
    void reserve(std::size_t count) {
        items_.reserve(count);
        extra_.reserve(count);
        first_.reserve(count);
    }

    virtual std::uint64_t key_of(const T& item) const = 0;
    // True when a stored item's key never changes, so look-ups can use the key index; a store of
    // weak references, whose keys go to 0 as they expire, scans its items instead.
    virtual bool keys_fixed() const { return false; }

protected:
    // For a store of its own that reads the items in place.
    const std::vector<T>& stored_items() const { return items_; }

    void add_with(const T& item, Extra... extra) {
        if (UniqueIndexStore::index_of(item)) return;
        append(item, std::move(extra)...);
    }
    // Without the key check: for entries that must keep their position whatever they hold.
    void append(const T& item, Extra... extra) {
        first_.try_emplace(key_of(item), static_cast<std::uint32_t>(items_.size()));
        items_.push_back(item);
        extra_.emplace_back(std::move(extra)...);
    }

private:
    std::vector<T> items_;
    std::vector<std::tuple<Extra...>> extra_;
    // The first place of each key, so adding and finding do not scan the items.
    KeyPlaces first_;
};

}  // namespace velmar::workspace
