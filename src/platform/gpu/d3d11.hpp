#pragma once
// The GPU device layer: devices, resources, views, states, shaders, contexts, command lists,
// adapters and swap chains, with the names and values the render code uses. Everything runs on
// OpenGL 4.5 behind one GL thread; render code may say `using namespace velmar::gpu;`.
#include "platform/gpu/d3d11_types.hpp"

#include <memory>
#include <string>
#include <vector>

namespace velmar::gpu {

class ID3D11Device;
class ID3D11ClassLinkage;
class ID3D11ClassInstance;

class ID3D11DeviceChild : public IUnknown {
public:
    virtual void GetDevice(ID3D11Device** device) = 0;
};

class ID3D11Resource : public ID3D11DeviceChild {
public:
    virtual void GetType(D3D11_RESOURCE_DIMENSION* dimension) = 0;
};

class ID3D11Buffer : public ID3D11Resource {
public:
    virtual void GetDesc(D3D11_BUFFER_DESC* desc) = 0;
};

class ID3D11Texture2D : public ID3D11Resource {
public:
    virtual void GetDesc(D3D11_TEXTURE2D_DESC* desc) = 0;
};

class ID3D11View : public ID3D11DeviceChild {
public:
    virtual void GetResource(ID3D11Resource** resource) = 0;
};

class ID3D11ShaderResourceView : public ID3D11View {
public:
    virtual void GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* desc) = 0;
};

class ID3D11RenderTargetView : public ID3D11View {
public:
    virtual void GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* desc) = 0;
};

class ID3D11DepthStencilView : public ID3D11View {
public:
    virtual void GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* desc) = 0;
};

class ID3D11SamplerState : public ID3D11DeviceChild {
public:
    virtual void GetDesc(D3D11_SAMPLER_DESC* desc) = 0;
};

class ID3D11RasterizerState : public ID3D11DeviceChild {
public:
    virtual void GetDesc(D3D11_RASTERIZER_DESC* desc) = 0;
};

class ID3D11DepthStencilState : public ID3D11DeviceChild {
public:
    virtual void GetDesc(D3D11_DEPTH_STENCIL_DESC* desc) = 0;
};

class ID3D11BlendState : public ID3D11DeviceChild {
public:
    virtual void GetDesc(D3D11_BLEND_DESC* desc) = 0;
};

class ID3D11VertexShader : public ID3D11DeviceChild {};
class ID3D11PixelShader : public ID3D11DeviceChild {};
class ID3D11GeometryShader : public ID3D11DeviceChild {};
class ID3D11HullShader : public ID3D11DeviceChild {};
class ID3D11InputLayout : public ID3D11DeviceChild {};

class ID3D11CommandList : public ID3D11DeviceChild {
public:
    virtual UINT GetContextFlags() = 0;
};

enum D3D11_DEVICE_CONTEXT_TYPE : UINT {
    D3D11_DEVICE_CONTEXT_IMMEDIATE = 0,
    D3D11_DEVICE_CONTEXT_DEFERRED = 1,
};

class ID3D11DeviceContext : public ID3D11DeviceChild {
public:
    virtual void VSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) = 0;
    virtual void PSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) = 0;
    virtual void GSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) = 0;
    virtual void VSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) = 0;
    virtual void PSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) = 0;
    virtual void GSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) = 0;
    virtual void VSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) = 0;
    virtual void PSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) = 0;
    virtual void GSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) = 0;
    virtual void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const* instances, UINT count) = 0;
    virtual void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const* instances, UINT count) = 0;
    virtual void GSSetShader(ID3D11GeometryShader* shader, ID3D11ClassInstance* const* instances, UINT count) = 0;
    // There is no hull-shader creation: only a null shader can be set.
    virtual void HSSetShader(ID3D11HullShader* shader, ID3D11ClassInstance* const* instances, UINT count) = 0;

    virtual void IASetInputLayout(ID3D11InputLayout* layout) = 0;
    virtual void IASetVertexBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                                    const UINT* offsets) = 0;
    virtual void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset) = 0;
    virtual void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) = 0;

    virtual void Draw(UINT vertex_count, UINT start_vertex) = 0;
    virtual void DrawIndexed(UINT index_count, UINT start_index, INT base_vertex) = 0;
    virtual void DrawInstanced(UINT vertex_count, UINT instance_count, UINT start_vertex, UINT start_instance) = 0;
    virtual void DrawIndexedInstanced(UINT index_count, UINT instance_count, UINT start_index, INT base_vertex,
                                      UINT start_instance) = 0;

    virtual HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT flags,
                        D3D11_MAPPED_SUBRESOURCE* mapped) = 0;
    virtual void Unmap(ID3D11Resource* resource, UINT subresource) = 0;

    virtual void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views, ID3D11DepthStencilView* depth) = 0;
    virtual void OMSetBlendState(ID3D11BlendState* state, const FLOAT factor[4], UINT sample_mask) = 0;
    virtual void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencil_ref) = 0;

    virtual void RSSetState(ID3D11RasterizerState* state) = 0;
    virtual void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) = 0;
    virtual void RSSetScissorRects(UINT count, const D3D11_RECT* rects) = 0;

    virtual void CopySubresourceRegion(ID3D11Resource* dst, UINT dst_subresource, UINT x, UINT y, UINT z,
                                       ID3D11Resource* src, UINT src_subresource, const D3D11_BOX* box) = 0;
    virtual void CopyResource(ID3D11Resource* dst, ID3D11Resource* src) = 0;
    virtual void UpdateSubresource(ID3D11Resource* dst, UINT subresource, const D3D11_BOX* box, const void* data,
                                   UINT row_pitch, UINT depth_pitch) = 0;

    virtual void ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4]) = 0;
    virtual void ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, FLOAT depth, UINT8 stencil) = 0;

    virtual void ExecuteCommandList(ID3D11CommandList* list, BOOL restore_state) = 0;
    virtual HRESULT FinishCommandList(BOOL restore_state, ID3D11CommandList** list) = 0;

    virtual void ClearState() = 0;
    virtual void Flush() = 0;
    virtual D3D11_DEVICE_CONTEXT_TYPE GetType() = 0;
};

