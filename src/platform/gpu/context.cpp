#include "platform/gpu/context.hpp"

#include <algorithm>
#include <cstring>

namespace velmar::gpu {
namespace {

DXGI_FORMAT family_of(const ResourceBase* r) {
    if (r->dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D) return DXGI_FORMAT_UNKNOWN;
    return static_cast<const TextureImpl*>(r)->storage->family;
}

}  // namespace

ContextImpl::ContextImpl(DeviceImpl* device, bool deferred) : device_(device), deferred_(deferred) {
    if (deferred_) device_->hold();
}

ContextImpl::~ContextImpl() {
    stream_.clear();
    if (deferred_) device_->drop();
}

// The immediate context is part of the device and shares its count.
UINT ContextImpl::AddRef() {
    if (!deferred_) return device_->AddRef();
    return refs_.fetch_add(1, std::memory_order_relaxed) + 1;
}

UINT ContextImpl::Release() {
    if (!deferred_) return device_->Release();
    const UINT left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

void ContextImpl::GetDevice(ID3D11Device** device) {
    device_->AddRef();
    *device = device_;
}

void ContextImpl::set_slots(Op op, Stage stage, UINT start, UINT count, IUnknown* const* objects, UINT limit) {
    if (start >= limit) return;
    count = std::min(count, limit - start);
    record([&](Stream& s, std::uint64_t) {
        auto* c = s.emit<CmdSlots>(op, sizeof(void*) * count);
        c->stage = stage;
        c->start = start;
        c->count = count;
        auto* out = reinterpret_cast<void**>(c + 1);
        for (UINT i = 0; i < count; ++i) {
            IUnknown* o = objects ? objects[i] : nullptr;
            s.keep(o);
            out[i] = nullptr;
            if (!o) continue;
            if (op == op_set_cbs)
                out[i] = static_cast<BufferImpl*>(static_cast<ID3D11Buffer*>(o));
            else if (op == op_set_srvs)
                out[i] = static_cast<SrvImpl*>(static_cast<ID3D11ShaderResourceView*>(o));
            else
                out[i] = static_cast<SamplerImpl*>(static_cast<ID3D11SamplerState*>(o));
        }
    });
}

#define VELMAR_SLOTS(NAME, OP, STAGE, TYPE, LIMIT)                                                 \
    void ContextImpl::NAME(UINT start, UINT count, TYPE* const* objects) {                        \
        set_slots(OP, STAGE, start, count, reinterpret_cast<IUnknown* const*>(objects), LIMIT); \
    }
VELMAR_SLOTS(VSSetConstantBuffers, op_set_cbs, stage_vs, ID3D11Buffer, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT)
VELMAR_SLOTS(PSSetConstantBuffers, op_set_cbs, stage_ps, ID3D11Buffer, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT)
VELMAR_SLOTS(GSSetConstantBuffers, op_set_cbs, stage_gs, ID3D11Buffer, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT)
VELMAR_SLOTS(VSSetShaderResources, op_set_srvs, stage_vs, ID3D11ShaderResourceView, D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT)
VELMAR_SLOTS(PSSetShaderResources, op_set_srvs, stage_ps, ID3D11ShaderResourceView, D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT)
VELMAR_SLOTS(GSSetShaderResources, op_set_srvs, stage_gs, ID3D11ShaderResourceView, D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT)
VELMAR_SLOTS(VSSetSamplers, op_set_samplers, stage_vs, ID3D11SamplerState, D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT)
VELMAR_SLOTS(PSSetSamplers, op_set_samplers, stage_ps, ID3D11SamplerState, D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT)
VELMAR_SLOTS(GSSetSamplers, op_set_samplers, stage_gs, ID3D11SamplerState, D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT)
#undef VELMAR_SLOTS

template <class Iface>
void ContextImpl::set_shader(Stage stage, Iface* shader) {
    auto* object = static_cast<ShaderObject<Iface>*>(shader);
    record([&](Stream& s, std::uint64_t) {
        s.keep(shader);
        auto* c = s.emit<CmdShader>(op_set_shader);
        c->stage = stage;
        c->shader = object ? &object->shader : nullptr;
        c->object = shader;
    });
}

void ContextImpl::VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const*, UINT) {
    set_shader(stage_vs, shader);
}
void ContextImpl::PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const*, UINT) {
    set_shader(stage_ps, shader);
}
void ContextImpl::GSSetShader(ID3D11GeometryShader* shader, ID3D11ClassInstance* const*, UINT) {
    set_shader(stage_gs, shader);
}
void ContextImpl::HSSetShader(ID3D11HullShader*, ID3D11ClassInstance* const*, UINT) {}

