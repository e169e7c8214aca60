/*
 * Checks each creation request against the Direct3D rules, builds the object on the calling
 * thread, and leaves the GL half of the work to the device's GL thread. Buffers, textures, shader
 * resource views, input layouts and samplers are queued and returned at once, since later commands
 * travel through the same queue and find them made. Shaders are the exception: their creation
 * waits for the link result. Staging resources live in CPU memory alone, and target views and the
 * blend, depth and rasterizer states queue nothing here. The device lives by two counts, one for
 * users and one for the objects it made.
 */
#include "platform/gpu/device.hpp"

#include "platform/gpu/context.hpp"
#include "platform/gpu/executor.hpp"
#include "platform/gpu/shader_translator.hpp"
#include "platform/gpu/translate_ahead.hpp"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace velmar::gpu {
namespace {

// Ends a successful creation. With a null out pointer the call only validates, as in Direct3D: the
// creation reference is given up and S_FALSE tells the caller that the arguments were good.
template <class T>
HRESULT hand_out(T* object, T** out) {
    if (!out) {
        object->Release();
        return S_FALSE;
    }
    *out = object;
    return S_OK;
}

// Formats that name depth outright. A depth-stencil view must use one, and a shader resource view
// may not.
bool typed_depth(DXGI_FORMAT f) {
    return f == DXGI_FORMAT_D16_UNORM || f == DXGI_FORMAT_D24_UNORM_S8_UINT || f == DXGI_FORMAT_D32_FLOAT ||
           f == DXGI_FORMAT_D32_FLOAT_S8X24_UINT;
}

// Typeless formats fix only the bit layout, so a texture may have one but a view has to name a
// typed member of the same group.
bool typeless(DXGI_FORMAT f) {
    switch (f) {
    case DXGI_FORMAT_R32G32B32A32_TYPELESS: case DXGI_FORMAT_R32G32B32_TYPELESS:
    case DXGI_FORMAT_R16G16B16A16_TYPELESS: case DXGI_FORMAT_R32G32_TYPELESS: case DXGI_FORMAT_R32G8X24_TYPELESS:
    case DXGI_FORMAT_R8G8B8A8_TYPELESS: case DXGI_FORMAT_R16G16_TYPELESS: case DXGI_FORMAT_R32_TYPELESS:
    case DXGI_FORMAT_R24G8_TYPELESS: case DXGI_FORMAT_R8G8_TYPELESS: case DXGI_FORMAT_R16_TYPELESS:
    case DXGI_FORMAT_R8_TYPELESS: case DXGI_FORMAT_B8G8R8A8_TYPELESS:
        return true;
    default:
        return false;
    }
}

// The typeless group a format belongs to; views and copies must stay inside one.
DXGI_FORMAT family(DXGI_FORMAT f) {
    // A typeless format is its own group, so a typeless texture and a typed view of it compare
    // equal through this function.
    if (typeless(f)) return f;
    const FormatInfo* i = format_info(f);
    return i ? i->family : DXGI_FORMAT_UNKNOWN;
}

// Typeless groups that hold a depth format.
bool depth_family(DXGI_FORMAT fam) {
    return fam == DXGI_FORMAT_R32G8X24_TYPELESS || fam == DXGI_FORMAT_R32_TYPELESS ||
           fam == DXGI_FORMAT_R24G8_TYPELESS || fam == DXGI_FORMAT_R16_TYPELESS;
}

// Counts the halvings of the larger side down to 1, rounding down. For 5x3 the sides run 5, 2, 1,
// which gives 3 levels; 1024x512 gives 11.
UINT full_chain(UINT w, UINT h) {
    UINT levels = 1;
    for (UINT m = std::max(w, h); m > 1; m >>= 1) ++levels;
    return levels;
}

// Null for any resource that is not a 2D texture, which the view creators turn into E_INVALIDARG.
// The dimension is checked before the downcast because the cast itself checks nothing.
TextureImpl* texture_of(ID3D11Resource* r) {
    ResourceBase* b = resource_base(r);
    return b && b->dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D ? static_cast<TextureImpl*>(b) : nullptr;
}

}  // namespace

// An unchecked downcast: the pointer must come from a device made here.
DeviceImpl* to_impl(ID3D11Device* device) { return static_cast<DeviceImpl*>(device); }

