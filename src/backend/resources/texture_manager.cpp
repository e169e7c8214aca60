/*
 * Maps texture ids to a record and its GPU resource, and keeps the record's description in step
 * with that resource. Creation takes an id, describes the record and then registers both. The map
 * refers to the record weakly, so dropping the last outside reference runs the deleter, which
 * erases the entry through remove. Lookups share mutex_, changes hold it exclusively, and replaced
 * or removed resources are let go after unlocking. As the deleter calls back into the manager, the
 * manager must outlive its records.
 */
#include "backend/resources/texture_manager.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/core/backend_logger.hpp"
#include "backend/core/device_logger.hpp"
#include "backend/core/dxgi_format.hpp"
#include "backend/core/gpu_resources.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace velmar::backend {

using namespace velmar::gpu;

namespace {

[[noreturn]] void missing_key() { throw std::out_of_range("invalid map<K, T> key"); }

}  // namespace

// A count outside the listed cases, 0 and 1 included, gives x1.
texture::sample_bits to_sample_bits(std::uint32_t count) {
    switch (count) {
    case 2: return texture::sample_bits::x2;
    case 4: return texture::sample_bits::x4;
    case 8: return texture::sample_bits::x8;
    case 16: return texture::sample_bits::x16;
    case 32: return texture::sample_bits::x32;
    case 64: return texture::sample_bits::x64;
    default: return texture::sample_bits::x1;
    }
}

utils::ImgSize mip_size(const utils::ImgSize& size, std::uint32_t level) {
    // Sides halve per level and stop at 1: 256 x 64 at level 7 is 2 x 1. Shifting a 64-bit value
    // by 64 or more is undefined, so such levels are answered directly.
    const auto half = [level](std::uint64_t v) -> std::uint64_t {
        return level >= 64 ? 1 : std::max<std::uint64_t>(1, v >> level);
    };
    return {half(size.width), half(size.height)};
}

std::shared_ptr<Texture> texture_of(const ImageView& view) {
    // The returned pointer keeps the record alive for the caller; an expired view fails with the
    // same message as an unknown id.
    auto texture = view.texture.lock();
    if (!texture) throw std::out_of_range("invalid map<K, T> key");
    return texture;
}

// The record must already be owned by a shared_ptr, or weak_from_this would give the views an
// empty pointer. An unsupported array size throws before any field is written. For a registered
// record the caller holds mutex_ exclusively, since readers copy views under the shared lock.
void describe_texture(Texture& record, ID3D11Texture2D* resource) {
    D3D11_TEXTURE2D_DESC d{};
    resource->GetDesc(&d);
    if (d.ArraySize != 1 && d.ArraySize != 6) {
        const auto message = fmt::format("D3D11 Texture Array Size {} -> Texture Target Type not handled", d.ArraySize);
        backend_logger()->error("{}", message);
        throw excpt::InvalidConfigError(message);
    }
    // A sampled depth target is stored typeless; its records describe the depth it holds.
    const auto format =
        from_dxgi_format((d.BindFlags & D3D11_BIND_DEPTH_STENCIL) ? depth_typed_format(d.Format) : d.Format);
    record.mip_levels = d.MipLevels;
    record.target = d.ArraySize == 6 ? texture::target_type::cube_map : texture::target_type::texture_2d;
    record.samples = to_sample_bits(d.SampleDesc.Count);
    // The swap chain re-describes its back buffer every frame: views that stay the same are not
    // written again.
    const auto same = [&] {
        // Compared first, so that indexing the views below stays in range.
        if (record.views.size() != d.MipLevels) return false;
        for (std::uint32_t level = 0; level < d.MipLevels; ++level) {
            const ImageView& v = record.views[level];
            if (v.texture.lock().get() != &record || v.level != level || !(v.meta.format == format) ||
                !(v.meta.size == mip_size({d.Width, d.Height}, level)))
                return false;
        }
        return true;
    };
    if (same()) return;
    record.views.clear();
    record.views.reserve(d.MipLevels);
    for (std::uint32_t level = 0; level < d.MipLevels; ++level) {
        // A strong pointer here would make the record own itself through its views, and it would
        // never be destroyed.
        record.views.push_back(
            {record.weak_from_this(), level, utils::ImageMetaData(mip_size({d.Width, d.Height}, level), format)});
    }
}

TextureManager::TextureManager(ID3D11Device* device) : device_(device) {}

TextureManager::~TextureManager() = default;

