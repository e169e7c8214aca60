// The GPU layer against raw GL on the same work: 1,000 draws of a 2,048-triangle mesh into an
// 800 x 600 target with a constant-buffer update per draw, recorded on a deferred context and
// executed; then one-pixel and full-frame read-backs.
//   bench_gpu [--frames N] [--rounds N] [--no-trim]
// The two sides run in alternating rounds; each figure is the best round's median, which is what
// survives other load on the machine. Beside wall time, each frame's process CPU time (all threads:
// the issuing thread, the GL thread, the rasteriser's threads) is compared: on a shared machine it
// varies far less than wall time.
#include "dxbc_asm/assembler.hpp"
#include "utils/heap_settings.hpp"
#include "platform/gpu/d3d11.hpp"
#include "platform/gpu/gl_context.hpp"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace velmar::gpu;

namespace {

constexpr UINT width = 800, height = 600, draws = 1000, grid = 32;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Mesh {
    std::vector<float> vertices;  // x, y, z, u, v
    std::vector<std::uint32_t> indices;
};

// A 32 x 32 grid over the unit square: 1,089 vertices, 2,048 triangles.
Mesh make_grid() {
    Mesh m;
    for (UINT y = 0; y <= grid; ++y)
        for (UINT x = 0; x <= grid; ++x) {
            const float u = float(x) / grid, v = float(y) / grid;
            m.vertices.insert(m.vertices.end(), {u, -v, 0.5f, u, v});
        }
    for (UINT y = 0; y < grid; ++y)
        for (UINT x = 0; x < grid; ++x) {
            const std::uint32_t a = y * (grid + 1) + x, b = a + 1, c = a + grid + 1, d = c + 1;
            m.indices.insert(m.indices.end(), {a, b, d, d, c, a});
        }
    return m;
}

// Tile i of the 40 x 25 layout of 20 x 24-pixel tiles: scale and offset in clip space.
void tile(UINT i, float out[4]) {
    const float tx = float(i % 40), ty = float(i / 40);
    out[0] = 2.f * 20 / width;
    out[1] = 2.f * 24 / height;
    out[2] = -1.f + tx * out[0];
    out[3] = 1.f - ty * out[1];
}

const char* const vs_listing = R"(
vs_4_0
.input POSITION 0 xyz 0 NONE float
.input TEXCOORD 0 xy 1 NONE float
.output SV_POSITION 0 xyzw 0 POS float
.output TEXCOORD 0 xy 1 NONE float
dcl_constantbuffer cb0[1], immediateIndexed
dcl_input v0.xyz
dcl_input v1.xy
dcl_output_siv o0.xyzw, position
dcl_output o1.xy
mad o0.xy, v0.xyxx, cb0[0].xyxx, cb0[0].zwzz
mov o0.z, v0.z
mov o0.w, l(1.0)
mov o1.xy, v1.xyxx
ret
)";

const char* const ps_listing = R"(
ps_4_0
.input SV_POSITION 0 xyzw 0 POS float
.input TEXCOORD 0 xy 1 NONE float
.output SV_Target 0 xyzw 0 TARGET float
dcl_constantbuffer cb0[1], immediateIndexed
dcl_sampler s0, mode_default
dcl_resource_texture2d (float,float,float,float) t0
dcl_input_ps linear v1.xy
dcl_output o0.xyzw
dcl_temps 1
sample r0.xyzw, v1.xyxx, t0.xyzw, s0
mul o0.xyzw, r0.xyzw, cb0[0].xyzw
ret
)";

const char* const gl_vs = R"(#version 450
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(binding = 0, std140) uniform Tile { vec4 tile; };
layout(location = 1) out vec2 v_uv;
void main() {
    gl_Position = vec4(position.xy * tile.xy + tile.zw, position.z, 1.0);
    v_uv = uv;
})";

const char* const gl_fs = R"(#version 450
layout(location = 1) in vec2 v_uv;
layout(binding = 14, std140) uniform Colour { vec4 colour; };
layout(binding = 64) uniform sampler2D tex;
layout(location = 0) out vec4 target;
void main() { target = texture(tex, v_uv) * colour; })";

std::vector<std::uint8_t> texels() {
    std::vector<std::uint8_t> t(64 * 64 * 4);
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = std::uint8_t(i * 37);
    return t;
}

struct Figures {
    double frame_ms;
    double frame_cpu_ms;
    double pixel_ms;
    double full_ms;
};

// Median wall and CPU time of `frames` calls of `frame`, after three to warm up.
template <class F>
void time_frames(int frames, F&& frame, Figures& out) {
    for (int i = 0; i < 3; ++i) frame();
    std::vector<double> times, cpu;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        const double c0 = cpu_ms();
        frame();
        times.push_back(ms_since(t0));
        cpu.push_back(cpu_ms() - c0);
    }
    out.frame_ms = median(times);
    out.frame_cpu_ms = median(cpu);
}