// These two reach the internal count, not the users' one, so an object can keep the device alive
// without delaying the unbinding that happens when the last user lets go.
void hold_device(DeviceImpl* device) { device->hold(); }
void drop_device(DeviceImpl* device) { device->drop(); }

// The users together own one internal reference. If the users' count climbs from zero again while
// objects still keep the device alive, that reference is taken anew, so that the next fall to zero
// has one to give back.
UINT DeviceImpl::AddRef() {
    const UINT before = public_.fetch_add(1, std::memory_order_relaxed);
    if (before == 0) hold();
    return before + 1;
}

UINT DeviceImpl::Release() {
    const UINT left = public_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    // Runs on each fall to zero. Finishing the queue is skipped on the GL thread, which would
    // otherwise wait for itself.
    if (left == 0) {
        // As Direct3D does on the last release: unbind everything, so that bound objects can go.
        gl_->record([](Stream& s, std::uint64_t) { s.emit<CmdTask>(op_clear_state); });
        // Let what the clear lets go end there first, so the device itself ends on this thread
        // (joining its GL thread) rather than on the GL thread racing the caller's exit.
        if (!gl_->on_gl_thread()) gl_->finish();
        // May delete the device, so nothing after it may touch a member; the return value is a
        // local for that reason.
        drop();
    }
    return left;
}

