/*
 * Chooses what a shader reads for a texture. Colour textures, and depth textures created with the
 * shader resource flag, are viewed in place; other depth textures are copied by copy_depth into a
 * texture of a readable format. The previous binding is handed down each path, so a slot whose
 * texture is unchanged keeps its view. Copies go through the device's immediate context under the
 * group mutex.
 */
#include "backend/wrappers/shader_texture_resource.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/core/backend_logger.hpp"
#include "backend/device/device.hpp"
#include "backend/core/dxgi_format.hpp"
#include "backend/core/gpu_resources.hpp"
#include "backend/core/result_check.hpp"

#include <fmt/format.h>

#include <mutex>
#include <stdexcept>

namespace velmar::backend {

using namespace velmar::gpu;

DXGI_FORMAT shader_readable_depth_format(DXGI_FORMAT depth) {
    switch (depth) {
        case DXGI_FORMAT_D32_FLOAT: return DXGI_FORMAT_R32_FLOAT;
        case DXGI_FORMAT_D32_FLOAT_S8X24_UINT: return DXGI_FORMAT_R32_FLOAT_X8X24_TYPELESS;
        case DXGI_FORMAT_D24_UNORM_S8_UINT: return DXGI_FORMAT_R24_UNORM_X8_TYPELESS;
        case DXGI_FORMAT_D16_UNORM: return DXGI_FORMAT_R16_UNORM;
        default: {
            const auto message = fmt::format("Depth Format {} has no Shader Readable Format", static_cast<int>(depth));
            backend_logger()->error("{}", message);
            throw excpt::InvalidConfigError(message);
        }
    }
}

namespace {

// SampleDesc.Quality and CPUAccessFlags are left out: copy_depth has both at zero in the
// descriptions it builds.
bool same_copy_desc(const D3D11_TEXTURE2D_DESC& a, const D3D11_TEXTURE2D_DESC& b) {
    return a.Width == b.Width && a.Height == b.Height && a.MipLevels == b.MipLevels && a.ArraySize == b.ArraySize &&
           a.Format == b.Format && a.SampleDesc.Count == b.SampleDesc.Count && a.Usage == b.Usage &&
           a.BindFlags == b.BindFlags && a.MiscFlags == b.MiscFlags;
}

}  // namespace

TextureBinding TextureResourceUpdater::update_texture_resource(const std::shared_ptr<Texture>& texture,
                                                               const TextureBinding* previous) const {
    auto resource = device_->textures.resource(texture->id);
    // The views change when the main thread reallocates the texture; this runs on recording threads.
    const auto layout = device_->textures.view(*texture, 0).meta.format.layout;
    if (layout != utils::pixel::Layout::Depth && layout != utils::pixel::Layout::DepthStencil) {
        // A binding that was a depth copy is not kept here, and a texture whose resource was
        // replaced fails the comparison; both get a new view.
        if (previous && !previous->depth_copy && previous->resource == resource) return *previous;
        return {resource, create_shader_resource_view(device_->group.device.get(), resource.get()), false};
    }
    const D3D11_TEXTURE2D_DESC desc = desc_of(resource.get());
    if (desc.BindFlags & D3D11_BIND_SHADER_RESOURCE) {
        // Made to be sampled: read where it is, as the pass that draws with it runs.
        if (previous && !previous->depth_copy && previous->resource == resource) return *previous;
        // Direct3D 11 has no shader resource view in a depth format, so the view names the
        // readable equivalent: D32_FLOAT is read as R32_FLOAT.
        const DXGI_FORMAT readable = shader_readable_depth_format(depth_typed_format(desc.Format));
        return {resource, create_shader_resource_view(device_->group.device.get(), resource.get(), readable), false};
    }
    switch (desc.Format) {
        case DXGI_FORMAT_D16_UNORM: return copy_depth16(texture, previous);
        case DXGI_FORMAT_D24_UNORM_S8_UINT: return copy_depth24(texture, previous);
        // UNKNOWN skips the format check in copy_depth; a format with no readable counterpart
        // still throws there, from shader_readable_depth_format.
        default: return copy_depth(texture, DXGI_FORMAT_UNKNOWN, previous);
    }
}

TextureBinding TextureResourceUpdater::copy_depth16(const std::shared_ptr<Texture>& texture,
                                                    const TextureBinding* previous) const {
    return copy_depth(texture, DXGI_FORMAT_D16_UNORM, previous);
}

TextureBinding TextureResourceUpdater::copy_depth24(const std::shared_ptr<Texture>& texture,
                                                    const TextureBinding* previous) const {
    return copy_depth(texture, DXGI_FORMAT_D24_UNORM_S8_UINT, previous);
}

// `source_format` UNKNOWN: whatever depth format the texture has.
TextureBinding TextureResourceUpdater::copy_depth(const std::shared_ptr<Texture>& texture, DXGI_FORMAT source_format,
                                                  const TextureBinding* previous) const {
    auto resource = device_->textures.resource(texture->id);
    D3D11_TEXTURE2D_DESC source{};
    resource->GetDesc(&source);
    if (source_format != DXGI_FORMAT_UNKNOWN && source.Format != source_format) {
        const auto message = fmt::format("Depth Texture {} Format {} is not {}", texture->id,
                                         static_cast<int>(source.Format), static_cast<int>(source_format));
        backend_logger()->error("{}", message);
        throw excpt::InvalidConfigError(message);
    }
    // CopyResource needs equal sample counts, and the copy described below has one sample.
    if (source.SampleDesc.Count > 1) {
        const auto message = fmt::format("Depth Texture {} is Multisampled: no Shader Readable Copy", texture->id);
        backend_logger()->error("{}", message);
        throw excpt::InvalidConfigError(message);
    }
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = source.Width;
    desc.Height = source.Height;
    desc.MipLevels = source.MipLevels;
    desc.ArraySize = texture->target == texture::target_type::cube_map ? 6 : 1;
    // CopyResource works between formats of the same typeless family, such as D32_FLOAT and
    // R32_FLOAT, so the depth bits arrive unconverted.
    desc.Format = shader_readable_depth_format(source.Format);
    desc.SampleDesc = {1, 0};
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    if (desc.ArraySize == 6) desc.MiscFlags = D3D11_RESOURCE_MISC_TEXTURECUBE;
    // CopyResource requires equal dimensions. Width, height and mip count were just taken from the
    // source, so the layer count decides: a 2D array of 4 layers compares 1 with 4 and throws,
    // while a cube map of 6 faces passes.
    if (desc.Width != source.Width || desc.Height != source.Height || desc.MipLevels != source.MipLevels ||
        desc.ArraySize != source.ArraySize)
        throw std::runtime_error("Copy Resource Params Doesn't match");
    ID3D11Device* d3d = device_->group.device.get();
    D3D11_TEXTURE2D_DESC kept{};
    if (previous && previous->depth_copy) previous->resource->GetDesc(&kept);
    // A 1024 by 1024 copy is refilled while the source keeps that size; once the source is 2048
    // wide the descriptions differ and a new texture is created.
    const bool reuse = previous && previous->depth_copy && same_copy_desc(kept, desc);
    auto copy = reuse ? previous->resource : create_texture_2d(d3d, desc);
    {
        // The immediate context is not thread-safe and this runs on recording threads, so the copy
        // is issued under the lock. The lock covers the context call alone, the texture creation
        // above being a device call.
        std::lock_guard lock(device_->group.mutex);
        device_->group.immediate->CopyResource(copy.get(), resource.get());
    }
    // The old view already points at the refilled texture, so it needs no rebuilding to show the
    // new depth.
    if (reuse) return *previous;
    return {copy, create_shader_resource_view(d3d, copy.get()), true};
}

}  // namespace velmar::backend
