#pragma once
// The fixed kinds of GPU buffers, textures and views the back end creates; every function
// returns a valid object or throws.
#include "backend/core/texture_types.hpp"
#include "platform/gpu/d3d11.hpp"

#include <cstdint>

namespace velmar::backend {

inline gpu::UINT byte_width_of(gpu::ID3D11Buffer* buffer) {
    gpu::D3D11_BUFFER_DESC desc{};
    buffer->GetDesc(&desc);
    return desc.ByteWidth;
}

inline gpu::D3D11_TEXTURE2D_DESC desc_of(gpu::ID3D11Texture2D* texture) {
    gpu::D3D11_TEXTURE2D_DESC desc{};
    texture->GetDesc(&desc);
    return desc;
}

// Buffers: excpt::ResourceAllocationError with a fixed message when creation fails.
gpu::ComPtr<gpu::ID3D11Buffer> create_constant_buffer(gpu::ID3D11Device* device, std::uint32_t byte_width);
gpu::ComPtr<gpu::ID3D11Buffer> create_vertex_buffer(gpu::ID3D11Device* device, std::uint32_t byte_width,
                                                    std::uint32_t stride);
gpu::ComPtr<gpu::ID3D11Buffer> create_index_buffer(gpu::ID3D11Device* device, std::uint32_t byte_width,
                                                   std::uint32_t stride);
gpu::ComPtr<gpu::ID3D11Buffer> create_read_stage_buffer(gpu::ID3D11Device* device, std::uint32_t byte_width);
gpu::ComPtr<gpu::ID3D11Buffer> create_write_stage_buffer(gpu::ID3D11Device* device, std::uint32_t byte_width);

// Size, mip count, format, samples and cube flag of `desc`; usage default, no binding.
gpu::D3D11_TEXTURE2D_DESC make_texture_desc(gpu::ID3D11Device* device, const TextureDesc& desc);
// excpt::ResourceAllocationError "Cannot Create Texture 2D" when creation fails.
gpu::ComPtr<gpu::ID3D11Texture2D> create_texture_2d(gpu::ID3D11Device* device, const gpu::D3D11_TEXTURE2D_DESC& desc);

gpu::ComPtr<gpu::ID3D11Texture2D> create_depth_texture_2d(gpu::ID3D11Device* device, const TextureDesc& desc);
// Depth-stencil and shader resource, in the depth format's typeless storage.
gpu::ComPtr<gpu::ID3D11Texture2D> create_sampled_depth_texture_2d(gpu::ID3D11Device* device, const TextureDesc& desc);
gpu::ComPtr<gpu::ID3D11Texture2D> create_render_target_texture_2d(gpu::ID3D11Device* device, const TextureDesc& desc);
gpu::ComPtr<gpu::ID3D11Texture2D> create_render_texture_2d(gpu::ID3D11Device* device, const TextureDesc& desc);
gpu::ComPtr<gpu::ID3D11Texture2D> create_read_stage_texture_2d(gpu::ID3D11Device* device, const TextureDesc& desc);
gpu::ComPtr<gpu::ID3D11Texture2D> create_write_stage_texture_2d(gpu::ID3D11Device* device, const TextureDesc& desc);

// All mip levels; a cube view for a cube texture.
// Every level, in the texture's own format or in `format` when one is given.
gpu::ComPtr<gpu::ID3D11ShaderResourceView> create_shader_resource_view(
    gpu::ID3D11Device* device, gpu::ID3D11Texture2D* texture, gpu::DXGI_FORMAT format = gpu::DXGI_FORMAT_UNKNOWN);

}  // namespace velmar::backend