// The acquire-release order makes what other threads wrote before their own drop visible to the
// thread that runs the destructor.
void DeviceImpl::drop() {
    if (internal_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// Takes over a GL thread that the caller has already found to be working; the level is fixed for
// the device's life and limits the shader models it accepts.
DeviceImpl::DeviceImpl(std::unique_ptr<GlThread> gl, D3D_FEATURE_LEVEL level) : gl_(std::move(gl)), level_(level) {
    immediate_ = new ContextImpl(this, false);
}

DeviceImpl::~DeviceImpl() {
    // The context goes while the GL thread still runs. The thread is then stopped explicitly,
    // before the remaining members are destroyed, so its last work does not meet a half-destroyed
    // device.
    delete immediate_;
    // Every object is gone (each holds the device); what they left on the GL thread runs before
    // it stops.
    gl_.reset();
}

// Hands out the same context on each call, with a reference added that the caller must release.
void DeviceImpl::GetImmediateContext(ID3D11DeviceContext** context) {
    immediate_->AddRef();
    *context = immediate_;
}

// Unlike the resource creators, this one has no validation-only form: a null out pointer is an
// error.
HRESULT DeviceImpl::CreateDeferredContext(UINT flags, ID3D11DeviceContext** context) {
    if (flags != 0 || !context) return E_INVALIDARG;
    *context = new ContextImpl(this, true);
    return S_OK;
}

// Validates first and allocates only afterwards, so the error returns have nothing to free. The
// caller may reuse its initial data as soon as the call returns, because it is copied on both
// paths.
HRESULT DeviceImpl::CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                                 ID3D11Buffer** out) {
    if (!desc || desc->ByteWidth == 0) return E_INVALIDARG;
    const D3D11_BUFFER_DESC& d = *desc;
    // A constant buffer must be a multiple of 16 bytes and have no other binding: 64 bytes pass,
    // 24 do not.
    if ((d.BindFlags & D3D11_BIND_CONSTANT_BUFFER) &&
        (d.ByteWidth % 16 != 0 || (d.BindFlags & ~UINT{D3D11_BIND_CONSTANT_BUFFER}) != 0))
        return E_INVALIDARG;
    switch (d.Usage) {
    // A staging buffer exists for CPU access alone, so it needs some access flag and cannot be
    // bound.
    case D3D11_USAGE_STAGING:
        if (d.BindFlags != 0 || d.CPUAccessFlags == 0) return E_INVALIDARG;
        break;
    case D3D11_USAGE_DYNAMIC:
        if (d.CPUAccessFlags != D3D11_CPU_ACCESS_WRITE) return E_INVALIDARG;
        break;
    // Nothing can fill an immutable buffer later, so its contents must come with the creation.
    case D3D11_USAGE_IMMUTABLE:
        if (!initial || d.CPUAccessFlags != 0) return E_INVALIDARG;
        break;
    default:
        if (d.CPUAccessFlags != 0) return E_INVALIDARG;
        break;
    }
    if (initial && !initial->pSysMem) return E_INVALIDARG;
    auto* b = new BufferImpl(this, d);
    // No GL work is queued for staging memory. The array starts zeroed, so a buffer made without
    // initial data reads as zeros.
    if (d.Usage == D3D11_USAGE_STAGING) {
        b->cpu = std::make_unique<std::uint8_t[]>(d.ByteWidth);
        if (initial) std::memcpy(b->cpu.get(), initial->pSysMem, d.ByteWidth);
        return hand_out<ID3D11Buffer>(b, out);
    }
    // A CPU-side block of the full buffer size, made only for dynamic buffers, which the CPU may
    // write but not read.
    if (d.Usage == D3D11_USAGE_DYNAMIC) b->shadow = std::make_unique<std::uint8_t[]>(d.ByteWidth);
    struct Create {
        BufferImpl* buffer;
        const void* data;
    };
    gl_->record([&](Stream& s, std::uint64_t) {
        // The GL thread reads the data after this call may have returned, so it needs a copy that
        // lives in the stream. Null passes through and means no initial contents.
        const void* data = initial ? s.copy(initial->pSysMem, d.ByteWidth) : nullptr;
        // The task carries a bare pointer. This reference keeps the buffer alive even if the
        // caller releases it, or hand_out does, before the task has run.
        s.keep(static_cast<ID3D11Buffer*>(b));
        auto* task = s.emit<CmdTask>(op_task, sizeof(Create) + 16);
        // The function captures nothing, so everything it needs travels in the payload behind the
        // command.
        task->run = [](Executor& e, void* p) {
            auto& c = *static_cast<Create*>(p);
            e.create_buffer(*c.buffer, c.data);
        };
        const Create c{b, data};
        std::memcpy(GlThread::task_payload(task), &c, sizeof c);
    });
    return hand_out<ID3D11Buffer>(b, out);
}

// Works on a copy of the description, so that a mip count of zero is replaced by the real one
// before the texture stores it. The checks run before the allocation, and the three usages part
// ways after it.
HRESULT DeviceImpl::CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                                    ID3D11Texture2D** out) {
    if (!desc) return E_INVALIDARG;
    D3D11_TEXTURE2D_DESC d = *desc;
    if (d.Width == 0 || d.Height == 0 || d.Width > 16384 || d.Height > 16384 || d.ArraySize == 0 ||
        d.ArraySize > 2048)
        return E_INVALIDARG;
    // Zero asks for the whole chain: 256x64 gets 9 levels. A multisampled texture has a single
    // level.
    if (d.MipLevels == 0) d.MipLevels = d.SampleDesc.Count > 1 ? 1 : full_chain(d.Width, d.Height);
    if (d.MipLevels > full_chain(d.Width, d.Height)) return E_INVALIDARG;
    // The storage depends on the bind flags as well as the format; null means that the combination
    // cannot be stored.
    const FormatInfo* storage = storage_format(d.Format, d.BindFlags);
    if (!storage) return E_INVALIDARG;
    const UINT samples = d.SampleDesc.Count;
    // Keep these counts in step with CheckMultisampleQualityLevels, which tells callers what they
    // may ask for.
    if (samples != 1 && samples != 2 && samples != 4) return E_INVALIDARG;
    if (samples > 1 && (d.MipLevels != 1 || d.Usage == D3D11_USAGE_STAGING)) return E_INVALIDARG;
    // A cube is exactly six square faces; arrays of cubes are refused.
    if ((d.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) && (d.ArraySize != 6 || d.Width != d.Height))
        return E_INVALIDARG;
    const DXGI_FORMAT fam = family(d.Format);
    // Depth binding needs both depth storage and a group that contains a depth format.
    if ((d.BindFlags & D3D11_BIND_DEPTH_STENCIL) && !(storage->depth && depth_family(fam))) return E_INVALIDARG;
    if ((d.BindFlags & D3D11_BIND_RENDER_TARGET) && storage->depth) return E_INVALIDARG;
    // To be sampled as well as used for depth, a texture must be created typeless, such as
    // R32_TYPELESS, and the depth format named by its view.
    if ((d.BindFlags & D3D11_BIND_SHADER_RESOURCE) && typed_depth(d.Format)) return E_INVALIDARG;
    switch (d.Usage) {
    case D3D11_USAGE_STAGING:
        if (d.BindFlags != 0 || d.CPUAccessFlags == 0) return E_INVALIDARG;
        break;
    case D3D11_USAGE_DYNAMIC:
        // One level and one slice, so the CPU copy made below is a single image with one pitch.
        if (d.CPUAccessFlags != D3D11_CPU_ACCESS_WRITE || d.MipLevels != 1 || d.ArraySize != 1) return E_INVALIDARG;
        break;
    // Immutable textures need their data here, then share the check of the default usage that the
    // CPU has no access.
    case D3D11_USAGE_IMMUTABLE:
        if (!initial) return E_INVALIDARG;
        [[fallthrough]];
    default:
        if (d.CPUAccessFlags != 0) return E_INVALIDARG;
        break;
    }
    auto* t = new TextureImpl(this, d, storage);
    // Subresources run through all levels of a slice before the next slice. With 4 levels, index 6
    // is level 2 of slice 1, and the remainder by the level count recovers the level.
    const UINT subresources = d.MipLevels * d.ArraySize;
    if (d.Usage == D3D11_USAGE_STAGING) {
        t->cpu = std::make_unique<std::uint8_t[]>(t->staging_bytes);
        if (initial)
            for (UINT s = 0; s < subresources; ++s) {
                const UINT level = s % d.MipLevels;
                // Copied row by row because the caller's pitch and the staging pitch may differ.
                // Only the bytes of the texels are taken, so padding at the end of a source row is
                // not read.
                for (UINT r = 0; r < t->level_height(level); ++r)
                    std::memcpy(t->cpu.get() + t->offset(s) + std::size_t{r} * t->row_pitch(s),
                                static_cast<const std::uint8_t*>(initial[s].pSysMem) +
                                    std::size_t{r} * initial[s].SysMemPitch,
                                std::size_t{t->level_width(level)} * storage->bytes);
            }
        return hand_out<ID3D11Texture2D>(t, out);
    }
    // The CPU copy is tightly packed: 640x480 at 4 bytes a texel has a pitch of 2560 and takes
    // 1,228,800 bytes. The 64-bit product keeps large sizes from wrapping.
    if (d.Usage == D3D11_USAGE_DYNAMIC) {
        t->pitches.push_back(d.Width * storage->bytes);
        t->offsets.push_back(0);
        t->shadow = std::make_unique<std::uint8_t[]>(std::size_t{d.Width} * storage->bytes * d.Height);
    }
    struct Create {
        TextureImpl* texture;
        const D3D11_SUBRESOURCE_DATA* data;
    };
    gl_->record([&](Stream& s, std::uint64_t) {
        D3D11_SUBRESOURCE_DATA* copies = nullptr;
        if (initial) {
            // The array of descriptions is placed in the stream too, since the task reads it after
            // this function's locals are gone.
            copies = static_cast<D3D11_SUBRESOURCE_DATA*>(s.data(sizeof(D3D11_SUBRESOURCE_DATA) * subresources));
            for (UINT i = 0; i < subresources; ++i) {
                const UINT level = i % d.MipLevels;
                // The last row counts only its texels, as the caller's memory may end there. At
                // 100 texels of 4 bytes, a pitch of 512 and 3 rows, that is 2 * 512 + 400 = 1424
                // bytes, not 1536.
                const std::size_t bytes = std::size_t{initial[i].SysMemPitch} * (t->level_height(level) - 1) +
                                          std::size_t{t->level_width(level)} * storage->bytes;
                copies[i] = {s.copy(initial[i].pSysMem, bytes), initial[i].SysMemPitch, 0};
            }
        }
        // Holds the texture for the queued task, as CreateBuffer does for its buffer.
        s.keep(static_cast<ID3D11Texture2D*>(t));
        auto* task = s.emit<CmdTask>(op_task, sizeof(Create) + 16);
        task->run = [](Executor& e, void* p) {
            auto& c = *static_cast<Create*>(p);
            e.create_texture(*c.texture, c.data);
        };
        const Create c{t, copies};
        std::memcpy(GlThread::task_payload(task), &c, sizeof c);
    });
    return hand_out<ID3D11Texture2D>(t, out);
}

