/*
 * Builds the device's child objects and tears them down on the GL thread. When an object is to be
 * destroyed, its deletion is posted to that thread, where its destructor tells the executor to
 * forget it before the base class drops the device. The destructors rely on this route, because
 * the executor may only be reached from the GL thread.
 */
#include "platform/gpu/objects.hpp"

#include "platform/gpu/device.hpp"
#include "platform/gpu/executor.hpp"

namespace velmar::gpu {

// Ids start at 1, so 0 is never handed out. Relaxed order is enough because only uniqueness
// matters, not the order seen by other threads.
std::uint64_t next_object_id() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

ID3D11Device* device_interface(DeviceImpl* device) { return device; }

namespace {
// Kept to two plain pointers, as post accepts only trivially copyable payloads.
struct Retired {
    void (*destroy)(void*);
    void* object;
};
}  // namespace

void retire_on_gl_thread(DeviceImpl* device, void (*destroy)(void*), void* object) {
    GlThread& gl = device->gl();
    if (gl.on_gl_thread()) {
        destroy(object);
        return;
    }
    // Queued behind the commands already recorded, so those that still use the object run before
    // it is deleted.
    gl.post(+[](Executor&, Retired& r) { r.destroy(r.object); }, Retired{destroy, object});
}

// Any dimension other than buffer is taken to be a 2D texture. The casts go down to the concrete
// class and then up, since ResourceBase is a separate base at another address than the COM
// interface.
ResourceBase* resource_base(ID3D11Resource* resource) {
    if (!resource) return nullptr;
    D3D11_RESOURCE_DIMENSION d;
    resource->GetType(&d);
    if (d == D3D11_RESOURCE_DIMENSION_BUFFER)
        return static_cast<BufferImpl*>(static_cast<ID3D11Buffer*>(resource));
    return static_cast<TextureImpl*>(static_cast<ID3D11Texture2D*>(resource));
}

namespace {
Executor& executor_of(DeviceImpl* device) { return device->gl().executor(); }
}  // namespace

BufferImpl::BufferImpl(DeviceImpl* device, const D3D11_BUFFER_DESC& d) : Child(device), desc(d) {
    dimension = D3D11_RESOURCE_DIMENSION_BUFFER;
    usage = d.Usage;
    cpu_access = d.CPUAccessFlags;
}
BufferImpl::~BufferImpl() { executor_of(device_).forget_buffer(*this); }

TextureImpl::TextureImpl(DeviceImpl* device, const D3D11_TEXTURE2D_DESC& d, const FormatInfo* s)
    : Child(device), desc(d), storage(s) {
    dimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D;
    usage = d.Usage;
    cpu_access = d.CPUAccessFlags;
    cube = (d.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) != 0;
    // Only staging textures get a CPU layout. A row of 100 texels at 4 bytes is 400 bytes and is
    // padded to 512; one of 50 texels is 200 and becomes 256. Pitches depend on the level alone,
    // so they are stored once for all layers.
    if (d.Usage == D3D11_USAGE_STAGING) {
        // Rows padded to 256 bytes, as GPU drivers lay out staging memory.
        for (UINT level = 0; level < d.MipLevels; ++level)
            pitches.push_back((level_width(level) * s->bytes + 255u) & ~255u);
        for (UINT layer = 0; layer < d.ArraySize; ++layer)
            for (UINT level = 0; level < d.MipLevels; ++level) {
                // The index is layer * MipLevels + level. With 4-byte texels, a 100x50 texture
                // with two levels and two layers has offsets 0, 25600, 32000 and 38400.
                offsets.push_back(staging_bytes);
                staging_bytes += std::size_t{pitches[level]} * level_height(level);
            }
    }
}
TextureImpl::~TextureImpl() { executor_of(device_).forget_texture(*this); }

SrvImpl::SrvImpl(DeviceImpl* device, TextureImpl* t, const D3D11_SHADER_RESOURCE_VIEW_DESC& d)
    : Child(device), desc(d), texture(ComPtr<TextureImpl>::share(t)) {}
SrvImpl::~SrvImpl() { executor_of(device_).forget_view(uid_, view, 0); }
// The caller receives its own reference and must release it.
void SrvImpl::GetResource(ID3D11Resource** r) {
    *r = texture.get();
    (*r)->AddRef();
}

RtvImpl::RtvImpl(DeviceImpl* device, TextureImpl* t, const D3D11_RENDER_TARGET_VIEW_DESC& d, UINT l, UINT y)
    : Child(device), desc(d), texture(ComPtr<TextureImpl>::share(t)), level(l), layer(y) {}
RtvImpl::~RtvImpl() { executor_of(device_).forget_view(uid_, 0, clear_fbo); }
void RtvImpl::GetResource(ID3D11Resource** r) {
    *r = texture.get();
    (*r)->AddRef();
}

DsvImpl::DsvImpl(DeviceImpl* device, TextureImpl* t, const D3D11_DEPTH_STENCIL_VIEW_DESC& d, UINT l, UINT y)
    : Child(device), desc(d), texture(ComPtr<TextureImpl>::share(t)), level(l), layer(y) {}
// The view's texture reference is released after this body, so the texture is still alive while
// the executor forgets the view.
DsvImpl::~DsvImpl() { executor_of(device_).forget_view(uid_, 0, clear_fbo); }
void DsvImpl::GetResource(ID3D11Resource** r) {
    *r = texture.get();
    (*r)->AddRef();
}

SamplerImpl::SamplerImpl(DeviceImpl* device, const D3D11_SAMPLER_DESC& d) : Child(device), desc(d) {}
SamplerImpl::~SamplerImpl() { executor_of(device_).forget_sampler(*this); }

LayoutImpl::~LayoutImpl() { executor_of(device_).forget_layout(*this); }

// Defined here rather than in the header, so each interface in use needs an explicit instantiation
// below; a new shader type must be added there.
template <class Iface>
ShaderObject<Iface>::~ShaderObject() {
    executor_of(this->device_).forget_program(shader);
}
template class ShaderObject<ID3D11VertexShader>;
template class ShaderObject<ID3D11PixelShader>;
template class ShaderObject<ID3D11GeometryShader>;

}  // namespace velmar::gpu
