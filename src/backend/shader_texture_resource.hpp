#pragma once
// The GPU texture and view through which a shader samples a texture: a colour texture's own, or
// a shader-readable copy of a depth texture.
#include "backend/texture_types.hpp"
#include "platform/gpu/d3d11.hpp"

#include <memory>
#include <utility>

namespace velmar::backend {

class DeviceDX11;

// Throws std::out_of_range "invalid map<K, T> key" for an unregistered id and "invalid vector
// subscript" for a texture without views. A depth texture is copied at once (under the device
// mutex) into a shader-readable twin: R32_FLOAT for D32_FLOAT, R32_FLOAT_X8X24_TYPELESS for
// D32_FLOAT_S8X24_UINT, R24_UNORM_X8_TYPELESS for D24_UNORM_S8_UINT, R16_UNORM for D16_UNORM;
// a multisampled depth texture is refused with excpt::InvalidConfigError (logged on "backend").
// The shader-readable format of a depth format's copy; excpt::InvalidConfigError for others.
gpu::DXGI_FORMAT shader_readable_depth_format(gpu::DXGI_FORMAT depth);

std::pair<gpu::ComPtr<gpu::ID3D11Texture2D>, gpu::ComPtr<gpu::ID3D11ShaderResourceView>> update_texture_resource(
    DeviceDX11& device, const std::shared_ptr<Texture>& texture);

// What a descriptor slot samples: a texture's own resource or a depth copy made for the slot.
struct TextureBinding {
    gpu::ComPtr<gpu::ID3D11Texture2D> resource;
    gpu::ComPtr<gpu::ID3D11ShaderResourceView> view;
    bool depth_copy = false;
};

// As update_texture_resource, but reuses the slot's `previous` binding where it can: the same
// colour texture keeps its view, and a depth copy of the same description is refreshed in place.
// Depth textures are bound every frame, and a fresh copy each time costs a large allocation.
TextureBinding bind_texture_resource(DeviceDX11& device, const std::shared_ptr<Texture>& texture,
                                     const TextureBinding* previous);

}  // namespace velmar::backend
