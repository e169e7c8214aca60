/*
 * Gives GPU tests a D3D11 device with its immediate context, small shaders in assembly text, and
 * helpers that create resources, bind a draw and read the result back. A typical test assembles a
 * listing, creates shaders and textures, calls bind_vertices and bind_target, draws, then compares
 * the pixels from read or read_rgba. The member helpers work on the fixture's `device` and
 * `context`, so both must be set before they are called. Objects that the bind helpers create are
 * also stored in `keep`, which holds them beyond the call.
 */
#include "gpu_fixture.hpp"
#include "utils/process/heap_settings.hpp"

#include "dxbc_asm/assembler.hpp"


#include <cstring>
#include <ostream>

namespace velmar::gpu::test {
namespace {
// llvmpipe's threads make glibc trim the heap over and over; keep it.
const bool heap_set = velmar::utils::keep_freed_memory();
}  // namespace

// The casts make the channels print as numbers; 8-bit values would otherwise be streamed as
// characters.
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

std::vector<std::uint8_t> assemble(std::string_view listing) { return dxbc::assemble(listing); }

// The input names and registers match the two elements that bind_vertices declares. With w fixed
// at 1, positions are already clip-space coordinates and no perspective divide changes them.
const char* const passthrough_vs = R"(
vs_4_0
.input POSITION 0 xyz 0 NONE float
.input TEXCOORD 0 xy 1 NONE float
.output SV_POSITION 0 xyzw 0 POS float
.output TEXCOORD 0 xy 1 NONE float
dcl_input v0.xyz
dcl_input v1.xy
dcl_output_siv o0.xyzw, position
dcl_output o1.xy
mov o0.xyz, v0.xyzx
mov o0.w, l(1.0)
mov o1.xy, v1.xyxx
ret
)";

// The colour is the first 16 bytes of the constant buffer in slot 0, so every covered pixel gets
// the same value.
const char* const flat_ps = R"(
ps_4_0
.input SV_POSITION 0 xyzw 0 POS float
.output SV_Target 0 xyzw 0 TARGET float
dcl_constantbuffer cb0[1], immediateIndexed
dcl_output o0.xyzw
mov o0.xyzw, cb0[0].xyzw
ret
)";

// Reads its coordinates from v1, the register passthrough_vs writes as o1. The draw needs a
// texture view in slot 0 and a sampler in slot 0.
const char* const sample_ps = R"(
ps_4_0
.input SV_POSITION 0 xyzw 0 POS float
.input TEXCOORD 0 xy 1 NONE float
.output SV_Target 0 xyzw 0 TARGET float
dcl_sampler s0, mode_default
dcl_resource_texture2d (float,float,float,float) t0
dcl_input_ps linear v1.xy
dcl_output o0.xyzw
sample o0.xyzw, v1.xyxx, t0.xyzw, s0
ret
)";

void wait_idle(ID3D11Device* device, ID3D11DeviceContext* context) {
    // A staging map waits for the copy before it, and so for all work queued earlier.
    D3D11_TEXTURE2D_DESC d{1, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, 0, 0, 0};
    ComPtr<ID3D11Texture2D> source, stage;
    device->CreateTexture2D(&d, nullptr, source.put());
    d.Usage = D3D11_USAGE_STAGING;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    device->CreateTexture2D(&d, nullptr, stage.put());
    // The texel's content is never looked at; the copy exists only to give the map below something
    // to wait for.
    context->CopyResource(stage.get(), source.get());
    D3D11_MAPPED_SUBRESOURCE m{};
    context->Map(stage.get(), 0, D3D11_MAP_READ, 0, &m);
    context->Unmap(stage.get(), 0);
}

// Two triangles as six plain vertices, so a draw is Draw(6, 0) without an index buffer. quad(-1,
// 1, 1, -1) covers the whole target, and v runs from 0 at y0 to 1 at y1, which puts the texture's
// first row at the top.
std::vector<Vertex> quad(float x0, float y0, float x1, float y1, float z) {
    // (x0, y0) is the top left: y grows upwards in clip space.
    const float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    return {{x0, y0, z, u0, v0}, {x1, y0, z, u1, v0}, {x1, y1, z, u1, v1},
            {x1, y1, z, u1, v1}, {x0, y1, z, u0, v1}, {x0, y0, z, u0, v0}};
}

void GpuTest::SetUp() {
    (void)heap_set;
    device = make_device(D3D_FEATURE_LEVEL_11_0);
    ASSERT_TRUE(device);
    device->GetImmediateContext(context.put());
}

