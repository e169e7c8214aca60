#pragma once
// The device's registry of GPU textures: creation by binding kind, ids, descriptions, removal
// when the last owner lets a record go, and swapping the GPU texture behind an id.
#include "backend/core/texture_types.hpp"
#include "platform/gpu/d3d11.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string_view>

namespace velmar::backend {

// The manager's entry for one id.
struct TexData {
    std::weak_ptr<Texture> texture;
    gpu::ComPtr<gpu::ID3D11Texture2D> resource;
};

// Lookups take a shared lock, creation, replacement and removal an exclusive one, so recording
// threads may look textures up while the main thread creates or releases others.
class TextureManager {
public:
    explicit TextureManager(gpu::ID3D11Device* device);
    ~TextureManager();

    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // Registers an existing texture under the next id (consumed even when describing fails).
    std::shared_ptr<Texture> create_texture(std::string_view name, gpu::ComPtr<gpu::ID3D11Texture2D>&& resource);
    std::shared_ptr<Texture> create_depth_texture(std::string_view name, const TextureDesc& desc);
    // A depth target that shaders sample as it is, without a readable copy.
    std::shared_ptr<Texture> create_sampled_depth_texture(std::string_view name, const TextureDesc& desc);
    std::shared_ptr<Texture> create_render_target(std::string_view name, const TextureDesc& desc);
    // Render target and shader resource.
    std::shared_ptr<Texture> create_render_texture(std::string_view name, const TextureDesc& desc);

    // Points `id` at another texture and re-describes its record when that is alive. Throws
    // std::out_of_range "invalid map<K, T> key" for an unknown id.
    bool replace_resource(std::uint32_t id, gpu::ComPtr<gpu::ID3D11Texture2D> resource);
    // Lets go of the texture behind `id` (the swap chain's buffers before a resize); the id stays
    // registered with no texture and its record keeps its description. std::out_of_range
    // "invalid map<K, T> key" for an unknown id.
    void release_resource(std::uint32_t id);

    // The texture behind `id`; std::out_of_range "invalid map<K, T> key" when not registered.
    gpu::ComPtr<gpu::ID3D11Texture2D> resource(std::uint32_t id) const;
    // The live record of `id`, or empty; std::out_of_range when not registered.
    std::shared_ptr<Texture> record(std::uint32_t id) const;
    // A copy of one view of a registered record, taken under the lock that a reallocation
    // (replace_resource) rewrites the views under: what recording threads read.
    // std::out_of_range "invalid vector subscript" for a level the texture does not have.
    ImageView view(const Texture& texture, std::uint32_t level) const;
    bool contains(std::uint32_t id) const;
    std::size_t size() const;

    gpu::ID3D11Device* device() const { return device_; }

private:
    void remove(Texture* record) noexcept;

    gpu::ID3D11Device* device_;
    mutable std::shared_mutex mutex_;
    std::map<std::uint32_t, TexData> textures_;
    std::uint32_t next_id_ = 0;
};

// Fills mip_levels, target, samples and views of `record` from the texture's description.
// Throws excpt::InvalidConfigError for an array size other than 1 or 6 (logged) and for a format
// without a pixel format ("DXGI_Format conversion not supported").
void describe_texture(Texture& record, gpu::ID3D11Texture2D* resource);

// 2 → x2 … 64 → x64; any other count → x1.
texture::sample_bits to_sample_bits(std::uint32_t count);

// Size of mip level `level`: each dimension halved per level, never below 1.
utils::ImgSize mip_size(const utils::ImgSize& size, std::uint32_t level);

}  // namespace velmar::backend
