#pragma once
// The layer's objects. Fields marked "GL thread" are only touched there.
#include "platform/gpu/commands.hpp"
#include "platform/gpu/d3d11.hpp"
#include "platform/gpu/formats.hpp"
#include "platform/gpu/stream.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmar::gpu {

class DeviceImpl;

std::uint64_t next_object_id();

// Deletes `object` on the GL thread (at once when called there), so that destructors may free
// GL names and every GL-thread field is only ever touched there.
void retire_on_gl_thread(DeviceImpl* device, void (*destroy)(void*), void* object);

ID3D11Device* device_interface(DeviceImpl* device);
// Objects keep the device by a count of their own, so that what the immediate context still
// has bound does not keep a device alive that its users have released.
void hold_device(DeviceImpl* device);
void drop_device(DeviceImpl* device);

template <class Iface>
class Child : public RefCounted<Iface> {
public:
    explicit Child(DeviceImpl* device) : device_(device), uid_(next_object_id()) { hold_device(device_); }
    ~Child() override { drop_device(device_); }
    void GetDevice(ID3D11Device** out) override {
        *out = device_interface(device_);
        (*out)->AddRef();
    }
    DeviceImpl* device() const { return device_; }
    std::uint64_t uid() const { return uid_; }

protected:
    void destroy() override {
        retire_on_gl_thread(device_, [](void* p) { delete static_cast<Child*>(p); }, this);
    }
    DeviceImpl* device_;
    std::uint64_t uid_;
};

class ResourceBase {
public:
    virtual ~ResourceBase() = default;
    virtual IUnknown* object() = 0;
    D3D11_RESOURCE_DIMENSION dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    D3D11_USAGE usage = D3D11_USAGE_DEFAULT;
    UINT cpu_access = 0;
    // Staging memory, and the last batch that reads or writes it on the GL thread.
    std::unique_ptr<std::uint8_t[]> cpu;
    std::atomic<std::uint64_t> gpu_batch{0};
    // Map of a dynamic resource writes here; Unmap records its bytes.
    std::unique_ptr<std::uint8_t[]> shadow;
    GLuint name = 0;  // GL thread
};

ResourceBase* resource_base(ID3D11Resource* resource);

class BufferImpl final : public Child<ID3D11Buffer>, public ResourceBase {
public:
    BufferImpl(DeviceImpl* device, const D3D11_BUFFER_DESC& desc);
    ~BufferImpl() override;
    void GetType(D3D11_RESOURCE_DIMENSION* d) override { *d = D3D11_RESOURCE_DIMENSION_BUFFER; }
    void GetDesc(D3D11_BUFFER_DESC* d) override { *d = desc; }
    IUnknown* object() override { return this; }
    D3D11_BUFFER_DESC desc;
};

class TextureImpl final : public Child<ID3D11Texture2D>, public ResourceBase {
public:
    TextureImpl(DeviceImpl* device, const D3D11_TEXTURE2D_DESC& desc, const FormatInfo* storage);
    ~TextureImpl() override;
    void GetType(D3D11_RESOURCE_DIMENSION* d) override { *d = D3D11_RESOURCE_DIMENSION_TEXTURE2D; }
    void GetDesc(D3D11_TEXTURE2D_DESC* d) override { *d = desc; }
    IUnknown* object() override { return this; }

    UINT subresources() const { return desc.MipLevels * desc.ArraySize; }
    UINT level_width(UINT level) const { return desc.Width >> level ? desc.Width >> level : 1; }
    UINT level_height(UINT level) const { return desc.Height >> level ? desc.Height >> level : 1; }
    // Staging layout of subresource `s`.
    std::size_t offset(UINT s) const { return offsets[s]; }
    UINT row_pitch(UINT s) const { return pitches[s % desc.MipLevels]; }

    D3D11_TEXTURE2D_DESC desc;
    const FormatInfo* storage;
    bool cube = false;
    GLenum target = 0;  // GL thread
    // GL thread: the texture, its storage made now when it was left for its first use.
    GLuint gl();
    std::vector<std::size_t> offsets;
    std::vector<UINT> pitches;
    std::size_t staging_bytes = 0;
};

class SrvImpl final : public Child<ID3D11ShaderResourceView> {
public:
    SrvImpl(DeviceImpl* device, TextureImpl* texture, const D3D11_SHADER_RESOURCE_VIEW_DESC& desc);
    ~SrvImpl() override;
    void GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* d) override { *d = desc; }
    void GetResource(ID3D11Resource** r) override;
    D3D11_SHADER_RESOURCE_VIEW_DESC desc;
    ComPtr<TextureImpl> texture;
    bool whole = true;  // the view covers the texture as it is: sample the texture itself
    GLuint view = 0;    // GL thread: a texture view when `whole` is false
    GLenum target = 0;  // GL thread
    GLuint gl_texture() const;
};