// Builds a full description when none is given, then puts it through the same checks as a caller's
// own. Only 2D textures created with the shader resource flag qualify.
HRESULT DeviceImpl::CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                             ID3D11ShaderResourceView** out) {
    TextureImpl* t = texture_of(resource);
    if (!t || !(t->desc.BindFlags & D3D11_BIND_SHADER_RESOURCE)) return E_INVALIDARG;
    D3D11_SHADER_RESOURCE_VIEW_DESC d{};
    if (desc) {
        d = *desc;
    } else {
        // A typeless texture has no format to default to, so its view must be described.
        if (typeless(t->desc.Format)) return E_INVALIDARG;
        d.Format = t->desc.Format;
        // The default view covers every level and slice, with the dimension that fits the texture:
        // cube first, because a cube also has more than one slice.
        if (t->cube) {
            d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBE;
            d.TextureCube = {0, t->desc.MipLevels};
        } else if (t->desc.ArraySize > 1) {
            d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2DARRAY;
            d.Texture2DArray = {0, t->desc.MipLevels, 0, t->desc.ArraySize};
        } else {
            d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
            d.Texture2D = {0, t->desc.MipLevels};
        }
    }
    // An unknown format stands for the texture's own. This comes before the format checks, so a
    // typeless texture is still refused when the view leaves the format open.
    if (d.Format == DXGI_FORMAT_UNKNOWN) d.Format = t->desc.Format;
    if (typeless(d.Format) || typed_depth(d.Format) || family(d.Format) != family(t->desc.Format))
        return E_INVALIDARG;
    UINT first = 0, levels = 0;
    switch (d.ViewDimension) {
    case D3D11_SRV_DIMENSION_TEXTURE2D: first = d.Texture2D.MostDetailedMip; levels = d.Texture2D.MipLevels; break;
    case D3D11_SRV_DIMENSION_TEXTURECUBE:
        if (!t->cube) return E_INVALIDARG;
        first = d.TextureCube.MostDetailedMip;
        levels = d.TextureCube.MipLevels;
        break;
    case D3D11_SRV_DIMENSION_TEXTURE2DARRAY:
        first = d.Texture2DArray.MostDetailedMip;
        levels = d.Texture2DArray.MipLevels;
        if (d.Texture2DArray.FirstArraySlice + d.Texture2DArray.ArraySize > t->desc.ArraySize) return E_INVALIDARG;
        break;
    default: return E_INVALIDARG;
    }
    // All ones asks for every level from the first one down. Otherwise the range must be non-empty
    // and end inside the chain: with 5 levels and first 2, a count of 3 fits and 4 does not.
    if (first >= t->desc.MipLevels || (levels != 0xffffffffu && (levels == 0 || first + levels > t->desc.MipLevels)))
        return E_INVALIDARG;
    auto* v = new SrvImpl(this, t, d);
    gl_->post(+[](Executor& e, SrvImpl*& view) { e.create_srv(*view); }, v);
    // The view must exist before it is first bound: it does, being created in this same queue.
    return hand_out<ID3D11ShaderResourceView>(v, out);
}