ComPtr<ID3D11Device> GpuTest::make_device(D3D_FEATURE_LEVEL level) {
    ComPtr<ID3D11Device> d;
    // Just one level is offered, so creation cannot fall back to a lower one.
    const HRESULT hr = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION,
                                         d.put(), nullptr, nullptr);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so need
    // a void function. SetUp stops on an empty pointer itself.
    EXPECT_EQ(hr, S_OK);
    return d;
}

ComPtr<ID3D11Texture2D> GpuTest::texture(UINT w, UINT h, DXGI_FORMAT format, UINT bind, const void* pixels,
                                         UINT pitch) {
    D3D11_TEXTURE2D_DESC d{};
    d.Width = w;
    d.Height = h;
    d.MipLevels = 1;
    d.ArraySize = 1;
    d.Format = format;
    d.SampleDesc = {1, 0};
    d.BindFlags = bind;
    const D3D11_SUBRESOURCE_DATA data{pixels, pitch, 0};
    ComPtr<ID3D11Texture2D> t;
    // Without pixels the texture starts with no initial data and the pitch is unused. With them,
    // pitch is the bytes from one row to the next: 16 for a 4-wide RGBA8 image.
    EXPECT_EQ(device->CreateTexture2D(&d, pixels ? &data : nullptr, t.put()), S_OK);
    return t;
}

ComPtr<ID3D11RenderTargetView> GpuTest::rtv(ID3D11Texture2D* t) {
    ComPtr<ID3D11RenderTargetView> v;
    EXPECT_EQ(device->CreateRenderTargetView(t, nullptr, v.put()), S_OK);
    return v;
}

ComPtr<ID3D11DepthStencilView> GpuTest::dsv(ID3D11Texture2D* t, DXGI_FORMAT format) {
    ComPtr<ID3D11DepthStencilView> v;
    D3D11_DEPTH_STENCIL_VIEW_DESC d{};
    d.Format = format;
    d.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    // A zero format (DXGI_FORMAT_UNKNOWN) passes no description, and the view takes the texture's
    // own format. A typeless texture needs an explicit one.
    EXPECT_EQ(device->CreateDepthStencilView(t, format ? &d : nullptr, v.put()), S_OK);
    return v;
}

ComPtr<ID3D11ShaderResourceView> GpuTest::srv(ID3D11Texture2D* t, DXGI_FORMAT format) {
    ComPtr<ID3D11ShaderResourceView> v;
    D3D11_SHADER_RESOURCE_VIEW_DESC d{};
    d.Format = format;
    d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    // Mip 0 and one level, matching the single mip that texture() creates.
    d.Texture2D = {0, 1};
    EXPECT_EQ(device->CreateShaderResourceView(t, format ? &d : nullptr, v.put()), S_OK);
    return v;
}

ComPtr<ID3D11Buffer> GpuTest::buffer(UINT bind, const void* data, UINT bytes) {
    // Default usage without CPU access: later changes go through UpdateSubresource or a copy, not
    // Map. A constant buffer's size must be a multiple of 16 bytes.
    const D3D11_BUFFER_DESC d{bytes, D3D11_USAGE_DEFAULT, bind, 0, 0, 0};
    const D3D11_SUBRESOURCE_DATA init{data, 0, 0};
    ComPtr<ID3D11Buffer> b;
    EXPECT_EQ(device->CreateBuffer(&d, data ? &init : nullptr, b.put()), S_OK);
    return b;
}

ComPtr<ID3D11VertexShader> GpuTest::vs(const std::vector<std::uint8_t>& code) {
    ComPtr<ID3D11VertexShader> s;
    EXPECT_EQ(device->CreateVertexShader(code.data(), code.size(), nullptr, s.put()), S_OK);
    return s;
}

ComPtr<ID3D11PixelShader> GpuTest::ps(const std::vector<std::uint8_t>& code) {
    ComPtr<ID3D11PixelShader> s;
    EXPECT_EQ(device->CreatePixelShader(code.data(), code.size(), nullptr, s.put()), S_OK);
    return s;
}

ComPtr<ID3D11SamplerState> GpuTest::sampler(D3D11_FILTER filter, float min_lod) {
    D3D11_SAMPLER_DESC d{};
    d.Filter = filter;
    d.AddressU = d.AddressV = d.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    d.MaxAnisotropy = 1;
    d.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
    // Raising min_lod keeps sampling off the more detailed mips; MaxLOD sets no practical limit at
    // the other end.
    d.MinLOD = min_lod;
    d.MaxLOD = D3D11_FLOAT32_MAX;
    ComPtr<ID3D11SamplerState> s;
    EXPECT_EQ(device->CreateSamplerState(&d, s.put()), S_OK);
    return s;
}