class RtvImpl final : public Child<ID3D11RenderTargetView> {
public:
    RtvImpl(DeviceImpl* device, TextureImpl* texture, const D3D11_RENDER_TARGET_VIEW_DESC& desc, UINT level,
            UINT layer);
    ~RtvImpl() override;
    void GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* d) override { *d = desc; }
    void GetResource(ID3D11Resource** r) override;
    D3D11_RENDER_TARGET_VIEW_DESC desc;
    ComPtr<TextureImpl> texture;
    UINT level;
    UINT layer;  // 0xffffffff: every layer of a layered texture is not supported, one layer is bound
    GLuint clear_fbo = 0;  // GL thread
};

class DsvImpl final : public Child<ID3D11DepthStencilView> {
public:
    DsvImpl(DeviceImpl* device, TextureImpl* texture, const D3D11_DEPTH_STENCIL_VIEW_DESC& desc, UINT level,
            UINT layer);
    ~DsvImpl() override;
    void GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* d) override { *d = desc; }
    void GetResource(ID3D11Resource** r) override;
    D3D11_DEPTH_STENCIL_VIEW_DESC desc;
    ComPtr<TextureImpl> texture;
    UINT level;
    UINT layer;
    GLuint clear_fbo = 0;  // GL thread
};

class SamplerImpl final : public Child<ID3D11SamplerState> {
public:
    SamplerImpl(DeviceImpl* device, const D3D11_SAMPLER_DESC& desc);
    ~SamplerImpl() override;
    void GetDesc(D3D11_SAMPLER_DESC* d) override { *d = desc; }
    D3D11_SAMPLER_DESC desc;
    GLuint name = 0;  // GL thread
};

class RasterizerImpl final : public Child<ID3D11RasterizerState> {
public:
    explicit RasterizerImpl(DeviceImpl* d) : Child(d) {}
    void GetDesc(D3D11_RASTERIZER_DESC* d) override { *d = desc; }
    D3D11_RASTERIZER_DESC desc{};
};

class DepthStateImpl final : public Child<ID3D11DepthStencilState> {
public:
    explicit DepthStateImpl(DeviceImpl* d) : Child(d) {}
    void GetDesc(D3D11_DEPTH_STENCIL_DESC* d) override { *d = desc; }
    D3D11_DEPTH_STENCIL_DESC desc{};
};

class BlendImpl final : public Child<ID3D11BlendState> {
public:
    explicit BlendImpl(DeviceImpl* d) : Child(d) {}
    void GetDesc(D3D11_BLEND_DESC* d) override { *d = desc; }
    D3D11_BLEND_DESC desc{};
};

// One input of a vertex program's signature.
struct SignatureElement {
    std::string name;
    UINT index;
    UINT reg;
    UINT mask;
    UINT component_type;  // 1 uint, 2 int, 3 float
    UINT sysval;          // 0 for plain inputs
};

// A texture/sampler pair of a program, on its own texture unit.
struct SamplerPair {
    UINT unit;
    UINT texture;     // t#
    UINT sampler;     // s#, or no_sampler
    UINT dimension;   // 0 2D, 1 cube, 2 2D array
    static constexpr UINT no_sampler = 0xffffffffu;
};

class ShaderImpl {
public:
    Stage stage;
    std::uint64_t uid;
    std::vector<std::uint8_t> code;  // the container, kept for input layouts
    std::vector<SignatureElement> inputs;
    std::string glsl;
    std::vector<SamplerPair> pairs;
    GLuint program = 0;  // GL thread
    bool linked = false;
    std::string log;
};

template <class Iface>
class ShaderObject final : public Child<Iface> {
public:
    explicit ShaderObject(DeviceImpl* device) : Child<Iface>(device) { shader.uid = this->uid_; }
    ~ShaderObject() override;
    ShaderImpl shader;
};

struct VertexAttribute {
    GLuint location;
    UINT slot;
    UINT offset;
    const FormatInfo* format;
    UINT divisor;
    bool integer;
};

class LayoutImpl final : public Child<ID3D11InputLayout> {
public:
    explicit LayoutImpl(DeviceImpl* d) : Child(d) {}
    ~LayoutImpl() override;
    std::vector<VertexAttribute> attributes;
    GLuint vao = 0;  // GL thread
};

class CommandListImpl final : public Child<ID3D11CommandList> {
public:
    explicit CommandListImpl(DeviceImpl* d) : Child(d) {}
    UINT GetContextFlags() override { return 0; }
    Stream stream;
    std::vector<ResourceBase*> staging;  // staging resources its copies touch
};

}  // namespace velmar::gpu