void ContextImpl::IASetInputLayout(ID3D11InputLayout* layout) {
    record([&](Stream& s, std::uint64_t) {
        s.keep(layout);
        s.emit<CmdLayout>(op_set_layout)->layout = static_cast<LayoutImpl*>(layout);
    });
}

void ContextImpl::IASetVertexBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                                     const UINT* offsets) {
    if (start >= D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT || count == 0) return;
    count = std::min(count, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT - start);
    record([&](Stream& s, std::uint64_t) {
        auto* c = s.emit<CmdVertexBuffers>(op_set_vbs, sizeof(CmdVertexBuffers::Entry) * count);
        c->start = start;
        c->count = count;
        for (UINT i = 0; i < count; ++i) {
            ID3D11Buffer* b = buffers ? buffers[i] : nullptr;
            s.keep(b);
            c->entries[i] = {static_cast<BufferImpl*>(b), strides ? strides[i] : 0, offsets ? offsets[i] : 0};
        }
    });
}

void ContextImpl::IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset) {
    record([&](Stream& s, std::uint64_t) {
        s.keep(buffer);
        auto* c = s.emit<CmdIndexBuffer>(op_set_ib);
        c->buffer = static_cast<BufferImpl*>(buffer);
        c->format = format;
        c->offset = offset;
    });
}

void ContextImpl::IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) {
    record([&](Stream& s, std::uint64_t) { s.emit<CmdTopology>(op_set_topology)->topology = topology; });
}

void ContextImpl::draw(const CmdDraw& d) {
    if (d.count == 0 || d.instances == 0) return;
    record([&](Stream& s, std::uint64_t) { *s.emit<CmdDraw>(op_draw) = d; });
}

void ContextImpl::Draw(UINT count, UINT start) { draw({false, count, 1, start, 0, 0}); }
void ContextImpl::DrawIndexed(UINT count, UINT start, INT base) { draw({true, count, 1, start, base, 0}); }
void ContextImpl::DrawInstanced(UINT count, UINT instances, UINT start, UINT start_instance) {
    draw({false, count, instances, start, 0, start_instance});
}
void ContextImpl::DrawIndexedInstanced(UINT count, UINT instances, UINT start, INT base, UINT start_instance) {
    draw({true, count, instances, start, base, start_instance});
}

void ContextImpl::OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views, ID3D11DepthStencilView* depth) {
    count = std::min(count, D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT);
    record([&](Stream& s, std::uint64_t) {
        auto* c = s.emit<CmdTargets>(op_set_targets);
        c->count = count;
        for (UINT i = 0; i < count; ++i) {
            ID3D11RenderTargetView* v = views ? views[i] : nullptr;
            s.keep(v);
            c->colours[i] = static_cast<RtvImpl*>(v);
        }
        s.keep(depth);
        c->depth = static_cast<DsvImpl*>(depth);
    });
}

void ContextImpl::OMSetBlendState(ID3D11BlendState* state, const FLOAT factor[4], UINT sample_mask) {
    record([&](Stream& s, std::uint64_t) {
        s.keep(state);
        auto* c = s.emit<CmdBlend>(op_set_blend);
        c->state = static_cast<BlendImpl*>(state);
        for (int i = 0; i < 4; ++i) c->factor[i] = factor ? factor[i] : 1.f;
        c->sample_mask = sample_mask;
    });
}

void ContextImpl::OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencil_ref) {
    record([&](Stream& s, std::uint64_t) {
        s.keep(state);
        auto* c = s.emit<CmdDepth>(op_set_depth);
        c->state = static_cast<DepthStateImpl*>(state);
        c->stencil_ref = stencil_ref;
    });
}

void ContextImpl::RSSetState(ID3D11RasterizerState* state) {
    record([&](Stream& s, std::uint64_t) {
        s.keep(state);
        s.emit<CmdRaster>(op_set_raster)->state = static_cast<RasterizerImpl*>(state);
    });
}

void ContextImpl::RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) {
    count = std::min(count, D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE);
    record([&](Stream& s, std::uint64_t) {
        auto* c = s.emit<CmdViewports>(op_set_viewports);
        c->count = viewports ? count : 0;
        if (viewports) std::copy_n(viewports, count, c->viewports);
    });
}

