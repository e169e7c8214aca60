/*
 * Gives the D3D11 context calls empty bodies, so a subclass stays small and needs no GPU. Void
 * calls drop their arguments, Map and FinishCommandList report failure, and the reference count is
 * a constant. Nothing is stored between calls, so their order has no effect here.
 */
#pragma once
// A device context that does nothing: test recorders derive from it and override only the calls
// they record.
#include "platform/gpu/d3d11.hpp"

namespace velmar::backend::test {

// The public aliases are inherited, so overrides in a derived recorder can use the short type
// names as well.
class NullDeviceContext : public gpu::ID3D11DeviceContext {
public:
    using UINT = gpu::UINT;
    using INT = gpu::INT;
    using FLOAT = gpu::FLOAT;
    using BOOL = gpu::BOOL;
    using UINT8 = gpu::UINT8;
    using HRESULT = gpu::HRESULT;

    // A constant count means that references never control the lifetime. Whoever declares the
    // object owns it, on the stack for example, and must keep it alive longer than its users.
    UINT AddRef() override { return 1; }
    // Never reports zero and never deletes, so a smart pointer that lets go of the context does
    // not destroy it.
    UINT Release() override { return 1; }
    // The output pointer is left as the caller set it, so it has to be initialised before the
    // call.
    void GetDevice(gpu::ID3D11Device**) override {}
    // Bound objects are not retained, unlike in a real context. A recorder that stores these
    // pointers has to make sure that they stay valid.
    void VSSetConstantBuffers(UINT, UINT, gpu::ID3D11Buffer* const*) override {}
    void PSSetConstantBuffers(UINT, UINT, gpu::ID3D11Buffer* const*) override {}
    void GSSetConstantBuffers(UINT, UINT, gpu::ID3D11Buffer* const*) override {}
    void VSSetShaderResources(UINT, UINT, gpu::ID3D11ShaderResourceView* const*) override {}
    void PSSetShaderResources(UINT, UINT, gpu::ID3D11ShaderResourceView* const*) override {}
    void GSSetShaderResources(UINT, UINT, gpu::ID3D11ShaderResourceView* const*) override {}
    void VSSetSamplers(UINT, UINT, gpu::ID3D11SamplerState* const*) override {}
    void PSSetSamplers(UINT, UINT, gpu::ID3D11SamplerState* const*) override {}
    void GSSetSamplers(UINT, UINT, gpu::ID3D11SamplerState* const*) override {}
    void VSSetShader(gpu::ID3D11VertexShader*, gpu::ID3D11ClassInstance* const*, UINT) override {}
    void PSSetShader(gpu::ID3D11PixelShader*, gpu::ID3D11ClassInstance* const*, UINT) override {}
    void GSSetShader(gpu::ID3D11GeometryShader*, gpu::ID3D11ClassInstance* const*, UINT) override {}
    void HSSetShader(gpu::ID3D11HullShader*, gpu::ID3D11ClassInstance* const*, UINT) override {}
    void IASetInputLayout(gpu::ID3D11InputLayout*) override {}
    void IASetVertexBuffers(UINT, UINT, gpu::ID3D11Buffer* const*, const UINT*, const UINT*) override {}
    void IASetIndexBuffer(gpu::ID3D11Buffer*, gpu::DXGI_FORMAT, UINT) override {}
    void IASetPrimitiveTopology(gpu::D3D11_PRIMITIVE_TOPOLOGY) override {}
    void Draw(UINT, UINT) override {}
    void DrawIndexed(UINT, UINT, INT) override {}
    void DrawInstanced(UINT, UINT, UINT, UINT) override {}
    void DrawIndexedInstanced(UINT, UINT, UINT, INT, UINT) override {}
    HRESULT Map(gpu::ID3D11Resource*, UINT, gpu::D3D11_MAP, UINT, gpu::D3D11_MAPPED_SUBRESOURCE*) override {
        // Failing is the honest answer, because the mapped structure is not filled in. A test that
        // covers uploads must override Map and supply memory.
        return gpu::E_FAIL;
    }
    void Unmap(gpu::ID3D11Resource*, UINT) override {}
    void OMSetRenderTargets(UINT, gpu::ID3D11RenderTargetView* const*, gpu::ID3D11DepthStencilView*) override {}
    void OMSetBlendState(gpu::ID3D11BlendState*, const FLOAT[4], UINT) override {}
    void OMSetDepthStencilState(gpu::ID3D11DepthStencilState*, UINT) override {}
    void RSSetState(gpu::ID3D11RasterizerState*) override {}
    void RSSetViewports(UINT, const gpu::D3D11_VIEWPORT*) override {}
    void RSSetScissorRects(UINT, const gpu::D3D11_RECT*) override {}
    void CopySubresourceRegion(gpu::ID3D11Resource*, UINT, UINT, UINT, UINT, gpu::ID3D11Resource*, UINT,
                               const gpu::D3D11_BOX*) override {}
    void CopyResource(gpu::ID3D11Resource*, gpu::ID3D11Resource*) override {}
    void UpdateSubresource(gpu::ID3D11Resource*, UINT, const gpu::D3D11_BOX*, const void*, UINT, UINT) override {}
    void ClearRenderTargetView(gpu::ID3D11RenderTargetView*, const FLOAT[4]) override {}
    void ClearDepthStencilView(gpu::ID3D11DepthStencilView*, UINT, FLOAT, UINT8) override {}
    void ExecuteCommandList(gpu::ID3D11CommandList*, BOOL) override {}
    // No command list is made and the output pointer stays untouched, hence the failure code.
    HRESULT FinishCommandList(BOOL, gpu::ID3D11CommandList**) override { return gpu::E_FAIL; }
    void ClearState() override {}
    void Flush() override {}
    // Code that asks for the type sees a deferred context and so takes its recording path, if it
    // has one.
    gpu::D3D11_DEVICE_CONTEXT_TYPE GetType() override { return gpu::D3D11_DEVICE_CONTEXT_DEFERRED; }
};

}  // namespace velmar::backend::test