Figures run_layer(int frames) {
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> immediate;
    D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, device.put(),
                      nullptr, immediate.put());
    const auto vs_code = velmar::dxbc::assemble(vs_listing);
    const auto ps_code = velmar::dxbc::assemble(ps_listing);
    ComPtr<ID3D11VertexShader> vs;
    ComPtr<ID3D11PixelShader> ps;
    device->CreateVertexShader(vs_code.data(), vs_code.size(), nullptr, vs.put());
    device->CreatePixelShader(ps_code.data(), ps_code.size(), nullptr, ps.put());
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    ComPtr<ID3D11InputLayout> layout;
    device->CreateInputLayout(elements, 2, vs_code.data(), vs_code.size(), layout.put());

    const Mesh mesh = make_grid();
    auto make_buffer = [&](UINT bind, const void* data, UINT bytes) {
        const D3D11_BUFFER_DESC d{bytes, D3D11_USAGE_DEFAULT, bind, 0, 0, 0};
        const D3D11_SUBRESOURCE_DATA init{data, 0, 0};
        ComPtr<ID3D11Buffer> b;
        device->CreateBuffer(&d, data ? &init : nullptr, b.put());
        return b;
    };
    auto vb = make_buffer(D3D11_BIND_VERTEX_BUFFER, mesh.vertices.data(), UINT(mesh.vertices.size() * 4));
    auto ib = make_buffer(D3D11_BIND_INDEX_BUFFER, mesh.indices.data(), UINT(mesh.indices.size() * 4));
    auto tile_cb = make_buffer(D3D11_BIND_CONSTANT_BUFFER, nullptr, 16);
    const float white[4] = {1, 1, 1, 1};
    auto colour_cb = make_buffer(D3D11_BIND_CONSTANT_BUFFER, white, 16);

    const auto t = texels();
    D3D11_TEXTURE2D_DESC td{64, 64, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                            D3D11_BIND_SHADER_RESOURCE, 0, 0};
    const D3D11_SUBRESOURCE_DATA tinit{t.data(), 64 * 4, 0};
    ComPtr<ID3D11Texture2D> tex;
    device->CreateTexture2D(&td, &tinit, tex.put());
    ComPtr<ID3D11ShaderResourceView> srv;
    device->CreateShaderResourceView(tex.get(), nullptr, srv.put());
    D3D11_SAMPLER_DESC sd{D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP,
                          D3D11_TEXTURE_ADDRESS_WRAP, 0, 1, D3D11_COMPARISON_ALWAYS, {0, 0, 0, 0}, 0, D3D11_FLOAT32_MAX};
    ComPtr<ID3D11SamplerState> sampler;
    device->CreateSamplerState(&sd, sampler.put());

    D3D11_TEXTURE2D_DESC cd{width, height, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                            D3D11_BIND_RENDER_TARGET, 0, 0};
    ComPtr<ID3D11Texture2D> colour;
    device->CreateTexture2D(&cd, nullptr, colour.put());
    D3D11_TEXTURE2D_DESC dd = cd;
    dd.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    dd.BindFlags = D3D11_BIND_DEPTH_STENCIL;
    ComPtr<ID3D11Texture2D> depth;
    device->CreateTexture2D(&dd, nullptr, depth.put());
    ComPtr<ID3D11RenderTargetView> rtv;
    ComPtr<ID3D11DepthStencilView> dsv;
    device->CreateRenderTargetView(colour.get(), nullptr, rtv.put());
    device->CreateDepthStencilView(depth.get(), nullptr, dsv.put());
    D3D11_RASTERIZER_DESC rd{D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
    ComPtr<ID3D11RasterizerState> raster;
    device->CreateRasterizerState(&rd, raster.put());

    D3D11_TEXTURE2D_DESC pd = cd;
    pd.Usage = D3D11_USAGE_STAGING;
    pd.BindFlags = 0;
    pd.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    ComPtr<ID3D11Texture2D> full_stage;
    device->CreateTexture2D(&pd, nullptr, full_stage.put());
    pd.Width = pd.Height = 1;
    ComPtr<ID3D11Texture2D> pixel_stage;
    device->CreateTexture2D(&pd, nullptr, pixel_stage.put());
    const D3D11_BOX one{400, 300, 0, 401, 301, 1};

    auto read_pixel = [&] {
        immediate->CopySubresourceRegion(pixel_stage.get(), 0, 0, 0, 0, colour.get(), 0, &one);
        D3D11_MAPPED_SUBRESOURCE m{};
        immediate->Map(pixel_stage.get(), 0, D3D11_MAP_READ, 0, &m);
        immediate->Unmap(pixel_stage.get(), 0);
    };

    auto frame = [&] {
        ComPtr<ID3D11DeviceContext> deferred;
        device->CreateDeferredContext(0, deferred.put());
        ID3D11RenderTargetView* target = rtv.get();
        deferred->OMSetRenderTargets(1, &target, dsv.get());
        const float clear[4] = {0, 0, 0, 1};
        deferred->ClearRenderTargetView(rtv.get(), clear);
        deferred->ClearDepthStencilView(dsv.get(), D3D11_CLEAR_DEPTH, 1.f, 0);
        const D3D11_VIEWPORT vp{0, 0, float(width), float(height), 0, 1};
        deferred->RSSetViewports(1, &vp);
        deferred->RSSetState(raster.get());
        ID3D11Buffer* v = vb.get();
        const UINT stride = 20, offset = 0;
        deferred->IASetInputLayout(layout.get());
        deferred->IASetVertexBuffers(0, 1, &v, &stride, &offset);
        deferred->IASetIndexBuffer(ib.get(), DXGI_FORMAT_R32_UINT, 0);
        deferred->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        deferred->VSSetShader(vs.get(), nullptr, 0);
        deferred->PSSetShader(ps.get(), nullptr, 0);
        ID3D11Buffer* vcb = tile_cb.get();
        ID3D11Buffer* pcb = colour_cb.get();
        deferred->VSSetConstantBuffers(0, 1, &vcb);
        deferred->PSSetConstantBuffers(0, 1, &pcb);
        ID3D11ShaderResourceView* view = srv.get();
        ID3D11SamplerState* s = sampler.get();
        deferred->PSSetShaderResources(0, 1, &view);
        deferred->PSSetSamplers(0, 1, &s);
        for (UINT i = 0; i < draws; ++i) {
            float t4[4];
            tile(i, t4);
            deferred->UpdateSubresource(tile_cb.get(), 0, nullptr, t4, 16, 0);
            deferred->DrawIndexed(UINT(mesh.indices.size()), 0, 0);
        }
        ComPtr<ID3D11CommandList> list;
        deferred->FinishCommandList(FALSE, list.put());
        immediate->ExecuteCommandList(list.get(), FALSE);
        read_pixel();  // waits for the frame
    };

    Figures figures{};
    time_frames(frames, frame, figures);
    std::vector<double> pixel, full;
    for (int i = 0; i < 50; ++i) {
        const auto t0 = Clock::now();
        read_pixel();
        pixel.push_back(ms_since(t0));
        const auto t1 = Clock::now();
        immediate->CopyResource(full_stage.get(), colour.get());
        D3D11_MAPPED_SUBRESOURCE m{};
        immediate->Map(full_stage.get(), 0, D3D11_MAP_READ, 0, &m);
        immediate->Unmap(full_stage.get(), 0);
        full.push_back(ms_since(t1));
    }
    figures.pixel_ms = median(pixel);
    figures.full_ms = median(full);
    return figures;
}