namespace {

// The mip level and array slice a render-target or depth-stencil view names: a 2D view, or a
// one-slice view into an array; false for anything else.
template <class ViewDesc, class Dimension>
bool target_view_slice(const ViewDesc& d, Dimension plain, Dimension array, const D3D11_TEXTURE2D_DESC& texture,
                       UINT& level, UINT& layer) {
    // A plain view leaves the layer as the caller set it, which is zero in both callers. The level
    // is not checked here; the callers compare it with the texture's mip count.
    if (d.ViewDimension == plain) {
        level = d.Texture2D.MipSlice;
        return true;
    }
    if (d.ViewDimension != array) return false;
    level = d.Texture2DArray.MipSlice;
    layer = d.Texture2DArray.FirstArraySlice;
    return d.Texture2DArray.ArraySize == 1 && layer < texture.ArraySize;
}

}  // namespace

// Queues no GL work: the view object just records the texture, format, level and layer. Without a
// description it names level 0 and layer 0.
HRESULT DeviceImpl::CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                           ID3D11RenderTargetView** out) {
    TextureImpl* t = texture_of(resource);
    if (!t || !(t->desc.BindFlags & D3D11_BIND_RENDER_TARGET)) return E_INVALIDARG;
    D3D11_RENDER_TARGET_VIEW_DESC d{};
    UINT level = 0, layer = 0;
    if (desc) {
        d = *desc;
        if (!target_view_slice(d, D3D11_RTV_DIMENSION_TEXTURE2D, D3D11_RTV_DIMENSION_TEXTURE2DARRAY, t->desc, level,
                               layer))
            return E_INVALIDARG;
    } else {
        if (typeless(t->desc.Format)) return E_INVALIDARG;
        d.Format = t->desc.Format;
        d.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    }
    if (d.Format == DXGI_FORMAT_UNKNOWN) d.Format = t->desc.Format;
    // The level check also covers the default view. The format must be typed and lie in the
    // texture's group, so the bits keep their layout.
    if (level >= t->desc.MipLevels || typeless(d.Format) || family(d.Format) != family(t->desc.Format))
        return E_INVALIDARG;
    return hand_out<ID3D11RenderTargetView>(new RtvImpl(this, t, d, level, layer), out);
}

