/*
 * Creates D3D11 buffers, textures and shader views by filling a descriptor and handing it to the
 * device. The buffer kinds differ only in the descriptor they pass to create_buffer. The texture
 * kinds start from make_texture_desc, replace the usage, binding or format, and end in
 * create_texture_2d. No initial data is supplied, so the contents are undefined until the caller
 * writes them.
 */
#include "backend/core/gpu_resources.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/core/backend_logger.hpp"
#include "backend/core/device_logger.hpp"
#include "backend/core/dxgi_format.hpp"
#include "backend/core/result_check.hpp"

#include <algorithm>
#include <cmath>

namespace velmar::backend {

using namespace velmar::gpu;

namespace {

// Only S_OK is accepted here, so even another success code is logged and thrown as a failure.
ComPtr<ID3D11Buffer> create_buffer(ID3D11Device* device, const D3D11_BUFFER_DESC& desc, const char* message) {
    ComPtr<ID3D11Buffer> buffer;
    if (device->CreateBuffer(&desc, nullptr, buffer.put()) != S_OK) {
        backend_logger()->error("{}", message);
        throw excpt::ResourceAllocationError(message);
    }
    return buffer;
}

// Only usage, binding and CPU access are replaced; mip count, sample count, array size and the
// cube flag stay as make_texture_desc derived them.
ComPtr<ID3D11Texture2D> create_kind(ID3D11Device* device, const TextureDesc& desc, D3D11_USAGE usage, UINT bind,
                                    UINT cpu) {
    D3D11_TEXTURE2D_DESC d = make_texture_desc(device, desc);
    d.Usage = usage;
    d.BindFlags = bind;
    d.CPUAccessFlags = cpu;
    return create_texture_2d(device, d);
}

}  // namespace

// The size is passed on unrounded. D3D11 takes constant buffers in multiples of 16 bytes, so 20
// bytes of data must be requested as 32.
ComPtr<ID3D11Buffer> create_constant_buffer(ID3D11Device* device, std::uint32_t byte_width) {
    return create_buffer(device, {byte_width, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0},
                         "Cannot Create Constant Buffer");
}

// The stride only fills the descriptor's structure stride; the stride a draw uses is given when
// the buffer is bound.
ComPtr<ID3D11Buffer> create_vertex_buffer(ID3D11Device* device, std::uint32_t byte_width, std::uint32_t stride) {
    return create_buffer(device, {byte_width, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, stride},
                         "Cannot Create Vertex Buffer");
}

ComPtr<ID3D11Buffer> create_index_buffer(ID3D11Device* device, std::uint32_t byte_width, std::uint32_t stride) {
    return create_buffer(device, {byte_width, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, 0, stride},
                         "Cannot Create Index Buffer");
}

// A staging buffer cannot be bound to the pipeline: the GPU copies into it, then the CPU maps it
// for reading.
ComPtr<ID3D11Buffer> create_read_stage_buffer(ID3D11Device* device, std::uint32_t byte_width) {
    return create_buffer(device, {byte_width, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0, 0},
                         "Cannot Create Stage Buffer Read Exclusive");
}

ComPtr<ID3D11Buffer> create_write_stage_buffer(ID3D11Device* device, std::uint32_t byte_width) {
    return create_buffer(device, {byte_width, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_WRITE, 0, 0},
                         "Cannot Create Stage Buffer Write Exclusive");
}

D3D11_TEXTURE2D_DESC make_texture_desc(ID3D11Device* device, const TextureDesc& desc) {
    D3D11_TEXTURE2D_DESC d{};
    d.Width = static_cast<UINT>(desc.meta.size.width);
    d.Height = static_cast<UINT>(desc.meta.size.height);
    d.MipLevels = 1;
    if (desc.mip_maps) {
        const UINT longest = std::max(d.Width, d.Height);
        // Halving the longest side down to 1 gives floor(log2(longest)) + 1 levels: 600 gives 9 +
        // 1 = 10. The zero test keeps log2 away from 0.
        d.MipLevels = longest == 0 ? 1 : static_cast<UINT>(std::floor(std::log2(double(longest)))) + 1;
    }
    d.ArraySize = 1;
    d.Format = to_dxgi_format(desc.meta.format);
    const auto bits = static_cast<UINT>(desc.samples);
    // The samples value is an exponent: 2 means 1 << 2 = 4 samples and 6 means 64. Anything
    // outside 1 to 6, including 0, means a single sample.
    d.SampleDesc.Count = bits >= 1 && bits <= 6 ? 1u << bits : 1u;
    UINT levels = 0;
    device->CheckMultisampleQualityLevels(d.Format, d.SampleDesc.Count, &levels);
    // Starting at 0, levels keeps the quality at 0 when the query reports no support. The standard
    // pattern is requested only for a real multisample count.
    d.SampleDesc.Quality = levels >= 1 && d.SampleDesc.Count > 1 ? D3D11_STANDARD_MULTISAMPLE_PATTERN : 0;
    d.Usage = D3D11_USAGE_DEFAULT;
    // A cube map is an array of six faces, and D3D11 requires them to be square, so width and
    // height must match.
    if (desc.target == texture::target_type::cube_map) {
        d.ArraySize = 6;
        d.MiscFlags = D3D11_RESOURCE_MISC_TEXTURECUBE;
    }
    return d;
}

ComPtr<ID3D11Texture2D> create_texture_2d(ID3D11Device* device, const D3D11_TEXTURE2D_DESC& desc) {
    ComPtr<ID3D11Texture2D> texture;
    const HRESULT hr = device->CreateTexture2D(&desc, nullptr, texture.put());
    if (FAILED(hr)) {
        // The result code's text goes to the device logger and the fixed message to the back-end
        // logger, so the cause of a failure is found in the former.
        device_logger()->error("HR Error {}", hresult_message(hr));
        backend_logger()->error("Cannot Create Texture 2D");
        throw excpt::ResourceAllocationError("Cannot Create Texture 2D");
    }
    return texture;
}

ComPtr<ID3D11Texture2D> create_depth_texture_2d(ID3D11Device* device, const TextureDesc& desc) {
    return create_kind(device, desc, D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL, 0);
}

// D3D11 refuses a typed depth format together with shader binding, hence the typeless swap. Views
// on the texture must then name a typed format, such as D32_FLOAT for depth and R32_FLOAT for
// sampling over R32_TYPELESS.
ComPtr<ID3D11Texture2D> create_sampled_depth_texture_2d(ID3D11Device* device, const TextureDesc& desc) {
    D3D11_TEXTURE2D_DESC d = make_texture_desc(device, desc);
    d.Format = depth_typeless_format(d.Format);
    d.BindFlags = D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE;
    return create_texture_2d(device, d);
}

// Without the shader resource flag no shader view can be made on this texture;
// create_render_texture_2d makes the kind that can also be sampled.
ComPtr<ID3D11Texture2D> create_render_target_texture_2d(ID3D11Device* device, const TextureDesc& desc) {
    return create_kind(device, desc, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET, 0);
}

ComPtr<ID3D11Texture2D> create_render_texture_2d(ID3D11Device* device, const TextureDesc& desc) {
    return create_kind(device, desc, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE, 0);
}

ComPtr<ID3D11Texture2D> create_read_stage_texture_2d(ID3D11Device* device, const TextureDesc& desc) {
    return create_kind(device, desc, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);
}

ComPtr<ID3D11Texture2D> create_write_stage_texture_2d(ID3D11Device* device, const TextureDesc& desc) {
    return create_kind(device, desc, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_WRITE);
}

ComPtr<ID3D11ShaderResourceView> create_shader_resource_view(ID3D11Device* device, ID3D11Texture2D* texture,
                                                             DXGI_FORMAT format) {
    D3D11_TEXTURE2D_DESC t{};
    texture->GetDesc(&t);
    D3D11_SHADER_RESOURCE_VIEW_DESC v{};
    // A typeless texture needs an explicit format, because its own format is not valid for a
    // shader view.
    v.Format = format == DXGI_FORMAT_UNKNOWN ? t.Format : format;
    // The view dimension follows the texture's own cube flag, so callers need not say which kind
    // they pass. Both views start at level 0 and span the full mip count.
    if (t.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) {
        v.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBE;
        v.TextureCube = {0, t.MipLevels};
    } else {
        v.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
        v.Texture2D = {0, t.MipLevels};
    }
    ComPtr<ID3D11ShaderResourceView> view;
    // A failure here surfaces as the exceptions of throw_hresult, not as the
    // ResourceAllocationError of the creation functions above.
    check_hr(device->CreateShaderResourceView(texture, &v, view.put()));
    return view;
}

}  // namespace velmar::backend