GLuint gl_program(GLenum type, const char* source) {
    GLuint p = glCreateShaderProgramv(type, 1, &source);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) std::fprintf(stderr, "GL program failed\n");
    return p;
}

Figures run_raw_gl(int frames) {
    auto context = make_egl_surfaceless_context();
    if (!context || !context->make_current()) return {0, 0, 0, 0};
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    const Mesh mesh = make_grid();
    GLuint vb, ib, tile_ub, colour_ub, vao, tex, sampler, colour, depth, fbo, pipeline;
    glCreateBuffers(1, &vb);
    glNamedBufferStorage(vb, GLsizeiptr(mesh.vertices.size() * 4), mesh.vertices.data(), 0);
    glCreateBuffers(1, &ib);
    glNamedBufferStorage(ib, GLsizeiptr(mesh.indices.size() * 4), mesh.indices.data(), 0);
    glCreateBuffers(1, &tile_ub);
    glNamedBufferStorage(tile_ub, 16, nullptr, GL_DYNAMIC_STORAGE_BIT);
    const float white[4] = {1, 1, 1, 1};
    glCreateBuffers(1, &colour_ub);
    glNamedBufferStorage(colour_ub, 16, white, 0);
    glCreateVertexArrays(1, &vao);
    glEnableVertexArrayAttrib(vao, 0);
    glEnableVertexArrayAttrib(vao, 1);
    glVertexArrayAttribFormat(vao, 0, 3, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribFormat(vao, 1, 2, GL_FLOAT, GL_FALSE, 12);
    glVertexArrayAttribBinding(vao, 0, 0);
    glVertexArrayAttribBinding(vao, 1, 0);
    glVertexArrayVertexBuffer(vao, 0, vb, 0, 20);
    glVertexArrayElementBuffer(vao, ib);
    const auto t = texels();
    glCreateTextures(GL_TEXTURE_2D, 1, &tex);
    glTextureStorage2D(tex, 1, GL_RGBA8, 64, 64);
    glTextureSubImage2D(tex, 0, 0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, t.data());
    glCreateSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glCreateTextures(GL_TEXTURE_2D, 1, &colour);
    glTextureStorage2D(colour, 1, GL_RGBA8, width, height);
    glCreateTextures(GL_TEXTURE_2D, 1, &depth);
    glTextureStorage2D(depth, 1, GL_DEPTH24_STENCIL8, width, height);
    glCreateFramebuffers(1, &fbo);
    glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, colour, 0);
    glNamedFramebufferTexture(fbo, GL_DEPTH_STENCIL_ATTACHMENT, depth, 0);
    glCreateProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, gl_program(GL_VERTEX_SHADER, gl_vs));
    glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, gl_program(GL_FRAGMENT_SHADER, gl_fs));
    std::vector<std::uint8_t> full_pixels(std::size_t{width} * height * 4);

    auto read_pixel = [&] {
        std::uint8_t px[4];
        glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    };
    auto frame = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, width, height);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        const float clear[4] = {0, 0, 0, 1};
        glClearNamedFramebufferfv(fbo, GL_COLOR, 0, clear);
        glClearNamedFramebufferfi(fbo, GL_DEPTH_STENCIL, 0, 1.f, 0);
        glBindProgramPipeline(pipeline);
        glBindVertexArray(vao);
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, tile_ub);
        glBindBufferBase(GL_UNIFORM_BUFFER, 14, colour_ub);
        glBindTextureUnit(64, tex);
        glBindSampler(64, sampler);
        for (UINT i = 0; i < draws; ++i) {
            float t4[4];
            tile(i, t4);
            glNamedBufferSubData(tile_ub, 0, 16, t4);
            glDrawElements(GL_TRIANGLES, GLsizei(mesh.indices.size()), GL_UNSIGNED_INT, nullptr);
        }
        read_pixel();
    };
    Figures figures{};
    time_frames(frames, frame, figures);
    std::vector<double> pixel, full;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int i = 0; i < 50; ++i) {
        const auto t0 = Clock::now();
        read_pixel();
        pixel.push_back(ms_since(t0));
        const auto t1 = Clock::now();
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, full_pixels.data());
        full.push_back(ms_since(t1));
    }
    context->release_current();
    figures.pixel_ms = median(pixel);
    figures.full_ms = median(full);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 10;
    int rounds = 3;
    bool trim = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        if (a == "--no-trim") trim = false;
    }
    // llvmpipe's threads otherwise make glibc return and re-fault heap pages all the time.
    if (trim) velmar::utils::keep_freed_memory();
    auto best = [](Figures& b, const Figures& f) {
        b.frame_ms = std::min(b.frame_ms, f.frame_ms);
        b.frame_cpu_ms = std::min(b.frame_cpu_ms, f.frame_cpu_ms);
        b.pixel_ms = std::min(b.pixel_ms, f.pixel_ms);
        b.full_ms = std::min(b.full_ms, f.full_ms);
    };
    Figures raw{1e9, 1e9, 1e9, 1e9}, layer{1e9, 1e9, 1e9, 1e9};
    for (int r = 0; r < rounds; ++r) {
        if (r % 2) {
            best(layer, run_layer(frames));
            best(raw, run_raw_gl(frames));
        } else {
            best(raw, run_raw_gl(frames));
            best(layer, run_layer(frames));
        }
    }
    std::printf("heap trim threshold %s\n", trim ? "kept (the program's heap settings)" : "glibc default");
    std::printf("%-46s %10s %10s\n", "", "raw GL", "layer");
    std::printf("%-46s %10.2f %10.2f   ratio %.2f\n", "frame: 1000 draws x 2048 tris, cb update (ms)", raw.frame_ms,
                layer.frame_ms, layer.frame_ms / raw.frame_ms);
    std::printf("%-46s %10.2f %10.2f   ratio %.2f\n", "frame, process CPU time (ms)", raw.frame_cpu_ms,
                layer.frame_cpu_ms, layer.frame_cpu_ms / raw.frame_cpu_ms);
    std::printf("%-46s %10.4f %10.4f\n", "read-back 1 px (ms)", raw.pixel_ms, layer.pixel_ms);
    std::printf("%-46s %10.4f %10.4f\n", "read-back 800 x 600 (ms)", raw.full_ms, layer.full_ms);
    return 0;
}