// Follows the render target version, but the final format must be a typed depth format.
HRESULT DeviceImpl::CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                           ID3D11DepthStencilView** out) {
    TextureImpl* t = texture_of(resource);
    if (!t || !(t->desc.BindFlags & D3D11_BIND_DEPTH_STENCIL)) return E_INVALIDARG;
    D3D11_DEPTH_STENCIL_VIEW_DESC d{};
    UINT level = 0, layer = 0;
    if (desc) {
        d = *desc;
        if (!target_view_slice(d, D3D11_DSV_DIMENSION_TEXTURE2D, D3D11_DSV_DIMENSION_TEXTURE2DARRAY, t->desc, level,
                               layer))
            return E_INVALIDARG;
    } else {
        // The default view takes over the texture's format, so a typeless depth texture needs a
        // description that names one.
        if (!typed_depth(t->desc.Format)) return E_INVALIDARG;
        d.Format = t->desc.Format;
        d.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    }
    if (d.Format == DXGI_FORMAT_UNKNOWN) d.Format = t->desc.Format;
    if (level >= t->desc.MipLevels || !typed_depth(d.Format) || family(d.Format) != family(t->desc.Format))
        return E_INVALIDARG;
    return hand_out<ID3D11DepthStencilView>(new DsvImpl(this, t, d, level, layer), out);
}

