/*
 * Collects constant buffers, textures and samplers in maps keyed by slot and sets them on a
 * context in bind, for the listed shader stages. Constant bytes are uploaded as soon as they are
 * set, on the attached recording context or else on the immediate one, whereas textures and
 * samplers wait for bind. An atomic owner pointer ties the set to one context: attach_context
 * takes it, detach_context leaves it, and unlock releases it.
 */
#include "backend/wrappers/descriptor_set.hpp"

#include "backend/core/backend_logger.hpp"
#include "backend/device/device.hpp"
#include "backend/core/device_logger.hpp"
#include "backend/core/gpu_resources.hpp"
#include "backend/wrappers/shader_texture_resource.hpp"

#include <cstring>
#include <mutex>
#include <stdexcept>

namespace velmar::backend {

using namespace velmar::gpu;

namespace {

constexpr std::int32_t vertex_stage = 0;
constexpr std::int32_t pixel_stage = 1;

// Calls set(first key, count, first item) for each run of consecutive keys.
template <class Map, class Items, class Set>
void for_each_run(const Map& map, const Items& items, Set&& set) {
    // Keys 0, 1, 3 give set(0, 2, items) and then set(3, 1, items + 2). Items must hold one entry
    // per map key, in key order.
    std::size_t start = 0, i = 0;
    std::uint32_t first_key = 0, previous = 0;
    for (const auto& [key, value] : map) {
        (void)value;
        if (i == 0) {
            first_key = key;
        } else if (key != previous + 1) {
            set(first_key, static_cast<UINT>(i - start), items.data() + start);
            start = i;
            first_key = key;
        }
        previous = key;
        ++i;
    }
    // The loop reports a run when the next one begins, so the last is still open here. An empty
    // map makes no call.
    if (i > start) set(first_key, static_cast<UINT>(i - start), items.data() + start);
}

}  // namespace

DescriptorImpl::DescriptorImpl(DeviceDX11& device) : device_(&device) { constants_.device = &device; }

// With base 4, key 2 binds at slot 6. The maps keep keys without the base, so a base changed after
// filling still applies at the next bind.
std::uint32_t DescriptorImpl::effective_slot(std::uint32_t key) const {
    return use_base_slot_ ? key + static_cast<std::uint32_t>(base_slot_) : key;
}

void DescriptorImpl::lock(ID3D11DeviceContext* ctx) {
    ID3D11DeviceContext* expected = nullptr;
    // A failed exchange loads the current holder into expected, which lets the same context lock
    // again. Locks are not counted: one unlock releases the set.
    if (lock_owner_.compare_exchange_strong(expected, ctx) || expected == ctx) return;
    device_logger()->error("Ctx Tries to Lock {} Already Locked By Def Context {}", static_cast<const void*>(ctx),
                           static_cast<const void*>(expected));
    throw std::runtime_error("Already Locked By Def Context");
}

void DescriptorImpl::unlock(ID3D11DeviceContext* ctx) {
    ID3D11DeviceContext* expected = ctx;
    // A null ctx must not reach the exchange, where it would match an unlocked set and pass as a
    // successful unlock. After a failed exchange expected holds the real owner.
    if (ctx != nullptr && lock_owner_.compare_exchange_strong(expected, nullptr)) return;
    if (expected == nullptr) {
        device_logger()->error("Not Locked By Def Context");
        throw std::runtime_error("Already Not Locked By Def Context");
    }
    device_logger()->error("Un Locked By Different Def Context");
    throw std::runtime_error("Un Locked By Diff Def Context");
}

void DescriptorImpl::attach_context(DeferredContextImpl* context, ID3D11DeviceContext* recording) {
    context_ = context;
    constants_.context = context;
    recording_ = recording;
    lock(recording);
}

std::int32_t DescriptorImpl::detach_context() {
    context_ = nullptr;
    constants_.context = nullptr;
    recording_ = nullptr;
    return 0;
}

void DescriptorImpl::set_texture_by_id(std::int32_t slot, std::uint32_t texture_id) {
    if (!device_->textures.contains(texture_id)) {
        device_logger()->warn("Texture id {} not Found in Descriptor Set", texture_id);
        return;
    }
    std::shared_ptr<Texture> texture;
    try {
        texture = device_->textures.record(texture_id);
    } catch (const std::out_of_range&) {
        // Released between the two lookups.
    }
    // A throw and a null result both end here, and the slot keeps its earlier binding.
    if (!texture) {
        backend_logger()->warn("Texture id {} not Found in Descriptor Set", texture_id);
        return;
    }
    set_texture(static_cast<std::uint32_t>(slot), texture, texture_id);
}

void DescriptorImpl::set_texture(std::uint32_t slot, const std::shared_ptr<Texture>& texture, std::uint32_t) {
    // Unlike operator[], find inserts nothing, so a new slot passes null as its previous binding.
    // The old entry stays in place until the updater, which gets a pointer to it, has returned.
    const auto found = textures_.find(slot);
    auto binding = TextureResourceUpdater(*device_).update_texture_resource(
        texture, found == textures_.end() ? nullptr : &found->second);
    textures_[slot] = std::move(binding);
}

void DescriptorImpl::set_sampler(std::uint32_t slot, const std::shared_ptr<Sampler>& sampler) {
    samplers_[slot] = SamplerBinding{sampler};
}

void DescriptorImpl::set_constant_data(std::int32_t slot, gsl::span<const std::byte> data) {
    const auto key = static_cast<std::uint32_t>(slot);
    const std::uint64_t size = data.size();
    // D3D11 wants constant buffer widths in multiples of 16: 20 bytes give 35 / 16 * 16 = 32,
    // while 64 stays 64.
    const std::uint64_t padded = (size + 15) / 16 * 16;
    ID3D11Device* d3d = device_->group.device.get();

    auto found = constants_.entries.find(key);
    if (found == constants_.entries.end()) {
        auto buffer = create_constant_buffer(d3d, static_cast<std::uint32_t>(padded));
        found = constants_.entries
                    .emplace(key, ConstantEntry{std::move(buffer), padded, std::make_unique<ConstantData>()})
                    .first;
    } else if (found->second.byte_width < size) {
        // A 32-byte buffer is kept for a 20-byte write, but 40 bytes replace it by one of 48, with
        // fresh staging.
        found->second.buffer = create_constant_buffer(d3d, static_cast<std::uint32_t>(padded));
        found->second.byte_width = padded;
        found->second.staging = std::make_unique<ConstantData>();
    }
    ConstantEntry& entry = found->second;
    ConstantData& staging = *entry.staging;
    // UpdateSubresource without a box reads the buffer's full width, so staging must cover
    // byte_width even when the write is shorter.
    const std::size_t needed = std::max<std::uint64_t>(size, entry.byte_width);
    if (staging.bytes.size() < needed) staging.bytes.resize(needed, 0);
    if (size != 0) std::memcpy(staging.bytes.data(), data.data(), size);
    staging.size = size;

    const auto pitch = static_cast<UINT>(size);
    // A deferred context copies the data while recording, so the next call may overwrite staging.
    // The immediate context is not thread-safe, hence the mutex on the other path.
    if (recording_ != nullptr) {
        recording_->UpdateSubresource(entry.buffer.get(), 0, nullptr, staging.bytes.data(), pitch, 1);
    } else {
        std::lock_guard lock(device_->group.mutex);
        device_->group.immediate->UpdateSubresource(entry.buffer.get(), 0, nullptr, staging.bytes.data(), pitch, 1);
    }
}

void DescriptorImpl::bind(ID3D11DeviceContext* ctx) {
    for (const std::int32_t stage : stages_) {
        for (const auto& [key, entry] : constants_.entries) {
            ID3D11Buffer* buffer = entry.buffer.get();
            if (stage == vertex_stage) ctx->VSSetConstantBuffers(effective_slot(key), 1, &buffer);
            if (stage == pixel_stage) ctx->PSSetConstantBuffers(effective_slot(key), 1, &buffer);
        }
    }

    if (!samplers_.empty()) {
        sampler_states_.clear();
        sampler_run_.clear();
        for (const auto& [key, binding] : samplers_) {
            (void)key;
            // sampler_states_ holds the references that keep the raw pointers in sampler_run_
            // valid during the calls below.
            sampler_states_.push_back(device_->samplers.state(binding.sampler->id));
            sampler_run_.push_back(sampler_states_.back().get());
        }
        for (const std::int32_t stage : stages_)
            for_each_run(samplers_, sampler_run_, [&](std::uint32_t first, UINT count, ID3D11SamplerState* const* s) {
                if (stage == vertex_stage) ctx->VSSetSamplers(effective_slot(first), count, s);
                if (stage == pixel_stage) ctx->PSSetSamplers(effective_slot(first), count, s);
            });
    }

    if (!textures_.empty()) {
        // Filled in key order to match for_each_run. A gap between slots starts a new call, so the
        // slots in the gap are left untouched.
        view_run_.clear();
        for (const auto& [key, binding] : textures_) {
            (void)key;
            view_run_.push_back(binding.view.get());
        }
        for (const std::int32_t stage : stages_)
            for_each_run(textures_, view_run_,
                         [&](std::uint32_t first, UINT count, ID3D11ShaderResourceView* const* v) {
                             if (stage == vertex_stage) ctx->VSSetShaderResources(effective_slot(first), count, v);
                             if (stage == pixel_stage) ctx->PSSetShaderResources(effective_slot(first), count, v);
                         });
    }
}

}  // namespace velmar::backend
