#pragma once
// The GPU texture and view through which a shader samples a texture: a colour texture's own, or
// a shader-readable copy of a depth texture.
#include "backend/core/texture_types.hpp"
#include "platform/gpu/d3d11.hpp"

#include <memory>
#include <utility>

namespace velmar::backend {

class DeviceDX11;

// The shader-readable format of a depth format's copy: R32_FLOAT for D32_FLOAT,
// R32_FLOAT_X8X24_TYPELESS for D32_FLOAT_S8X24_UINT, R24_UNORM_X8_TYPELESS for D24_UNORM_S8_UINT,
// R16_UNORM for D16_UNORM; excpt::InvalidConfigError (logged) for others.
gpu::DXGI_FORMAT shader_readable_depth_format(gpu::DXGI_FORMAT depth);

// What a descriptor slot samples: a texture's own resource or a depth copy made for the slot.
struct TextureBinding {
    gpu::ComPtr<gpu::ID3D11Texture2D> resource;
    gpu::ComPtr<gpu::ID3D11ShaderResourceView> view;
    bool depth_copy = false;
};

// Made on the stack for each texture a descriptor set binds.
class TextureResourceUpdater {
public:
    explicit TextureResourceUpdater(DeviceDX11& device) : device_(&device) {}

    // A colour texture's own resource and view; a depth target made to be sampled, its own
    // resource in its readable format; another depth texture's shader-readable copy, made at
    // once under the device mutex (copy_depth16, copy_depth24, or the same for 32-bit depth).
    // `previous`, the slot's binding, is reused where it can: the same colour texture keeps its
    // view, and a depth copy of the same description is refreshed in place (depth textures are
    // bound every frame, and a fresh copy each time costs a large allocation).
    // std::out_of_range "invalid map<K, T> key" for an unregistered id and "invalid vector
    // subscript" for a texture without views; a multisampled depth texture:
    // excpt::InvalidConfigError (logged on "backend").
    TextureBinding update_texture_resource(const std::shared_ptr<Texture>& texture,
                                           const TextureBinding* previous = nullptr) const;
    // The copy of a 16-bit depth texture (R16_UNORM) and of a 24-bit depth-stencil texture
    // (R24_UNORM_X8_TYPELESS); a texture of another format: excpt::InvalidConfigError.
    TextureBinding copy_depth16(const std::shared_ptr<Texture>& texture, const TextureBinding* previous = nullptr) const;
    TextureBinding copy_depth24(const std::shared_ptr<Texture>& texture, const TextureBinding* previous = nullptr) const;

private:
    TextureBinding copy_depth(const std::shared_ptr<Texture>& texture, gpu::DXGI_FORMAT source_format,
                              const TextureBinding* previous) const;

    DeviceDX11* device_;
};

}  // namespace velmar::backend
