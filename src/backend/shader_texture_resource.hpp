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
// subscript" for a texture without views.
std::pair<gpu::ComPtr<gpu::ID3D11Texture2D>, gpu::ComPtr<gpu::ID3D11ShaderResourceView>> update_texture_resource(
    DeviceDX11& device, const std::shared_ptr<Texture>& texture);

}  // namespace velmar::backend
