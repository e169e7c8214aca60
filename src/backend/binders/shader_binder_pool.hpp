#pragma once
// Binders handed out one per recorded step and taken back when the step's pass is dropped, so GPU
// objects are made once and reused frame after frame. Handles may die on recording threads while
// the render thread hands binders out: each pack has its own lock.
#include "backend/binders/shader_binders.hpp"

#include <boost/core/demangle.hpp>

#include <algorithm>
#include <cassert>
#include <list>
#include <memory>
#include <mutex>
#include <typeinfo>

namespace velmar::backend {

class Device;

// Logs "Create Binder {}" through the back-end logger.
void log_binder_creation(const char* type_name);
// A new binder of kind T over an immediate context of the device.
std::shared_ptr<IDeviceContext<0>> binder_context(Device& device);

class ShaderBinderPool {
public:
    template <class T>
    struct BindPack {
        std::mutex mutex;
        std::list<std::unique_ptr<T>> idle;
        std::list<std::unique_ptr<T>> handed_out;
    };

    explicit ShaderBinderPool(Device& device) : device_(&device) {}
    ShaderBinderPool(const ShaderBinderPool&) = delete;
    ShaderBinderPool& operator=(const ShaderBinderPool&) = delete;
    // Every binder of every pack goes; no handle may outlive the pool.
    ~ShaderBinderPool() = default;

    Device* device() const { return device_; }
    template <class T>
    BindPack<T>& pack();

private:
    Device* device_;
    BindPack<AmbientBinder> ambient_;
    BindPack<EnvMapBinder> env_map_;
    BindPack<PhongDirLight> dir_light_;
    BindPack<PhongSpotLight> spot_light_;
    BindPack<PhongPointLight> point_light_;
};

template <>
inline ShaderBinderPool::BindPack<AmbientBinder>& ShaderBinderPool::pack<AmbientBinder>() { return ambient_; }
template <>
inline ShaderBinderPool::BindPack<EnvMapBinder>& ShaderBinderPool::pack<EnvMapBinder>() { return env_map_; }
template <>
inline ShaderBinderPool::BindPack<PhongDirLight>& ShaderBinderPool::pack<PhongDirLight>() { return dir_light_; }
template <>
inline ShaderBinderPool::BindPack<PhongSpotLight>& ShaderBinderPool::pack<PhongSpotLight>() { return spot_light_; }
template <>
inline ShaderBinderPool::BindPack<PhongPointLight>& ShaderBinderPool::pack<PhongPointLight>() { return point_light_; }

// The first idle binder of the pack, else a new one ("Create Binder {}"). The handle's deleter
// moves the binder back to the end of the idle list.
template <class T>
std::shared_ptr<T> create_binder_t(Device* device, ShaderBinderPool::BindPack<T>& pack) {
    assert(device != nullptr);
    T* binder = nullptr;
    {
        std::lock_guard lock(pack.mutex);
        if (!pack.idle.empty()) {
            pack.handed_out.splice(pack.handed_out.end(), pack.idle, pack.idle.begin());
            binder = pack.handed_out.back().get();
        }
    }
    if (binder == nullptr) {
        // Made outside the lock: creation takes GPU work and may throw.
        log_binder_creation(boost::core::demangle(typeid(T).name()).c_str());
        auto made = std::make_unique<T>(*binder_context(*device));
        binder = made.get();
        std::lock_guard lock(pack.mutex);
        pack.handed_out.push_back(std::move(made));
    }
    return std::shared_ptr<T>(binder, [&pack](T* released) {
        std::lock_guard lock(pack.mutex);
        auto found = std::find_if(pack.handed_out.begin(), pack.handed_out.end(),
                                  [released](const std::unique_ptr<T>& b) { return b.get() == released; });
        if (found != pack.handed_out.end()) pack.idle.splice(pack.idle.end(), pack.handed_out, found);
    });
}

// The same through the pool's own device and pack.
template <class T>
std::shared_ptr<T> create_binder_t(ShaderBinderPool& pool) {
    return create_binder_t<T>(pool.device(), pool.pack<T>());
}

}  // namespace velmar::backend
