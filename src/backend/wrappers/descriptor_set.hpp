#pragma once
// What one draw binds besides its pipeline: constant buffers, textures and samplers by slot, for
// a list of shader stages. A set belongs to one deferred recording from bind until execution.
#include "backend/resources/sampler_manager.hpp"
#include "backend/wrappers/shader_texture_resource.hpp"
#include "backend/core/texture_types.hpp"
#include "platform/gpu/d3d11.hpp"

#include <gsl/span>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace velmar::backend {

class DeviceDX11;
class DeferredContextImpl;

class IDescriptorSet {
public:
    virtual ~IDescriptorSet() = default;
    virtual void set_use_base_slot(bool use) = 0;
    virtual bool use_base_slot() const = 0;
    virtual void set_base_slot(std::int32_t base) = 0;
    // 0 vertex shader, 1 pixel shader; other values are ignored.
    virtual void set_stages(const std::vector<std::int32_t>& stages) = 0;
    // Constant data is then recorded on `recording`, the context's GPU context, which also locks
    // the set.
    virtual void attach_context(DeferredContextImpl* context, gpu::ID3D11DeviceContext* recording) = 0;
    // Constant data goes through the immediate context again; the lock stays.
    virtual std::int32_t detach_context() = 0;
    // An unknown id or a released texture is only a warning.
    virtual void set_texture_by_id(std::int32_t slot, std::uint32_t texture_id) = 0;
    virtual void set_texture(std::uint32_t slot, const std::shared_ptr<Texture>& texture, std::uint32_t texture_id) = 0;
    virtual void set_sampler(std::uint32_t slot, const std::shared_ptr<Sampler>& sampler) = 0;
    virtual void set_constant_data(std::int32_t slot, gsl::span<const std::byte> data) = 0;
    virtual void set_constant_bytes(std::int32_t slot, gsl::span<const std::byte> data) = 0;
};

struct ConstantData {
    std::vector<std::uint8_t> bytes;  // never shrinks; at least the buffer's width
    std::uint64_t size = 0;           // bytes of the last write
};

struct ConstantEntry {
    gpu::ComPtr<gpu::ID3D11Buffer> buffer;
    std::uint64_t byte_width = 0;  // a multiple of 16
    std::unique_ptr<ConstantData> staging;
};

struct ConstantBufferSet {
    DeviceDX11* device = nullptr;
    std::map<std::uint32_t, ConstantEntry> entries;
    DeferredContextImpl* context = nullptr;
};

struct SamplerBinding {
    std::shared_ptr<Sampler> sampler;
};

class DescriptorImpl final : public IDescriptorSet {
public:
    explicit DescriptorImpl(DeviceDX11& device);

    void set_use_base_slot(bool use) override { use_base_slot_ = use; }
    bool use_base_slot() const override { return use_base_slot_; }
    void set_base_slot(std::int32_t base) override { base_slot_ = base; }
    void set_stages(const std::vector<std::int32_t>& stages) override { stages_ = stages; }
    void attach_context(DeferredContextImpl* context, gpu::ID3D11DeviceContext* recording) override;
    std::int32_t detach_context() override;
    void set_texture_by_id(std::int32_t slot, std::uint32_t texture_id) override;
    void set_texture(std::uint32_t slot, const std::shared_ptr<Texture>& texture, std::uint32_t texture_id) override;
    void set_sampler(std::uint32_t slot, const std::shared_ptr<Sampler>& sampler) override;
    void set_constant_data(std::int32_t slot, gsl::span<const std::byte> data) override;
    void set_constant_bytes(std::int32_t slot, gsl::span<const std::byte> data) override {
        set_constant_data(slot, data);
    }

    // Throws std::runtime_error (logged) when another context holds the set.
    void lock(gpu::ID3D11DeviceContext* ctx);
    // Throws std::runtime_error (logged) when the set is not locked, or by another context.
    void unlock(gpu::ID3D11DeviceContext* ctx);
    bool locked() const { return lock_owner_.load() != nullptr; }
    // Constant buffers one by one, then each contiguous run of samplers and of textures at its
    // own first slot.
    void bind(gpu::ID3D11DeviceContext* ctx);

    const ConstantBufferSet& constants() const { return constants_; }

private:
    std::uint32_t effective_slot(std::uint32_t key) const;

    DeviceDX11* device_;
    std::vector<std::int32_t> stages_;
    std::int32_t base_slot_ = 0;
    ConstantBufferSet constants_;
    std::map<std::uint32_t, TextureBinding> textures_;
    std::map<std::uint32_t, SamplerBinding> samplers_;
    bool use_base_slot_ = true;
    DeferredContextImpl* context_ = nullptr;
    gpu::ID3D11DeviceContext* recording_ = nullptr;  // the attached context's GPU context
    // Null while unlocked. Set and cleared by the recording and executing threads.
    std::atomic<gpu::ID3D11DeviceContext*> lock_owner_{nullptr};
    // Reused by bind: the set is bound by one recording at a time.
    std::vector<gpu::ComPtr<gpu::ID3D11SamplerState>> sampler_states_;
    std::vector<gpu::ID3D11SamplerState*> sampler_run_;
    std::vector<gpu::ID3D11ShaderResourceView*> view_run_;
};

}  // namespace velmar::backend
