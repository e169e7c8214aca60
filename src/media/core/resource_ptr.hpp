#pragma once
// A shared payload whose last release decides the buffer's fate (back to its pool, or freed), with
// an optional clone that makes an independent copy.
#include <functional>
#include <memory>

namespace velmar::media {

template <class T>
class ResourcePtr {
public:
    using CloneFn = std::function<ResourcePtr<T>(const T*)>;

    std::shared_ptr<T> ptr;
    CloneFn clone_fn;

    ResourcePtr() = default;
    ResourcePtr(std::shared_ptr<T> ptr, CloneFn clone_fn) : ptr(std::move(ptr)), clone_fn(std::move(clone_fn)) {}
    ResourcePtr(const ResourcePtr&) = default;
    ResourcePtr& operator=(const ResourcePtr&) = default;
    ResourcePtr(ResourcePtr&& other) noexcept
        : ptr(std::move(other.ptr)), clone_fn(std::move(other.clone_fn)) {
        other.clone_fn = nullptr;
    }
    ResourcePtr& operator=(ResourcePtr&& other) noexcept {
        ptr = std::move(other.ptr);
        clone_fn = std::move(other.clone_fn);
        other.clone_fn = nullptr;
        return *this;
    }

    T* get() const { return ptr.get(); }
    T* operator->() const { return ptr.get(); }
    T& operator*() const { return *ptr; }
    explicit operator bool() const { return ptr != nullptr; }

    // An independent copy, or an empty pointer when there is nothing to clone with.
    ResourcePtr clone() const {
        if (!ptr || !clone_fn) return {};
        return clone_fn(ptr.get());
    }
};

// The clone of a heap payload with plain deletion: a heap copy (data and metadata) wrapped the
// same way, so it is freed, never pooled.
template <class T>
struct DefaultClone {
    ResourcePtr<T> operator()(const T* source) const { return wrap(std::make_unique<T>(*source)); }
    static ResourcePtr<T> wrap(std::unique_ptr<T> payload) {
        return ResourcePtr<T>(std::shared_ptr<T>(std::move(payload)), DefaultClone{});
    }
};

// A heap payload with plain deletion whose clones are heap copies of the same kind.
template <class T>
ResourcePtr<T> make_default_clone_resource(std::unique_ptr<T> payload) {
    return DefaultClone<T>::wrap(std::move(payload));
}

// A heap payload with plain deletion and no clone.
template <class T>
ResourcePtr<T> make_plain_resource(std::unique_ptr<T> payload) {
    return ResourcePtr<T>(std::shared_ptr<T>(std::move(payload)), nullptr);
}

}  // namespace velmar::media