void ContextImpl::RSSetScissorRects(UINT count, const D3D11_RECT* rects) {
    count = std::min(count, D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE);
    record([&](Stream& s, std::uint64_t) {
        auto* c = s.emit<CmdScissors>(op_set_scissors);
        c->count = rects ? count : 0;
        if (rects) std::copy_n(rects, count, c->rects);
    });
}

void ContextImpl::note_staging(Stream& s, std::uint64_t batch, ResourceBase* r) {
    if (!r->cpu) return;
    (void)s;
    if (deferred_) {
        staging_.push_back(r);
        return;
    }
    r->gpu_batch.store(batch, std::memory_order_release);
}

void ContextImpl::CopyResource(ID3D11Resource* dst_resource, ID3D11Resource* src_resource) {
    ResourceBase* dst = resource_base(dst_resource);
    ResourceBase* src = resource_base(src_resource);
    // Direct3D drops copies between resources that do not match.
    if (!dst || !src || dst == src || dst->dimension != src->dimension || dst->usage == D3D11_USAGE_IMMUTABLE)
        return;
    if (dst->dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
        if (static_cast<BufferImpl*>(dst)->desc.ByteWidth != static_cast<BufferImpl*>(src)->desc.ByteWidth) return;
    } else {
        const auto& a = static_cast<TextureImpl*>(dst)->desc;
        const auto& b = static_cast<TextureImpl*>(src)->desc;
        if (a.Width != b.Width || a.Height != b.Height || a.MipLevels != b.MipLevels || a.ArraySize != b.ArraySize ||
            a.SampleDesc.Count != b.SampleDesc.Count || family_of(dst) != family_of(src))
            return;
    }
    record([&](Stream& s, std::uint64_t batch) {
        s.keep(dst->object());
        s.keep(src->object());
        auto* c = s.emit<CmdCopy>(op_copy);
        c->dst = dst;
        c->src = src;
        note_staging(s, batch, dst);
        note_staging(s, batch, src);
    });
}

void ContextImpl::CopySubresourceRegion(ID3D11Resource* dst_resource, UINT dst_sub, UINT x, UINT y, UINT z,
                                        ID3D11Resource* src_resource, UINT src_sub, const D3D11_BOX* box) {
    ResourceBase* dst = resource_base(dst_resource);
    ResourceBase* src = resource_base(src_resource);
    if (!dst || !src || dst->dimension != src->dimension || dst->usage == D3D11_USAGE_IMMUTABLE) return;
    if (box && (box->right <= box->left || box->bottom <= box->top || box->back <= box->front)) return;
    if (dst->dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
        const UINT src_width = static_cast<BufferImpl*>(src)->desc.ByteWidth;
        const UINT from = box ? box->left : 0, to = box ? box->right : src_width;
        if (to > src_width || x + (to - from) > static_cast<BufferImpl*>(dst)->desc.ByteWidth) return;
    } else {
        auto* d = static_cast<TextureImpl*>(dst);
        auto* t = static_cast<TextureImpl*>(src);
        if (dst_sub >= d->subresources() || src_sub >= t->subresources() || family_of(dst) != family_of(src)) return;
        const UINT sl = src_sub % t->desc.MipLevels, dl = dst_sub % d->desc.MipLevels;
        const UINT w = box ? box->right - box->left : t->level_width(sl);
        const UINT h = box ? box->bottom - box->top : t->level_height(sl);
        if ((box && (box->right > t->level_width(sl) || box->bottom > t->level_height(sl))) ||
            x + w > d->level_width(dl) || y + h > d->level_height(dl))
            return;
        // Depth and multisampled resources copy only whole subresources.
        if ((t->storage->depth || t->desc.SampleDesc.Count > 1) &&
            (box || x || y || w != d->level_width(dl) || h != d->level_height(dl)))
            return;
    }
    record([&](Stream& s, std::uint64_t batch) {
        s.keep(dst->object());
        s.keep(src->object());
        auto* c = s.emit<CmdCopyRegion>(op_copy_region);
        c->dst = dst;
        c->dst_subresource = dst_sub;
        c->x = x;
        c->y = y;
        c->z = z;
        c->src = src;
        c->src_subresource = src_sub;
        c->has_box = box != nullptr;
        if (box) c->box = *box;
        note_staging(s, batch, dst);
        note_staging(s, batch, src);
    });
}

void ContextImpl::UpdateSubresource(ID3D11Resource* resource, UINT sub, const D3D11_BOX* box, const void* data,
                                    UINT row_pitch, UINT depth_pitch) {
    update_held(resource, sub, box, data, row_pitch, depth_pitch, nullptr);
}

