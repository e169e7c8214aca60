#pragma once
// A headless device, render targets, read-back and assembled programs for the GPU-layer tests.
#include "platform/gpu/d3d11.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::gpu::test {

// Shader source text as the byte block a shader is made from.
inline std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgba& c);

std::vector<std::uint8_t> assemble(std::string_view listing);

// The vertex program most tests draw with: position (x, y, z) and TEXCOORD0 passed on.
extern const char* const passthrough_vs;
// A pixel program writing cb0[0] as its colour.
extern const char* const flat_ps;
// A pixel program writing t0 sampled through s0 at TEXCOORD0.
extern const char* const sample_ps;

struct Vertex {
    float x, y, z;
    float u, v;
};

class GpuTest : public ::testing::Test {
protected:
    void SetUp() override;

    ComPtr<ID3D11Device> make_device(D3D_FEATURE_LEVEL level);
    ComPtr<ID3D11Texture2D> texture(UINT w, UINT h, DXGI_FORMAT format, UINT bind,
                                    const void* pixels = nullptr, UINT pitch = 0);
    ComPtr<ID3D11RenderTargetView> rtv(ID3D11Texture2D* texture);
    ComPtr<ID3D11DepthStencilView> dsv(ID3D11Texture2D* texture, DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN);
    ComPtr<ID3D11ShaderResourceView> srv(ID3D11Texture2D* texture, DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN);
    ComPtr<ID3D11Buffer> buffer(UINT bind, const void* data, UINT bytes);
    ComPtr<ID3D11Buffer> constants(const void* data, UINT bytes) { return buffer(D3D11_BIND_CONSTANT_BUFFER, data, bytes); }
    ComPtr<ID3D11VertexShader> vs(const std::vector<std::uint8_t>& code);
    ComPtr<ID3D11PixelShader> ps(const std::vector<std::uint8_t>& code);
    ComPtr<ID3D11SamplerState> sampler(D3D11_FILTER filter, float min_lod = 0.f);

    // Binds a w x h colour target (and depth when given) with one full viewport.
    void bind_target(ID3D11DeviceContext* c, ID3D11RenderTargetView* colour, ID3D11DepthStencilView* depth, UINT w,
                     UINT h);
    // Binds a layout for Vertex over `vs_code`, the vertex buffer and triangle lists.
    void bind_vertices(ID3D11DeviceContext* c, const std::vector<std::uint8_t>& vs_code, const std::vector<Vertex>& v);

    // Texels of a 2D texture's level 0 through a staging copy, rows packed tightly.
    std::vector<std::uint8_t> read(ID3D11Texture2D* texture);
    std::vector<Rgba> read_rgba(ID3D11Texture2D* texture);

    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> context;
    std::vector<ComPtr<IUnknown>> keep;  // objects bound by the helpers
};

// Returns once everything recorded on the device so far has run on the GL thread.
void wait_idle(ID3D11Device* device, ID3D11DeviceContext* context);

// Two triangles covering the rectangle (x0, y0)-(x1, y1) in clip space, clockwise on screen.
std::vector<Vertex> quad(float x0, float y0, float x1, float y1, float z = 0.5f);

}  // namespace velmar::gpu::test