// Matches the vertex elements to the inputs of a compiled vertex program by semantic name,
// ignoring case, and index. The offsets are settled for all elements first, because an unused
// element still takes up room in its slot.
HRESULT DeviceImpl::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* vertex_code,
                                      SIZE_T length, ID3D11InputLayout** out) {
    if ((count && !elements) || !vertex_code) return E_INVALIDARG;
    ContainerInfo info{};
    std::vector<SignatureElement> inputs;
    // Program type 1 is a vertex program, the same number create_shader expects for that stage.
    if (!read_container(vertex_code, length, &info) || info.program_type != 1 ||
        !read_input_signature(vertex_code, length, &inputs))
        return E_INVALIDARG;

    // Offsets first: D3D11_APPEND_ALIGNED_ELEMENT continues after the previous element of its slot.
    std::vector<UINT> offsets(count);
    // The next free byte of each slot. A 12-byte element at 0 followed by an appended 4-byte one
    // puts the second at 12 and leaves 16; an explicit offset moves the end as well.
    UINT slot_end[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    for (UINT i = 0; i < count; ++i) {
        const D3D11_INPUT_ELEMENT_DESC& e = elements[i];
        const FormatInfo* f = format_info(e.Format);
        if (!e.SemanticName || !f || !f->components || e.InputSlot >= D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT)
            return E_INVALIDARG;
        offsets[i] = e.AlignedByteOffset == D3D11_APPEND_ALIGNED_ELEMENT ? slot_end[e.InputSlot] : e.AlignedByteOffset;
        slot_end[e.InputSlot] = offsets[i] + f->bytes;
        // Two elements with the same semantic would make the match below ambiguous.
        for (UINT j = 0; j < i; ++j)
            if (elements[j].SemanticIndex == e.SemanticIndex && strcasecmp(elements[j].SemanticName, e.SemanticName) == 0)
                return E_INVALIDARG;
    }
    auto* layout = new LayoutImpl(this);
    // Every input the program reads must be fed; elements it does not read are ignored.
    for (const SignatureElement& in : inputs) {
        // System values, such as SV_VertexID, do not come from vertex buffers and need no element.
        if (in.sysval != 0 || strncasecmp(in.name.c_str(), "SV_", 3) == 0) continue;
        // The element count serves as the mark for not found, as no valid index reaches it.
        UINT found = count;
        for (UINT i = 0; i < count; ++i)
            if (elements[i].SemanticIndex == in.index && strcasecmp(elements[i].SemanticName, in.name.c_str()) == 0) {
                found = i;
                break;
            }
        if (found == count) {
            // The layout already exists at this point, so this error path has to release it.
            layout->Release();
            return E_INVALIDARG;
        }
        const D3D11_INPUT_ELEMENT_DESC& e = elements[found];
        const FormatInfo* f = format_info(e.Format);
        // Component types 1 and 2 are the integer ones. An attribute is passed as integer only if
        // the program's input and the buffer's format both are.
        const bool integer_input = in.component_type == 1 || in.component_type == 2;
        // The step rate is 0 for per-vertex data and at least 1 for per-instance data, so zero
        // alone tells the two apart.
        layout->attributes.push_back({in.reg, e.InputSlot, offsets[found], f,
                                      e.InputSlotClass == D3D11_INPUT_PER_INSTANCE_DATA ? std::max(1u, e.InstanceDataStepRate) : 0u,
                                      integer_input && f->integer});
    }
    gl_->post(+[](Executor& e, LayoutImpl*& l) { e.create_layout(*l); }, layout);
    return hand_out<ID3D11InputLayout>(layout, out);
}

namespace {
// When the table holds this many it is emptied whole. Translations in use survive, since their
// users share ownership.
constexpr std::size_t max_translations = 512;
}  // namespace

// Looks in the table, then among the programs translated ahead, and translates only if both fail.
// The key covers the stage and the container bytes, so equal programs share one result.
std::shared_ptr<const Translation> DeviceImpl::translation(const void* code, SIZE_T length, Stage stage) {
    std::string key = translation_key(code, length, stage);
    {
        std::lock_guard lock(translations_mutex_);
        if (const auto found = translations_.find(key); found != translations_.end()) return found->second;
    }
    // Translated outside the lock: programs of different threads translate side by side.
    auto made = take_translated_ahead(key);
    // A failed translation is stored too; create_shader reads its result field, and a repeated
    // attempt fails without the work being done again.
    if (!made) made = std::make_shared<const Translation>(translate_shader(code, length, stage));
    std::lock_guard lock(translations_mutex_);
    // Programs made on the fly must not grow the table without end.
    if (translations_.size() >= max_translations) translations_.clear();
    // Another thread may have stored the same program meanwhile. Its entry then stays and this one
    // is dropped, so both callers get the same translation.
    return translations_.try_emplace(std::move(key), std::move(made)).first->second;
}

// The common path of the three shader stages: check the container, translate or reuse a
// translation, then link on the GL thread. Each call makes its own shader object, even when the
// translation is shared.
template <class Iface>
HRESULT DeviceImpl::create_shader(const void* code, SIZE_T length, Stage stage, Iface** out) {
    ContainerInfo info{};
    if (!code || !read_container(code, length, &info)) return E_INVALIDARG;
    // The container numbers pixel programs 0, vertex programs 1 and geometry programs 2.
    const UINT expected = stage == stage_ps ? 0 : stage == stage_vs ? 1 : 2;
    if (info.program_type != expected) return E_INVALIDARG;
    // Model 4.1 becomes 41, to be compared with the highest model of the feature level: 50 for
    // 11_0, 41 for 10_1 and 40 below that.
    const UINT model = info.major * 10 + info.minor;
    const UINT allowed = level_ >= D3D_FEATURE_LEVEL_11_0 ? 50 : level_ >= D3D_FEATURE_LEVEL_10_1 ? 41 : 40;
    if (model > allowed) return E_INVALIDARG;
    // The explicit this is needed: the new local has the method's name and already hides it in its
    // own initializer.
    const std::shared_ptr<const Translation> translation = this->translation(code, length, stage);
    if (FAILED(translation->result)) return translation->result;

    auto* object = new ShaderObject<Iface>(this);
    ShaderImpl& shader = object->shader;
    shader.stage = stage;
    // Keeps its own copy of the container, as the caller may free the code after the call.
    shader.code.assign(static_cast<const std::uint8_t*>(code), static_cast<const std::uint8_t*>(code) + length);
    shader.inputs = translation->inputs;
    shader.glsl = translation->glsl;
    shader.pairs = translation->pairs;
    // The wait is what makes the linked flag readable below, since the GL thread writes it. It
    // also makes this call as slow as the work already queued ahead of it.
    gl_->wait(gl_->post(+[](Executor& e, ShaderImpl*& s) { e.create_program(*s); }, &shader));
    if (!shader.linked) {
        object->Release();
        return E_INVALIDARG;
    }
    return hand_out<Iface>(object, out);
}

// The class linkage is ignored, here and for the other two stages.
HRESULT DeviceImpl::CreateVertexShader(const void* code, SIZE_T length, ID3D11ClassLinkage*,
                                       ID3D11VertexShader** out) {
    return create_shader(code, length, stage_vs, out);
}
HRESULT DeviceImpl::CreateGeometryShader(const void* code, SIZE_T length, ID3D11ClassLinkage*,
                                         ID3D11GeometryShader** out) {
    return create_shader(code, length, stage_gs, out);
}
HRESULT DeviceImpl::CreatePixelShader(const void* code, SIZE_T length, ID3D11ClassLinkage*, ID3D11PixelShader** out) {
    return create_shader(code, length, stage_ps, out);
}

HRESULT DeviceImpl::CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** out) {
    if (!desc) return E_INVALIDARG;
    // The factors and operations of a disabled target do not matter, so a zeroed entry passes
    // although zero is not a valid enumerator. Dual-source factors lie above the accepted range
    // and are refused.
    for (const auto& t : desc->RenderTarget)
        if (t.BlendEnable && (t.SrcBlend < D3D11_BLEND_ZERO || t.SrcBlend > D3D11_BLEND_INV_BLEND_FACTOR ||
                              t.DestBlend < D3D11_BLEND_ZERO || t.DestBlend > D3D11_BLEND_INV_BLEND_FACTOR ||
                              t.BlendOp < D3D11_BLEND_OP_ADD || t.BlendOp > D3D11_BLEND_OP_MAX ||
                              t.BlendOpAlpha < D3D11_BLEND_OP_ADD || t.BlendOpAlpha > D3D11_BLEND_OP_MAX))
            return E_INVALIDARG;
    auto* s = new BlendImpl(this);
    s->desc = *desc;
    return hand_out<ID3D11BlendState>(s, out);
}