void update_buffer_held(ID3D11DeviceContext& context, ID3D11Buffer* buffer, const void* data,
                        std::shared_ptr<const void> owner) {
    if (auto* ours = dynamic_cast<ContextImpl*>(&context))
        ours->update_held(buffer, 0, nullptr, data, 0, 0, std::move(owner));
    else
        context.UpdateSubresource(buffer, 0, nullptr, data, 0, 0);
}

void ContextImpl::update_held(ID3D11Resource* resource, UINT sub, const D3D11_BOX* box, const void* data,
                              UINT row_pitch, UINT depth_pitch, std::shared_ptr<const void> owner) {
    ResourceBase* r = resource_base(resource);
    if (!r || !data || r->usage != D3D11_USAGE_DEFAULT) return;
    std::size_t bytes = 0;
    if (r->dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
        const UINT width = static_cast<BufferImpl*>(r)->desc.ByteWidth;
        if (box && (box->right <= box->left || box->right > width)) return;
        bytes = box ? box->right - box->left : width;
    } else {
        auto* t = static_cast<TextureImpl*>(r);
        if (sub >= t->subresources() || t->desc.SampleDesc.Count > 1 ||
            (t->desc.BindFlags & D3D11_BIND_DEPTH_STENCIL))
            return;
        const UINT level = sub % t->desc.MipLevels;
        const UINT w = box ? box->right - box->left : t->level_width(level);
        const UINT h = box ? box->bottom - box->top : t->level_height(level);
        if (box && (box->right <= box->left || box->bottom <= box->top || box->right > t->level_width(level) ||
                    box->bottom > t->level_height(level)))
            return;
        if (row_pitch < w * t->storage->bytes) return;
        bytes = std::size_t{row_pitch} * (h - 1) + std::size_t{w} * t->storage->bytes;
    }
    // The bytes are taken now, or their owner: the caller may reuse its memory as soon as this returns.
    record([&](Stream& s, std::uint64_t) {
        const void* copy = data;
        if (owner)
            s.hold(std::move(owner));
        else
            copy = s.copy(data, bytes);
        s.keep(r->object());
        auto* c = s.emit<CmdUpdate>(op_update);
        c->resource = r;
        c->subresource = sub;
        c->has_box = box != nullptr;
        if (box) c->box = *box;
        c->data = copy;
        c->row_pitch = row_pitch;
        c->depth_pitch = depth_pitch;
    });
}

HRESULT ContextImpl::Map(ID3D11Resource* resource, UINT sub, D3D11_MAP type, UINT flags,
                         D3D11_MAPPED_SUBRESOURCE* mapped) {
    ResourceBase* r = resource_base(resource);
    if (!r || !mapped) return E_INVALIDARG;
    const bool buffer = r->dimension == D3D11_RESOURCE_DIMENSION_BUFFER;
    auto* t = buffer ? nullptr : static_cast<TextureImpl*>(r);
    if (t && sub >= t->subresources()) return E_INVALIDARG;
    if (r->usage != D3D11_USAGE_DYNAMIC && r->usage != D3D11_USAGE_STAGING) return E_INVALIDARG;
    if (!buffer && sub != 0 && r->usage == D3D11_USAGE_DYNAMIC) return E_INVALIDARG;
    const std::size_t bytes = buffer ? static_cast<BufferImpl*>(r)->desc.ByteWidth
                                     : std::size_t{t->row_pitch(sub)} * t->level_height(sub % t->desc.MipLevels);

    if (r->usage == D3D11_USAGE_DYNAMIC) {
        if (type != D3D11_MAP_WRITE_DISCARD && !(buffer && type == D3D11_MAP_WRITE_NO_OVERWRITE)) return E_INVALIDARG;
        void* target;
        if (deferred_) {
            if (type != D3D11_MAP_WRITE_DISCARD) return E_INVALIDARG;
            target = stream_.data(bytes);  // stays put until the command list is gone
            mappings_.push_back({r, sub, target});
        } else {
            target = r->shadow.get();
        }
        mapped->pData = target;
        mapped->RowPitch = buffer ? static_cast<UINT>(bytes) : t->row_pitch(0);
        mapped->DepthPitch = static_cast<UINT>(bytes);
        return S_OK;
    }
    if (r->usage != D3D11_USAGE_STAGING || deferred_) return E_INVALIDARG;
    const bool reads = type == D3D11_MAP_READ || type == D3D11_MAP_READ_WRITE;
    const bool writes = type == D3D11_MAP_WRITE || type == D3D11_MAP_READ_WRITE;
    if ((reads && !(r->cpu_access & D3D11_CPU_ACCESS_READ)) || (writes && !(r->cpu_access & D3D11_CPU_ACCESS_WRITE)) ||
        (!reads && !writes))
        return E_INVALIDARG;
    // Staging memory is the GL thread's until the copies that use it have run.
    GlThread& gl = device_->gl();
    const std::uint64_t batch = r->gpu_batch.load(std::memory_order_acquire);
    if (!gl.done(batch)) {
        if (flags & D3D11_MAP_FLAG_DO_NOT_WAIT) return DXGI_ERROR_WAS_STILL_DRAWING;
        gl.wait(batch);
    }
    mapped->pData = r->cpu.get() + (buffer ? 0 : t->offset(sub));
    mapped->RowPitch = buffer ? static_cast<UINT>(bytes) : t->row_pitch(sub);
    mapped->DepthPitch = static_cast<UINT>(bytes);
    return S_OK;
}