class ID3D11Device : public IUnknown {
public:
    virtual HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                                 ID3D11Buffer** buffer) = 0;
    virtual HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                                    ID3D11Texture2D** texture) = 0;
    virtual HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                             ID3D11ShaderResourceView** view) = 0;
    virtual HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                           ID3D11RenderTargetView** view) = 0;
    virtual HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                           ID3D11DepthStencilView** view) = 0;
    virtual HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* vertex_code,
                                      SIZE_T length, ID3D11InputLayout** layout) = 0;
    virtual HRESULT CreateVertexShader(const void* code, SIZE_T length, ID3D11ClassLinkage* linkage,
                                       ID3D11VertexShader** shader) = 0;
    virtual HRESULT CreateGeometryShader(const void* code, SIZE_T length, ID3D11ClassLinkage* linkage,
                                         ID3D11GeometryShader** shader) = 0;
    virtual HRESULT CreatePixelShader(const void* code, SIZE_T length, ID3D11ClassLinkage* linkage,
                                      ID3D11PixelShader** shader) = 0;
    virtual HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) = 0;
    virtual HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state) = 0;
    virtual HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) = 0;
    virtual HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) = 0;
    virtual HRESULT CreateDeferredContext(UINT flags, ID3D11DeviceContext** context) = 0;
    virtual HRESULT CheckMultisampleQualityLevels(DXGI_FORMAT format, UINT sample_count, UINT* levels) = 0;
    virtual HRESULT GetDeviceRemovedReason() = 0;
    virtual void GetImmediateContext(ID3D11DeviceContext** context) = 0;
    virtual D3D_FEATURE_LEVEL GetFeatureLevel() = 0;
};

class IDXGIAdapter : public IUnknown {
public:
    virtual HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) = 0;
};

class IDXGISwapChain : public IUnknown {
public:
    // Present blocks while the frame presented before it is still queued (the frame latency of
    // one). WaitForLastPresent does that wait on its own, so a caller can do it before taking a
    // lock that Present needs and hold the lock only to queue the frame.
    virtual HRESULT Present(UINT sync_interval, UINT flags) = 0;
    // Shows `source` (a 2D colour texture of the buffers' format family) in place of buffer 0:
    // the one blit that a copy into the back buffer and a Present would make, without the copy.
    // A source of another size is stretched linearly.
    virtual HRESULT PresentTexture(ID3D11Texture2D* source, UINT sync_interval, UINT flags) = 0;
    virtual HRESULT WaitForLastPresent() = 0;
    virtual HRESULT GetBuffer(UINT index, ID3D11Texture2D** buffer) = 0;
    virtual HRESULT ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags) = 0;
    virtual HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) = 0;
};

class IDXGIFactory : public IUnknown {
public:
    virtual HRESULT EnumAdapters(UINT index, IDXGIAdapter** adapter) = 0;
    virtual HRESULT CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swap_chain) = 0;
};

HRESULT CreateDXGIFactory(IDXGIFactory** factory);

// `adapter` null takes the first adapter of a new factory. The device runs at the first of the
// requested levels (all three when `levels` is null) that the layer reaches.
HRESULT D3D11CreateDevice(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driver, HMODULE software, UINT flags,
                          const D3D_FEATURE_LEVEL* levels, UINT level_count, UINT sdk_version,
                          ID3D11Device** device, D3D_FEATURE_LEVEL* reached, ID3D11DeviceContext** immediate);

// Test hook: factories made afterwards enumerate these descriptions instead of the GL renderer
// (an empty list enumerates none); `clear_fake_adapters` restores the real enumeration.
// Not in Direct3D: UpdateSubresource of a whole default-usage buffer from bytes that `owner`
// keeps alive; the context holds `owner` until the bytes are read instead of copying them first.
void update_buffer_held(ID3D11DeviceContext& context, ID3D11Buffer* buffer, const void* data,
                        std::shared_ptr<const void> owner);

void set_fake_adapters(std::vector<DXGI_ADAPTER_DESC> adapters);
void clear_fake_adapters();

// Test hook: devices made afterwards reach no level above `highest`, like an adapter of that
// level; `clear_feature_level_limit` restores the full range.
void set_feature_level_limit(D3D_FEATURE_LEVEL highest);
void clear_feature_level_limit();

// The adapter description text of the GL renderer, as enumeration reports it.
std::wstring gl_adapter_description();

}  // namespace velmar::gpu