void GpuTest::bind_target(ID3D11DeviceContext* c, ID3D11RenderTargetView* colour, ID3D11DepthStencilView* depth,
                          UINT w, UINT h) {
    // A null colour view binds zero targets, which leaves a depth-only pass.
    c->OMSetRenderTargets(colour ? 1 : 0, &colour, depth);
    const D3D11_VIEWPORT vp{0, 0, float(w), float(h), 0, 1};
    c->RSSetViewports(1, &vp);
    ComPtr<ID3D11RasterizerState> raster;
    // Culling is off, so a quad is drawn whichever way its corners wind. Depth clipping stays on
    // and the scissor test is off.
    D3D11_RASTERIZER_DESC r{D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
    device->CreateRasterizerState(&r, raster.put());
    c->RSSetState(raster.get());
    keep.push_back(ComPtr<IUnknown>(raster));
}

void GpuTest::bind_vertices(ID3D11DeviceContext* c, const std::vector<std::uint8_t>& vs_code,
                            const std::vector<Vertex>& v) {
    // Offset 12 is the three position floats at 4 bytes each. Vertex must keep this layout,
    // position first and then the texture coordinates.
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    ComPtr<ID3D11InputLayout> layout;
    // The layout is checked against the input signature in the bytecode, so vs_code must belong to
    // the vertex shader used for the draw. On failure the ASSERT leaves only this function, with
    // nothing bound.
    ASSERT_EQ(device->CreateInputLayout(elements, 2, vs_code.data(), vs_code.size(), layout.put()), S_OK);
    auto vb = buffer(D3D11_BIND_VERTEX_BUFFER, v.data(), UINT(v.size() * sizeof(Vertex)));
    const UINT stride = sizeof(Vertex), offset = 0;
    ID3D11Buffer* b = vb.get();
    c->IASetInputLayout(layout.get());
    c->IASetVertexBuffers(0, 1, &b, &stride, &offset);
    c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    keep.push_back(ComPtr<IUnknown>(layout));
    keep.push_back(ComPtr<IUnknown>(vb));
}

std::vector<std::uint8_t> GpuTest::read(ID3D11Texture2D* t) {
    D3D11_TEXTURE2D_DESC d;
    t->GetDesc(&d);
    d.Usage = D3D11_USAGE_STAGING;
    // Staging textures may not carry bind flags, so the flags copied from the source are cleared.
    d.BindFlags = 0;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    d.MiscFlags = 0;
    ComPtr<ID3D11Texture2D> stage;
    EXPECT_EQ(device->CreateTexture2D(&d, nullptr, stage.put()), S_OK);
    context->CopyResource(stage.get(), t);
    D3D11_MAPPED_SUBRESOURCE m{};
    EXPECT_EQ(context->Map(stage.get(), 0, D3D11_MAP_READ, 0, &m), S_OK);
    // Formats not named here count as 4 bytes per texel; a format of another size needs its own
    // line before it can be read.
    std::uint32_t bytes = 4;
    if (d.Format == DXGI_FORMAT_D16_UNORM || d.Format == DXGI_FORMAT_R16_UNORM) bytes = 2;
    if (d.Format == DXGI_FORMAT_R8_UNORM) bytes = 1;
    if (d.Format == DXGI_FORMAT_D32_FLOAT_S8X24_UINT) bytes = 8;
    std::vector<std::uint8_t> out(std::size_t{d.Width} * d.Height * bytes);
    // RowPitch may be larger than a row's texels, so rows are copied one at a time and packed
    // tightly. In a 16x16 RGBA8 texture row 3 lands at byte 3 * 16 * 4 = 192, whatever the pitch.
    for (UINT r = 0; r < d.Height; ++r)
        std::memcpy(out.data() + std::size_t{r} * d.Width * bytes, static_cast<std::uint8_t*>(m.pData) + std::size_t{r} * m.RowPitch,
                    std::size_t{d.Width} * bytes);
    context->Unmap(stage.get(), 0);
    return out;
}

// Meant for formats with four 8-bit channels in r, g, b, a order, since the bytes are copied
// unconverted. Texel (x, y) is at index y * width + x, with row 0 at the top.
std::vector<Rgba> GpuTest::read_rgba(ID3D11Texture2D* t) {
    auto bytes = read(t);
    std::vector<Rgba> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
}

}  // namespace velmar::gpu::test
