/*
 * Picks what a shader samples for a texture. A colour texture gets a new view on its own resource;
 * a depth or depth-stencil one is first duplicated on the GPU into a texture created for shader
 * reading, and the view is made on that duplicate. The layout of the first view decides between
 * the two paths, so a texture needs at least one view.
 */
#include "backend/shader_texture_resource.hpp"

#include "backend/device.hpp"
#include "backend/gpu_resources.hpp"
#include "backend/result_check.hpp"

#include <mutex>
#include <stdexcept>

namespace velmar::backend {

using namespace velmar::gpu;

std::pair<ComPtr<ID3D11Texture2D>, ComPtr<ID3D11ShaderResourceView>> update_texture_resource(
    DeviceDX11& device, const std::shared_ptr<Texture>& texture) {
    auto resource = device.textures.resource(texture->id);
    if (texture->views.empty()) throw std::out_of_range("invalid vector subscript");
    ID3D11Device* d3d = device.group.device.get();
    const auto layout = texture->views[0].meta.format.layout;
    if (layout != utils::pixel::Layout::Depth && layout != utils::pixel::Layout::DepthStencil)
        return {resource, create_shader_resource_view(d3d, resource.get())};

    D3D11_TEXTURE2D_DESC source{};
    resource->GetDesc(&source);
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = source.Width;
    desc.Height = source.Height;
    desc.MipLevels = source.MipLevels;
    desc.ArraySize = texture->target == texture::target_type::cube_map ? 6 : 1;
    desc.Format = layout == utils::pixel::Layout::Depth ? DXGI_FORMAT_R16_UNORM : DXGI_FORMAT_R24_UNORM_X8_TYPELESS;
    desc.SampleDesc = {1, 0};
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    if (desc.ArraySize == 6) desc.MiscFlags = D3D11_RESOURCE_MISC_TEXTURECUBE;
    // CopyResource needs equal dimensions, mip counts and array sizes. The array size comes from
    // the texture's target, not from the source: a cube map asks for 6 slices, so a source with 1
    // slice throws here.
    if (desc.Width != source.Width || desc.Height != source.Height || desc.MipLevels != source.MipLevels ||
        desc.ArraySize != source.ArraySize)
        throw std::runtime_error("Copy Resource Params Doesn't match");
    auto copy = create_texture_2d(d3d, desc);
    {
        // The immediate context is not thread-safe, so the copy is issued under the group's mutex.
        std::lock_guard lock(device.group.mutex);
        device.group.immediate->CopyResource(copy.get(), resource.get());
    }
    return {copy, create_shader_resource_view(d3d, copy.get())};
}

}  // namespace velmar::backend