std::shared_ptr<Texture> TextureManager::create_texture(std::string_view name, ComPtr<ID3D11Texture2D>&& resource) {
    std::uint32_t id = 0;
    {
        std::unique_lock lock(mutex_);
        id = next_id_++;
    }
    auto* raw = new Texture;
    // Set before the shared_ptr takes over, because the deleter finds the entry by this id.
    raw->id = id;
    raw->name = std::string(name);
    std::shared_ptr<Texture> record(raw, [this](Texture* t) { remove(t); });
    // Runs without the lock: if it throws, the deleter calls remove, which takes mutex_ itself,
    // finds no entry and just deletes the record. The id stays used up.
    describe_texture(*record, resource.get());
    const bool cube = record->target == texture::target_type::cube_map;
    {
        std::unique_lock lock(mutex_);
        textures_.emplace(id, TexData{record, std::move(resource)});
    }
    device_logger()->debug("Created Texture {} with Target {}", id, cube ? "CubeMap" : "Tex 2D");
    return record;
}

// The four creators below differ only in the D3D11 texture they ask for; id, description and
// registration come from create_texture.
std::shared_ptr<Texture> TextureManager::create_depth_texture(std::string_view name, const TextureDesc& desc) {
    return create_texture(name, create_depth_texture_2d(device_, desc));
}

std::shared_ptr<Texture> TextureManager::create_sampled_depth_texture(std::string_view name,
                                                                    const TextureDesc& desc) {
    return create_texture(name, create_sampled_depth_texture_2d(device_, desc));
}

std::shared_ptr<Texture> TextureManager::create_render_target(std::string_view name, const TextureDesc& desc) {
    return create_texture(name, create_render_target_texture_2d(device_, desc));
}

std::shared_ptr<Texture> TextureManager::create_render_texture(std::string_view name, const TextureDesc& desc) {
    return create_texture(name, create_render_texture_2d(device_, desc));
}

bool TextureManager::replace_resource(std::uint32_t id, ComPtr<ID3D11Texture2D> resource) {
    // Declared before the lock so that it is destroyed after it. This may turn out to be the last
    // reference, and its deleter locks mutex_, which would deadlock if the lock were still held.
    std::shared_ptr<Texture> record;
    ComPtr<ID3D11Texture2D> old;
    std::unique_lock lock(mutex_);
    auto it = textures_.find(id);
    if (it == textures_.end()) missing_key();
    // Null when the last owner has gone but remove has not yet erased the entry; the resource is
    // then swapped without a description.
    record = it->second.texture.lock();
    // A resource the record cannot describe is refused before anything changes.
    if (record) describe_texture(*record, resource.get());
    old = std::exchange(it->second.resource, std::move(resource));
    lock.unlock();
    return true;
}

void TextureManager::release_resource(std::uint32_t id) {
    ComPtr<ID3D11Texture2D> old;  // released after the lock
    std::unique_lock lock(mutex_);
    auto it = textures_.find(id);
    if (it == textures_.end()) missing_key();
    // The entry and its record stay, so resource(id) returns a null pointer until replace_resource
    // supplies a new texture.
    old = std::exchange(it->second.resource, {});
    lock.unlock();
    device_logger()->debug("Texture {} Resource Released", id);
}

ComPtr<ID3D11Texture2D> TextureManager::resource(std::uint32_t id) const {
    std::shared_lock lock(mutex_);
    auto it = textures_.find(id);
    if (it == textures_.end()) missing_key();
    // The copy holds its own reference, so the texture survives a release or replacement by
    // another thread.
    return it->second.resource;
}

std::shared_ptr<Texture> TextureManager::record(std::uint32_t id) const {
    std::shared_lock lock(mutex_);
    auto it = textures_.find(id);
    if (it == textures_.end()) missing_key();
    // May be null for an entry that still waits for its removal, so callers have to test it.
    return it->second.texture.lock();
}

ImageView TextureManager::view(const Texture& texture, std::uint32_t level) const {
    // replace_resource rewrites the views under the exclusive lock, so the check and the copy both
    // happen under the shared one.
    std::shared_lock lock(mutex_);
    if (level >= texture.views.size()) throw std::out_of_range("invalid vector subscript");
    return texture.views[level];
}

bool TextureManager::contains(std::uint32_t id) const {
    std::shared_lock lock(mutex_);
    return textures_.count(id) != 0;
}

std::size_t TextureManager::size() const {
    std::shared_lock lock(mutex_);
    return textures_.size();
}

void TextureManager::remove(Texture* record) noexcept {
    const std::uint32_t id = record->id;
    // Lives outside the locked block, so the GPU reference is dropped after the lock.
    ComPtr<ID3D11Texture2D> released;
    bool erased = false;
    {
        std::unique_lock lock(mutex_);
        auto it = textures_.find(id);
        // There is no entry when creation failed before registering; the record is deleted below
        // in either case.
        if (it != textures_.end()) {
            released = std::move(it->second.resource);
            textures_.erase(it);
            erased = true;
        }
    }
    if (erased) device_logger()->debug("Texture id {}", id);
    delete record;
}

}  // namespace velmar::backend
