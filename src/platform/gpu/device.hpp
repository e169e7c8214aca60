#pragma once
// The device: creates every object, owns the GL thread and the immediate context.
#include "platform/gpu/gl_thread.hpp"
#include "platform/gpu/objects.hpp"
#include "platform/gpu/shader_translator.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace velmar::gpu {

class ContextImpl;

// Two counts: users' references, and the references of the objects made by the device. When
// the users' count reaches zero the immediate context lets go of what it has bound; the device
// itself goes with the last reference of either kind.
class DeviceImpl final : public ID3D11Device {
public:
    DeviceImpl(std::unique_ptr<GlThread> gl, D3D_FEATURE_LEVEL level);
    ~DeviceImpl() override;

    UINT AddRef() override;
    UINT Release() override;
    void hold() { internal_.fetch_add(1, std::memory_order_relaxed); }
    void drop();

    HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                         ID3D11Buffer** buffer) override;
    HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                            ID3D11Texture2D** texture) override;
    HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                     ID3D11ShaderResourceView** view) override;
    HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                   ID3D11RenderTargetView** view) override;
    HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                   ID3D11DepthStencilView** view) override;
    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* vertex_code,
                              SIZE_T length, ID3D11InputLayout** layout) override;
    HRESULT CreateVertexShader(const void* code, SIZE_T length, ID3D11ClassLinkage* linkage,
                               ID3D11VertexShader** shader) override;
    HRESULT CreateGeometryShader(const void* code, SIZE_T length, ID3D11ClassLinkage* linkage,
                                 ID3D11GeometryShader** shader) override;
    HRESULT CreatePixelShader(const void* code, SIZE_T length, ID3D11ClassLinkage* linkage,
                              ID3D11PixelShader** shader) override;
    HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) override;
    HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state) override;
    HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) override;
    HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) override;
    HRESULT CreateDeferredContext(UINT flags, ID3D11DeviceContext** context) override;
    HRESULT CheckMultisampleQualityLevels(DXGI_FORMAT format, UINT sample_count, UINT* levels) override;
    HRESULT GetDeviceRemovedReason() override { return S_OK; }
    void GetImmediateContext(ID3D11DeviceContext** context) override;
    D3D_FEATURE_LEVEL GetFeatureLevel() override { return level_; }

    GlThread& gl() { return *gl_; }

private:
    template <class Iface>
    HRESULT create_shader(const void* code, SIZE_T length, Stage stage, Iface** out);
    std::shared_ptr<const Translation> translation(const void* code, SIZE_T length, Stage stage);

    std::atomic<UINT> public_{1};
    std::atomic<UINT> internal_{1};  // one held for as long as users hold the device
    std::unique_ptr<GlThread> gl_;
    D3D_FEATURE_LEVEL level_;
    // Translations by stage and container bytes: the same program is often created several
    // times (one vertex program behind many materials), and translating it is the slow part.
    std::mutex translations_mutex_;
    std::unordered_map<std::string, std::shared_ptr<const Translation>> translations_;
    ContextImpl* immediate_ = nullptr;  // owned: released with the device
};

DeviceImpl* to_impl(ID3D11Device* device);

}  // namespace velmar::gpu
