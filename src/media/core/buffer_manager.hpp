#pragma once
// The pool engine behind the video and audio frame pools: buffers are kept per metadata shape,
// handed out most recently returned first, and shapes idle for a while shed their spare buffers.
#include "media/core/resource_ptr.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace velmar::media {

template <class Meta, class Payload>
class BufferManager;

// What a pooled payload's clone needs: the shape it was requested with and its pool, held weakly
// (a clone after the pool is gone throws).
template <class Meta, class Payload>
struct CloneLogic {
    Meta meta;
    std::weak_ptr<BufferManager<Meta, Payload>> pool;

    // A clone function holding a copy of this state.
    typename ResourcePtr<Payload>::CloneFn get_clone_fnc() const;
};

template <class Meta, class Payload>
class BufferManager : public std::enable_shared_from_this<BufferManager<Meta, Payload>> {
public:
    struct Functions {
        std::function<std::unique_ptr<Payload>(const Meta&)> allocate;
        std::function<bool(const Payload&)> is_unusable;
        std::function<bool(const Meta&, const Meta&)> matches;
    };

    struct Entry {
        Meta meta;
        std::int64_t last_alloc = 0;
        std::vector<std::unique_ptr<Payload>> free;
    };

    static constexpr std::size_t max_free = 50;
    static constexpr std::uint32_t trim_every = 500;
    static constexpr std::int64_t idle_ns = 5'000'000'001;

    // Pools are shared so that a release racing with the pool's end keeps it alive until the
    // release is done; buffers only hold weak references.
    static std::shared_ptr<BufferManager> create(Functions functions) {
        return std::shared_ptr<BufferManager>(new BufferManager(std::move(functions)));
    }

    ResourcePtr<Payload> get_frame(const Meta& meta) {
        std::unique_ptr<Payload> buffer;
        std::uint32_t released = 0;
        {
            std::lock_guard lock(mutex_);
            buffer = take(meta);
            released = released_;
        }
        if (released % trim_every == 0) trim();
        return wrap(std::move(buffer), meta);
    }

    // Trims with `now` as the current steady-clock time (tests pass their own clock).
    void trim(std::int64_t now = now_ns()) {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < entries_.size();) {
            Entry& entry = entries_[i];
            const bool recent = now - entry.last_alloc < idle_ns;
            if (!recent && entry.free.size() > 25) {
                entry.free.resize(5);
            } else if (!recent && entry.free.size() >= 7) {
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ++i;
        }
    }

    // Frees every idle buffer and forgets the shapes; buffers still out are freed when they come
    // back. The next get_frame allocates afresh.
    void clear() {
        std::vector<Entry> gone;
        {
            std::lock_guard lock(mutex_);
            gone.swap(entries_);
        }
    }

    // For checks: shapes known, and the idle buffers of the shape matching `meta`.
    std::size_t entry_count() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }
    std::size_t free_count(const Meta& meta) const {
        std::lock_guard lock(mutex_);
        for (const auto& entry : entries_)
            if (fns_.matches(entry.meta, meta)) return entry.free.size();
        return 0;
    }
    std::uint32_t released() const {
        std::lock_guard lock(mutex_);
        return released_;
    }
    // Moves the allocation time of the shape matching `meta` (tests age entries with it).
    void set_last_alloc(const Meta& meta, std::int64_t when) {
        std::lock_guard lock(mutex_);
        for (auto& entry : entries_)
            if (fns_.matches(entry.meta, meta)) entry.last_alloc = when;
    }

    static std::int64_t now_ns() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

private:
    explicit BufferManager(Functions functions) : fns_(std::move(functions)) {}

    Entry* find(const Meta& meta) {
        for (auto& entry : entries_)
            if (fns_.matches(entry.meta, meta)) return &entry;
        return nullptr;
    }

    // Under the mutex.
    std::unique_ptr<Payload> take(const Meta& meta) {
        Entry* entry = find(meta);
        if (entry == nullptr) {
            entries_.push_back(Entry{meta, now_ns(), {}});
            entry = &entries_.back();
        }
        if (entry->free.empty()) {
            entry->last_alloc = now_ns();
            return fns_.allocate(meta);
        }
        std::unique_ptr<Payload> buffer = std::move(entry->free.back());
        entry->free.pop_back();
        if (fns_.is_unusable(*buffer)) return fns_.allocate(meta);
        return buffer;
    }

    static void give_back(const std::weak_ptr<BufferManager>& pool, Payload* payload) {
        std::unique_ptr<Payload> owned(payload);
        if (auto alive = pool.lock()) alive->store(std::move(owned));
    }

    void store(std::unique_ptr<Payload> payload) {
        std::lock_guard lock(mutex_);
        Entry* entry = find(payload->meta);
        if (entry == nullptr || fns_.is_unusable(*payload)) return;
        if (entry->free.size() < max_free) entry->free.push_back(std::move(payload));
        ++released_;
    }

    ResourcePtr<Payload> wrap(std::unique_ptr<Payload> buffer, const Meta& meta) {
        std::weak_ptr<BufferManager> pool = this->weak_from_this();
        std::shared_ptr<Payload> shared(buffer.release(), [pool](Payload* p) { give_back(pool, p); });
        return ResourcePtr<Payload>(std::move(shared), CloneLogic<Meta, Payload>{meta, std::move(pool)}.get_clone_fnc());
    }

    friend struct CloneLogic<Meta, Payload>;

    Functions fns_;
    std::vector<Entry> entries_;
    std::uint32_t released_ = 0;
    mutable std::mutex mutex_;
};

template <class Meta, class Payload>
typename ResourcePtr<Payload>::CloneFn CloneLogic<Meta, Payload>::get_clone_fnc() const {
    return [logic = *this](const Payload* source) {
        auto alive = logic.pool.lock();
        if (!alive) throw std::runtime_error("Cannot Clone as Buffer Pool is Destroyed");
        std::unique_ptr<Payload> copy;
        {
            std::lock_guard lock(alive->mutex_);
            copy = alive->take(logic.meta);
        }
        copy->data.assign(source->data.begin(), source->data.end());
        copy->meta = source->meta;
        return alive->wrap(std::move(copy), logic.meta);
    };
}

}  // namespace velmar::media
