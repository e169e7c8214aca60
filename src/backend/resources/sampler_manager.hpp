#pragma once
// The device's registry of sampler states, each kept beside the description it was made from.
#include "backend/core/sampler_desc.hpp"
#include "platform/gpu/d3d11.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>

namespace velmar::backend {

struct DevGroup;

struct Sampler {
    std::int32_t id = 0;
    std::function<SamplerDesc()> getter;  // bound to the manager and the id

    // The description stored for the id; std::out_of_range once the id is gone.
    SamplerDesc desc() const { return getter(); }
};

// Lookups take a shared lock; creation, update and removal an exclusive one.
class SamplerManager {
public:
    explicit SamplerManager(DevGroup& group);
    ~SamplerManager();

    SamplerManager(const SamplerManager&) = delete;
    SamplerManager& operator=(const SamplerManager&) = delete;

    // Ids start at 1; a failed creation consumes none.
    std::shared_ptr<Sampler> create_sampler(const SamplerDesc& desc);
    // Throws std::out_of_range "invalid map<K, T> key" for an unknown id; a translation error
    // leaves the old sampler untouched.
    void update_sampler(std::int32_t id, const SamplerDesc& desc);

    // std::out_of_range "invalid map<K, T> key" for an unknown id.
    gpu::ComPtr<gpu::ID3D11SamplerState> state(std::int32_t id) const;
    SamplerDesc desc(std::int32_t id) const;
    bool contains(std::int32_t id) const;

private:
    struct Entry {
        std::weak_ptr<Sampler> sampler;
        SamplerDesc desc;
        gpu::ComPtr<gpu::ID3D11SamplerState> state;
    };

    void remove(Sampler* record) noexcept;

    gpu::ComPtr<gpu::ID3D11Device> device_;
    mutable std::shared_mutex mutex_;
    std::map<std::int32_t, Entry> samplers_;
    std::int32_t count_ = 0;
};

// The GPU sampler description of `desc`; throws excpt::InvalidConfigError
// "Sample filter Invalid Combination not found" or "To Dx11 Config Error".
gpu::D3D11_SAMPLER_DESC to_d3d_sampler_desc(const SamplerDesc& desc);
// The translation, then the creation (result checked).
gpu::ComPtr<gpu::ID3D11SamplerState> to_d3d_sampler(const SamplerDesc& desc, gpu::ID3D11Device* device);

}  // namespace velmar::backend
