/*
 * Translates sampler descriptions into Direct3D sampler states and keeps both under an id. The
 * shared handle given out by create_sampler owns the registration: when its last copy goes, the
 * deleter calls remove(), which erases the entry. The deleter and the getter both capture the
 * manager, so the manager must outlive the handles. Translation and device calls run before the
 * lock, which leaves the registry unchanged if they fail.
 */
#include "backend/resources/sampler_manager.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/core/dev_group.hpp"
#include "backend/core/result_check.hpp"

#include <mutex>
#include <stdexcept>

namespace velmar::backend {

using namespace velmar::gpu;

namespace {

// Rejecting values above 1 is also what keeps the index into the table of eight within 0 to 7.
D3D11_FILTER to_filter(const SamplerDesc& desc) {
    if (desc.mag_filter > 1 || desc.min_filter > 1 || desc.mipmap_mode > 1) {
        throw excpt::InvalidConfigError("Sample filter Invalid Combination not found");
    }
    // Index bits: mag, min, mip.
    static constexpr D3D11_FILTER table[8] = {
        D3D11_FILTER_MIN_MAG_MIP_POINT,              D3D11_FILTER_MIN_MAG_POINT_MIP_LINEAR,
        D3D11_FILTER_MIN_LINEAR_MAG_MIP_POINT,       D3D11_FILTER_MIN_LINEAR_MAG_POINT_MIP_LINEAR,
        D3D11_FILTER_MIN_POINT_MAG_LINEAR_MIP_POINT, D3D11_FILTER_MIN_POINT_MAG_MIP_LINEAR,
        D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT,       D3D11_FILTER_MIN_MAG_MIP_LINEAR,
    };
    // Magnification 1, minification 0 and mipmap 1 give 4 + 0 + 1 = 5, MIN_POINT_MAG_MIP_LINEAR.
    return table[desc.mag_filter * 4 + desc.min_filter * 2 + desc.mipmap_mode];
}

D3D11_TEXTURE_ADDRESS_MODE to_address(std::uint32_t mode) {
    switch (mode) {
    case 0: return D3D11_TEXTURE_ADDRESS_WRAP;
    case 1: return D3D11_TEXTURE_ADDRESS_MIRROR;
    case 2:
    case 3: return D3D11_TEXTURE_ADDRESS_CLAMP;
    case 4: return D3D11_TEXTURE_ADDRESS_MIRROR_ONCE;
    default: throw excpt::InvalidConfigError("To Dx11 Config Error");
    }
}

[[noreturn]] void missing_key() { throw std::out_of_range("invalid map<K, T> key"); }

}  // namespace

D3D11_SAMPLER_DESC to_d3d_sampler_desc(const SamplerDesc& desc) {
    D3D11_SAMPLER_DESC d{};
    d.Filter = to_filter(desc);
    d.AddressU = to_address(desc.address_mode_u);
    d.AddressV = to_address(desc.address_mode_v);
    d.AddressW = to_address(desc.address_mode_w);
    d.MipLODBias = desc.lod_bias;
    // Used by Direct3D only with anisotropic filters, and to_filter returns none; likewise the
    // comparison function applies only to comparison filters.
    d.MaxAnisotropy = 16;
    d.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
    // No mode in to_address maps to border addressing, so this colour is not sampled.
    d.BorderColor[0] = d.BorderColor[1] = d.BorderColor[2] = d.BorderColor[3] = 0.0f;
    d.MinLOD = desc.min_lod;
    d.MaxLOD = desc.max_lod;
    return d;
}

ComPtr<ID3D11SamplerState> to_d3d_sampler(const SamplerDesc& desc, ID3D11Device* device) {
    const auto d = to_d3d_sampler_desc(desc);
    ComPtr<ID3D11SamplerState> state;
    check_hr(device->CreateSamplerState(&d, state.put()));
    return state;
}

SamplerManager::SamplerManager(DevGroup& group) : device_(group.device) {}

SamplerManager::~SamplerManager() = default;

std::shared_ptr<Sampler> SamplerManager::create_sampler(const SamplerDesc& desc) {
    auto state = to_d3d_sampler(desc, device_.get());
    std::int32_t id = 0;
    {
        // The id is reserved in a short lock of its own. Another creation may run before the
        // insertion below, so entries can be stored out of id order.
        std::unique_lock lock(mutex_);
        id = ++count_;
    }
    // Made outside the lock: a failure here runs the deleter, which takes it.
    std::shared_ptr<Sampler> record(new Sampler{id, [this, id] { return this->desc(id); }},
                                    [this](Sampler* s) { remove(s); });
    // Declared after `record`, so if the insertion throws, the lock is released first and the
    // deleter can then take it.
    std::unique_lock lock(mutex_);
    // The entry keeps only a weak reference to the record; a strong one would stop the deleter
    // from ever running.
    samplers_.emplace(id, Entry{record, desc, std::move(state)});
    return record;
}

void SamplerManager::update_sampler(std::int32_t id, const SamplerDesc& desc) {
    // A failed translation or creation throws here, before the entry is looked up.
    auto state = to_d3d_sampler(desc, device_.get());
    std::unique_lock lock(mutex_);
    auto it = samplers_.find(id);
    if (it == samplers_.end()) missing_key();
    std::swap(it->second.state, state);
    it->second.desc = desc;
    lock.unlock();  // the old state is released outside the lock
}

// The caller gets its own reference, so a state already fetched stays usable after an update or a
// removal.
ComPtr<ID3D11SamplerState> SamplerManager::state(std::int32_t id) const {
    std::shared_lock lock(mutex_);
    auto it = samplers_.find(id);
    if (it == samplers_.end()) missing_key();
    return it->second.state;
}

SamplerDesc SamplerManager::desc(std::int32_t id) const {
    std::shared_lock lock(mutex_);
    auto it = samplers_.find(id);
    if (it == samplers_.end()) missing_key();
    return it->second.desc;
}

bool SamplerManager::contains(std::int32_t id) const {
    std::shared_lock lock(mutex_);
    return samplers_.count(id) != 0;
}

void SamplerManager::remove(Sampler* record) noexcept {
    // Declared outside the locked block, so that the reference is dropped without holding the
    // mutex.
    ComPtr<ID3D11SamplerState> released;
    {
        std::unique_lock lock(mutex_);
        auto it = samplers_.find(record->id);
        // The entry is missing when creation failed before the insertion; then only the record is
        // deleted.
        if (it != samplers_.end()) {
            released = std::move(it->second.state);
            samplers_.erase(it);
        }
    }
    delete record;
}

}  // namespace velmar::backend