// The comparison function must be valid even if the depth test is switched off, so a zeroed
// description is refused.
HRESULT DeviceImpl::CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** out) {
    if (!desc || desc->DepthFunc < D3D11_COMPARISON_NEVER || desc->DepthFunc > D3D11_COMPARISON_ALWAYS)
        return E_INVALIDARG;
    auto* s = new DepthStateImpl(this);
    s->desc = *desc;
    return hand_out<ID3D11DepthStencilState>(s, out);
}

// Checks only the cull and fill modes and keeps the description as given.
HRESULT DeviceImpl::CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** out) {
    if (!desc || desc->CullMode < D3D11_CULL_NONE || desc->CullMode > D3D11_CULL_BACK ||
        (desc->FillMode != D3D11_FILL_SOLID && desc->FillMode != D3D11_FILL_WIREFRAME))
        return E_INVALIDARG;
    auto* s = new RasterizerImpl(this);
    s->desc = *desc;
    return hand_out<ID3D11RasterizerState>(s, out);
}

HRESULT DeviceImpl::CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** out) {
    if (!desc) return E_INVALIDARG;
    auto address_ok = [](D3D11_TEXTURE_ADDRESS_MODE m) {
        return m >= D3D11_TEXTURE_ADDRESS_WRAP && m <= D3D11_TEXTURE_ADDRESS_MIRROR_ONCE;
    };
    // The mask holds the filter bits for linear mip, mag and min, anisotropy and comparison.
    // Anything outside it, such as the minimum and maximum filters, is refused.
    if (!address_ok(desc->AddressU) || !address_ok(desc->AddressV) || !address_ok(desc->AddressW) ||
        (desc->Filter & ~0xd5u) != 0 || desc->MaxAnisotropy > 16)
        return E_INVALIDARG;
    auto* s = new SamplerImpl(this, *desc);
    gl_->post(+[](Executor& e, SamplerImpl*& smp) { e.create_sampler(*smp); }, s);
    return hand_out<ID3D11SamplerState>(s, out);
}

// Answers 1 level for what can be made and 0 for what cannot. An unsupported format or count is an
// answer, not an error, so the result is still S_OK.
HRESULT DeviceImpl::CheckMultisampleQualityLevels(DXGI_FORMAT format, UINT sample_count, UINT* levels) {
    if (!levels) return E_INVALIDARG;
    const FormatInfo* f = storage_format(format, 0);
    *levels = (f && (sample_count == 1 || sample_count == 2 || sample_count == 4)) ? 1 : 0;
    return S_OK;
}

}  // namespace velmar::gpu
