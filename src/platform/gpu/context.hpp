/*
 * Turns the Direct3D 11 context calls of the render code into commands that run later. Recording
 * code passes a callable to record, which picks the stream by the context's kind, so callers need
 * not know where their commands go. Map is the exception in shape, since it must hand memory back
 * to the caller at once. The stream, the staging list and the open maps are state of a deferred
 * context, gathered between its first command and FinishCommandList.
 */
#pragma once
// Immediate and deferred device contexts. Both only record: the immediate one into the GL
// thread's pending stream (under its lock), a deferred one into its own stream, which
// FinishCommandList turns into a command list.
#include "platform/gpu/device.hpp"

#include <atomic>
#include <mutex>
#include <vector>

namespace velmar::gpu {

class ContextImpl final : public ID3D11DeviceContext {
public:
    ContextImpl(DeviceImpl* device, bool deferred);
    ~ContextImpl() override;

    UINT AddRef() override;
    UINT Release() override;
    void GetDevice(ID3D11Device** device) override;

    void VSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override;
    void PSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override;
    void GSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override;
    void VSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override;
    void PSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override;
    void GSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override;
    void VSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override;
    void PSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override;
    void GSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override;
    void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const*, UINT) override;
    void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const*, UINT) override;
    void GSSetShader(ID3D11GeometryShader* shader, ID3D11ClassInstance* const*, UINT) override;
    void HSSetShader(ID3D11HullShader* shader, ID3D11ClassInstance* const*, UINT) override;
    void IASetInputLayout(ID3D11InputLayout* layout) override;
    void IASetVertexBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                            const UINT* offsets) override;
    void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset) override;
    void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) override;
    void Draw(UINT vertex_count, UINT start_vertex) override;
    void DrawIndexed(UINT index_count, UINT start_index, INT base_vertex) override;
    void DrawInstanced(UINT vertex_count, UINT instance_count, UINT start_vertex, UINT start_instance) override;
    void DrawIndexedInstanced(UINT index_count, UINT instance_count, UINT start_index, INT base_vertex,
                              UINT start_instance) override;
    // A caller writes through the returned pointer until it calls Unmap with the same resource and
    // subresource, so the two calls must be paired.
    HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT flags,
                D3D11_MAPPED_SUBRESOURCE* mapped) override;
    void Unmap(ID3D11Resource* resource, UINT subresource) override;
    void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views, ID3D11DepthStencilView* depth) override;
    void OMSetBlendState(ID3D11BlendState* state, const FLOAT factor[4], UINT sample_mask) override;
    void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencil_ref) override;
    void RSSetState(ID3D11RasterizerState* state) override;
    void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) override;
    void RSSetScissorRects(UINT count, const D3D11_RECT* rects) override;
    void CopySubresourceRegion(ID3D11Resource* dst, UINT dst_subresource, UINT x, UINT y, UINT z,
                               ID3D11Resource* src, UINT src_subresource, const D3D11_BOX* box) override;
    void CopyResource(ID3D11Resource* dst, ID3D11Resource* src) override;
    // The command runs after this returns, when the caller may already have reused the memory at
    // data, so the bytes are copied first. Use update_held where shared ownership can keep them
    // alive instead.
    void UpdateSubresource(ID3D11Resource* dst, UINT subresource, const D3D11_BOX* box, const void* data,
                           UINT row_pitch, UINT depth_pitch) override;
    void ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4]) override;
    void ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, FLOAT depth, UINT8 stencil) override;
    void ExecuteCommandList(ID3D11CommandList* list, BOOL restore_state) override;
    // Only a deferred context fills stream_, so an immediate one has no recorded stream of its own
    // to turn into a list.
    HRESULT FinishCommandList(BOOL restore_state, ID3D11CommandList** list) override;
    void ClearState() override;
    void Flush() override;
    // UpdateSubresource that keeps `owner` (the bytes' storage) instead of copying the bytes.
    void update_held(ID3D11Resource* dst, UINT subresource, const D3D11_BOX* box, const void* data, UINT row_pitch,
                     UINT depth_pitch, std::shared_ptr<const void> owner);
    D3D11_DEVICE_CONTEXT_TYPE GetType() override {
        return deferred_ ? D3D11_DEVICE_CONTEXT_DEFERRED : D3D11_DEVICE_CONTEXT_IMMEDIATE;
    }

private:
    // The callable takes a stream and a 64-bit batch number. Both branches are compiled, so one
    // callable must suit both calls. On the immediate path it runs under the GL thread's lock, so
    // keep slow work out of it.
    template <class F>
    void record(F&& fill) {
        // A deferred context passes 0 as the batch, so a callable must not take that number for a
        // submitted batch.
        if (deferred_)
            fill(stream_, std::uint64_t{0});
        else
            device_->gl().record(fill);
    }
    // The limit is a parameter because slot counts differ by kind: Direct3D 11 gives a stage 14
    // constant buffer, 128 resource and 16 sampler slots. C++ does not implicitly convert an array
    // of derived interface pointers to this array type.
    void set_slots(Op op, Stage stage, UINT start, UINT count, IUnknown* const* objects, UINT limit);
    template <class Iface>
    void set_shader(Stage stage, Iface* shader);
    // A plain draw is an instanced one with a single instance: Draw(36, 0) asks for the same as
    // DrawInstanced(36, 1, 0, 0).
    void draw(const CmdDraw& draw);
    void note_staging(Stream& s, std::uint64_t batch, ResourceBase* r);

    // A raw pointer holds no reference by itself, yet each immediate command goes through it, so
    // the device must still be alive whenever one is recorded.
    DeviceImpl* device_;
    bool deferred_;
    // Starts at 1, the creator's own reference. Being atomic protects only the count: the members
    // below have no lock here, so a deferred context must record from one thread at a time.
    std::atomic<UINT> refs_{1};
    Stream stream_;                          // deferred only
    std::vector<ResourceBase*> staging_;     // deferred only: staging resources its copies touch
    // Unmap receives no data pointer, so resource and subresource together identify an open map.
    struct Mapping {
        ResourceBase* resource;
        UINT subresource;
        void* data;
    };
    std::vector<Mapping> mappings_;  // deferred only: open WRITE_DISCARD maps
};

}  // namespace velmar::gpu