void ContextImpl::Unmap(ID3D11Resource* resource, UINT sub) {
    ResourceBase* r = resource_base(resource);
    if (!r || r->usage != D3D11_USAGE_DYNAMIC) return;
    const bool buffer = r->dimension == D3D11_RESOURCE_DIMENSION_BUFFER;
    const void* bytes_at = r->shadow.get();
    bool copy = true;
    if (deferred_) {
        auto it = std::find_if(mappings_.begin(), mappings_.end(),
                               [&](const Mapping& m) { return m.resource == r && m.subresource == sub; });
        if (it == mappings_.end()) return;
        bytes_at = it->data;
        copy = false;
        mappings_.erase(it);
    }
    auto* t = buffer ? nullptr : static_cast<TextureImpl*>(r);
    const std::size_t bytes = buffer ? static_cast<BufferImpl*>(r)->desc.ByteWidth
                                     : std::size_t{t->row_pitch(0)} * t->desc.Height;
    record([&](Stream& s, std::uint64_t) {
        const void* data = copy ? s.copy(bytes_at, bytes) : bytes_at;
        s.keep(r->object());
        auto* c = s.emit<CmdUpdate>(op_update);
        c->resource = r;
        c->subresource = sub;
        c->data = data;
        c->row_pitch = buffer ? static_cast<UINT>(bytes) : t->row_pitch(0);
    });
}

void ContextImpl::ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4]) {
    if (!view || !color) return;
    record([&](Stream& s, std::uint64_t) {
        s.keep(view);
        auto* c = s.emit<CmdClearRtv>(op_clear_rtv);
        c->view = static_cast<RtvImpl*>(view);
        std::memcpy(c->colour, color, sizeof c->colour);
    });
}

void ContextImpl::ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, FLOAT depth, UINT8 stencil) {
    if (!view) return;
    record([&](Stream& s, std::uint64_t) {
        s.keep(view);
        auto* c = s.emit<CmdClearDsv>(op_clear_dsv);
        c->view = static_cast<DsvImpl*>(view);
        c->flags = flags;
        c->depth = depth;
        c->stencil = stencil;
    });
}

void ContextImpl::ExecuteCommandList(ID3D11CommandList* list, BOOL restore_state) {
    if (!list || deferred_) return;
    auto* l = static_cast<CommandListImpl*>(list);
    record([&](Stream& s, std::uint64_t batch) {
        s.keep(list);
        auto* c = s.emit<CmdExecute>(op_execute);
        c->list = l;
        c->restore = restore_state != FALSE;
        for (ResourceBase* r : l->staging) r->gpu_batch.store(batch, std::memory_order_release);
    });
}

HRESULT ContextImpl::FinishCommandList(BOOL restore_state, ID3D11CommandList** list) {
    if (!deferred_ || !list) return DXGI_ERROR_INVALID_CALL;
    auto* l = new CommandListImpl(device_);
    l->stream.swap(stream_);
    l->staging.swap(staging_);
    mappings_.clear();
    if (restore_state) {
        // The next list starts where this one ended.
        stream_.keep(l);
        stream_.emit<CmdInherit>(op_inherit)->list = l;
    }
    *list = l;
    return S_OK;
}

void ContextImpl::ClearState() {
    record([&](Stream& s, std::uint64_t) { s.emit<CmdTask>(op_clear_state); });
}

void ContextImpl::Flush() {
    // The GL thread takes work as soon as it is idle; nothing is held back.
}

}  // namespace velmar::gpu
