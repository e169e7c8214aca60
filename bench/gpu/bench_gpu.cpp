// The GPU layer against raw GL on the same work: 1,000 draws of a 2,048-triangle mesh into an
// 800 x 600 target with a constant-buffer update per draw, recorded on a deferred context and
// executed; then one-pixel and full-frame read-backs.
//   bench_gpu [--frames N] [--rounds N] [--no-trim]   (defaults 10 and 3)
// Each round makes both sides anew and then runs N frames of each, alternating frame by frame
// (layer, raw, raw, layer, ...), so both meet the same load on a shared machine. Figures are the
// medians over all rounds; beside the ratio of the medians, the median of the ratios of
// neighbouring frames is given, which drifts least with the load. Beside wall time, each frame's
// process CPU time (all threads: the issuing thread, the GL thread, the rasteriser's threads) is
// compared.
#include "dxbc_asm/assembler.hpp"
#include "utils/process/heap_settings.hpp"
#include "platform/gpu/d3d11.hpp"
#include "platform/gpu/gl_context.hpp"

// Has to stand before glcorearb.h: the header declares prototypes for functions such as
// glCreateBuffers only when this macro is defined, and RawSide calls them directly.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace velmar::gpu;

namespace {

// These sizes hang together with tile(): 40 columns of 20 pixels make 800, 25 rows of 24 make 600,
// and 40 x 25 tiles make the 1,000 draws. The printed table repeats the draw and triangle counts
// as plain text, so a change here needs one there.
constexpr UINT width = 800, height = 600, draws = 1000, grid = 32;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Sums the CPU time of all threads in the process, so a frame's figure can exceed its wall time
// when threads run side by side. Only differences between two calls mean anything.
double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Takes a copy, so the caller's samples keep their order. With an even count it returns the upper
// of the two middle values: 30 samples give index 15. The list must not be empty, which main
// ensures by holding frames and rounds at 1 or more.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Mesh {
    // Five floats make a 20-byte vertex with the texture coordinates at byte 12. Both sides repeat
    // that stride and offset in their vertex layouts.
    std::vector<float> vertices;  // x, y, z, u, v
    std::vector<std::uint32_t> indices;
};

// A 32 x 32 grid over the unit square: 1,089 vertices, 2,048 triangles.
Mesh make_grid() {
    Mesh m;
    for (UINT y = 0; y <= grid; ++y)
        for (UINT x = 0; x <= grid; ++x) {
            const float u = float(x) / grid, v = float(y) / grid;
            // y is negated so that the mesh hangs down from its tile's top left corner while v
            // grows downwards. The depth of 0.5 lies inside the 0 to 1 clip range both sides use.
            m.vertices.insert(m.vertices.end(), {u, -v, 0.5f, u, v});
        }
    for (UINT y = 0; y < grid; ++y)
        for (UINT x = 0; x < grid; ++x) {
            // A row holds grid + 1 = 33 vertices, so the vertex below a is 33 further on. For x =
            // 0, y = 1 the corners are a = 33, b = 34, c = 66 and d = 67, and the two triangles
            // share the diagonal from a to d.
            const std::uint32_t a = y * (grid + 1) + x, b = a + 1, c = a + grid + 1, d = c + 1;
            m.indices.insert(m.indices.end(), {a, b, d, d, c, a});
        }
    return m;
}

// Tile i of the 40 x 25 layout of 20 x 24-pixel tiles: scale and offset in clip space.
void tile(UINT i, float out[4]) {
    const float tx = float(i % 40), ty = float(i / 40);
    // Clip space is 2 units wide, so 20 of 800 pixels are 0.05 units and 24 of 600 are 0.08. Tile
    // 41 is column 1, row 1, and gets the offset (-1 + 0.05, 1 - 0.08) = (-0.95, 0.92).
    out[0] = 2.f * 20 / width;
    out[1] = 2.f * 24 / height;
    out[2] = -1.f + tx * out[0];
    out[3] = 1.f - ty * out[1];
}

// Must compute the same position as gl_vs: xy times the constant's first two values plus its last
// two, z passed through and w set to 1. A change to one shader alone makes the final picture
// comparison fail.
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

// The counterpart of gl_fs: one texture sample times a constant colour. Both sides fill that
// constant with white, so the texel reaches the target unscaled.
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

// The two GL stages are linked as separate programs, so v_uv is matched by its explicit location
// 1, which gl_fs has to repeat.
const char* const gl_vs = R"(#version 450
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(binding = 0, std140) uniform Tile { vec4 tile; };
layout(location = 1) out vec2 v_uv;
void main() {
    gl_Position = vec4(position.xy * tile.xy + tile.zw, position.z, 1.0);
    v_uv = uv;
})";

// The binding numbers 14 and 64 are written again in RawSide::frame, where the buffer, texture and
// sampler are bound; they have to change together.
const char* const gl_fs = R"(#version 450
layout(location = 1) in vec2 v_uv;
layout(binding = 14, std140) uniform Colour { vec4 colour; };
layout(binding = 64) uniform sampler2D tex;
layout(location = 0) out vec4 target;
void main() { target = texture(tex, v_uv) * colour; })";

std::vector<std::uint8_t> texels() {
    std::vector<std::uint8_t> t(64 * 64 * 4);
    // The cast keeps the low byte: index 7 gives 259, stored as 3. A texture row is 256 bytes, so
    // the pattern starts again at 0 on each row. Both sides upload this same data, alpha included.
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = std::uint8_t(i * 37);
    return t;
}

struct Sample {
    double wall_ms;
    double cpu_ms;
};

// One frame's wall and process CPU time.
template <class F>
Sample time_frame(F&& frame) {
    const auto t0 = Clock::now();
    const double c0 = cpu_ms();
    // The callable has to wait for its own rendering. Both frame() methods end in a one-pixel read
    // for that reason; without it, work of one side would still be running while the other is
    // timed.
    frame();
    return {ms_since(t0), cpu_ms() - c0};
}

// The frame through the GPU layer: a device of its own, whose GL work runs on the layer's GL thread.
class LayerSide {
public:
    // Creates the resources the frames share, so that frame() is timed for recording, executing
    // and waiting, not for compiling shaders or uploading the mesh and texture.
    LayerSide() {
        D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, device.put(),
                          nullptr, immediate.put());
        const auto vs_code = velmar::dxbc::assemble(vs_listing);
        const auto ps_code = velmar::dxbc::assemble(ps_listing);
        device->CreateVertexShader(vs_code.data(), vs_code.size(), nullptr, vs.put());
        device->CreatePixelShader(ps_code.data(), ps_code.size(), nullptr, ps.put());
        // The semantic names must match the .input rows of vs_listing, whose assembled code is
        // handed to CreateInputLayout as the signature to check against. Offset 12 skips the three
        // position floats.
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        device->CreateInputLayout(elements, 2, vs_code.data(), vs_code.size(), layout.put());

        // With null data the buffer starts with undefined contents. That suits tile_cb alone,
        // which frame() fills before its first draw.
        auto make_buffer = [&](UINT bind, const void* data, UINT bytes) {
            const D3D11_BUFFER_DESC d{bytes, D3D11_USAGE_DEFAULT, bind, 0, 0, 0};
            const D3D11_SUBRESOURCE_DATA init{data, 0, 0};
            ComPtr<ID3D11Buffer> b;
            device->CreateBuffer(&d, data ? &init : nullptr, b.put());
            return b;
        };
        vb = make_buffer(D3D11_BIND_VERTEX_BUFFER, mesh.vertices.data(), UINT(mesh.vertices.size() * 4));
        ib = make_buffer(D3D11_BIND_INDEX_BUFFER, mesh.indices.data(), UINT(mesh.indices.size() * 4));
        // Default usage, not dynamic, because frame() writes it with UpdateSubresource. One
        // four-float vector is 16 bytes, and constant buffer sizes must be multiples of 16.
        tile_cb = make_buffer(D3D11_BIND_CONSTANT_BUFFER, nullptr, 16);
        const float white[4] = {1, 1, 1, 1};
        colour_cb = make_buffer(D3D11_BIND_CONSTANT_BUFFER, white, 16);

        const auto t = texels();
        // There is a single mip level, so the linear mip filter below has nothing to blend
        // between. The raw side's texture likewise has one level.
        D3D11_TEXTURE2D_DESC td{64, 64, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                                D3D11_BIND_SHADER_RESOURCE, 0, 0};
        const D3D11_SUBRESOURCE_DATA tinit{t.data(), 64 * 4, 0};
        device->CreateTexture2D(&td, &tinit, tex.put());
        device->CreateShaderResourceView(tex.get(), nullptr, srv.put());
        D3D11_SAMPLER_DESC sd{D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP,
                              D3D11_TEXTURE_ADDRESS_WRAP, 0, 1, D3D11_COMPARISON_ALWAYS, {0, 0, 0, 0}, 0, D3D11_FLOAT32_MAX};
        device->CreateSamplerState(&sd, sampler.put());

        D3D11_TEXTURE2D_DESC cd{width, height, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                                D3D11_BIND_RENDER_TARGET, 0, 0};
        device->CreateTexture2D(&cd, nullptr, colour.put());
        // Copied from the colour target's description because render target and depth buffer must
        // agree in size and sample count when bound together.
        D3D11_TEXTURE2D_DESC dd = cd;
        dd.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
        dd.BindFlags = D3D11_BIND_DEPTH_STENCIL;
        device->CreateTexture2D(&dd, nullptr, depth.put());
        device->CreateRenderTargetView(colour.get(), nullptr, rtv.put());
        device->CreateDepthStencilView(depth.get(), nullptr, dsv.put());
        // Culling is off, so the winding of the grid's triangles does not matter. This matches the
        // raw side, which leaves GL's face culling disabled, its default.
        D3D11_RASTERIZER_DESC rd{D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
        device->CreateRasterizerState(&rd, raster.put());

        // A texture the CPU maps for reading must be a staging one with no bind flags. Size and
        // format stay those of the colour target, since CopyResource requires matching dimensions
        // and compatible formats.
        D3D11_TEXTURE2D_DESC pd = cd;
        pd.Usage = D3D11_USAGE_STAGING;
        pd.BindFlags = 0;
        pd.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        device->CreateTexture2D(&pd, nullptr, full_stage.put());
        // pd is reused, so this shrinking has to come after full_stage is created.
        pd.Width = pd.Height = 1;
        device->CreateTexture2D(&pd, nullptr, pixel_stage.put());
    }

    void read_pixel() {
        immediate->CopySubresourceRegion(pixel_stage.get(), 0, 0, 0, 0, colour.get(), 0, &one);
        D3D11_MAPPED_SUBRESOURCE m{};
        // Mapping for read without the do-not-wait flag blocks until the copy, and the drawing
        // before it, has finished. That wait is the purpose here; the pixel's value is not used.
        immediate->Map(pixel_stage.get(), 0, D3D11_MAP_READ, 0, &m);
        immediate->Unmap(pixel_stage.get(), 0);
    }

    void read_full() {
        immediate->CopyResource(full_stage.get(), colour.get());
        D3D11_MAPPED_SUBRESOURCE m{};
        immediate->Map(full_stage.get(), 0, D3D11_MAP_READ, 0, &m);
        // m starts zeroed, so pData stays null if the map fails, and full_pixels then keeps what
        // it held before.
        if (m.pData) {
            // RowPitch may be larger than the 3,200 bytes of pixels in a row, so rows are copied
            // singly into a tightly packed buffer that compare_frames can index by width.
            for (UINT y = 0; y < height; ++y)
                std::memcpy(full_pixels.data() + std::size_t{y} * width * 4,
                            static_cast<const std::uint8_t*>(m.pData) + std::size_t{y} * m.RowPitch, width * 4);
        }
        immediate->Unmap(full_stage.get(), 0);
    }

    // The frame as the last read_full saw it, top row first.
    std::vector<std::uint8_t> full_pixels = std::vector<std::uint8_t>(std::size_t{width} * height * 4);

    void frame() {
        // The clock starts before the deferred context is created, so submitted_ms_ covers making
        // the context, recording, closing the list and executing it.
        const auto start = Clock::now();
        ComPtr<ID3D11DeviceContext> deferred;
        device->CreateDeferredContext(0, deferred.put());
        ID3D11RenderTargetView* target = rtv.get();
        // No depth-stencil or blend state is set, so the D3D11 defaults hold: depth test "less"
        // with writes on, and no blending. RawSide::frame has to match them.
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
            // Recorded in order with the draws, so draw i must see the values of tile i although
            // all draws share one buffer. The call takes its copy of t4 at once, which lets the
            // array live inside the loop.
            deferred->UpdateSubresource(tile_cb.get(), 0, nullptr, t4, 16, 0);
            deferred->DrawIndexed(UINT(mesh.indices.size()), 0, 0);
        }
        ComPtr<ID3D11CommandList> list;
        // FALSE drops the deferred context's state instead of restoring it; the context is
        // released at the end of this frame. The FALSE in the next call likewise leaves the
        // immediate context in its default state, and the read-backs need none of it.
        deferred->FinishCommandList(FALSE, list.put());
        immediate->ExecuteCommandList(list.get(), FALSE);
        // Taken before read_pixel, so the wait for rendering is left out of this figure while
        // time_frame still counts it.
        submitted_ms_ = ms_since(start);
        read_pixel();  // waits for the frame
    }

    // How long the last frame took until it was handed to the GL thread.
    double submitted_ms() const { return submitted_ms_; }

private:
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> immediate;
    ComPtr<ID3D11VertexShader> vs;
    ComPtr<ID3D11PixelShader> ps;
    ComPtr<ID3D11InputLayout> layout;
    const Mesh mesh = make_grid();
    ComPtr<ID3D11Buffer> vb, ib, tile_cb, colour_cb;
    ComPtr<ID3D11Texture2D> tex;
    ComPtr<ID3D11ShaderResourceView> srv;
    ComPtr<ID3D11SamplerState> sampler;
    ComPtr<ID3D11Texture2D> colour, depth;
    ComPtr<ID3D11RenderTargetView> rtv;
    ComPtr<ID3D11DepthStencilView> dsv;
    ComPtr<ID3D11RasterizerState> raster;
    ComPtr<ID3D11Texture2D> full_stage, pixel_stage;
    // Left, top, front, right, bottom, back, with the last three exclusive: exactly one pixel, at
    // (400, 300).
    const D3D11_BOX one{400, 300, 0, 401, 301, 1};
    double submitted_ms_ = 0;
};

GLuint gl_program(GLenum type, const char* source) {
    GLuint p = glCreateShaderProgramv(type, 1, &source);
    // glCreateShaderProgramv compiles and links in one call, so a compile error also shows up as a
    // failed link. The program is returned either way; a failure only prints a line.
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) std::fprintf(stderr, "GL program failed\n");
    return p;
}

// The same frame in raw GL on a context of its own, current on the calling thread (the layer does
// its GL work on a thread of its own).
class RawSide {
public:
    RawSide() : context(make_egl_surfaceless_context()) {
        // Without a current context no GL call may be made, so the constructor stops here with ok
        // still false. The caller has to test usable() before it calls frame() or a read-back.
        if (!context || !context->make_current()) return;
        ok = true;
        // Zero-to-one depth is D3D's clip range; with GL's default of -1 to 1, the mesh's z of 0.5
        // would land at depth 0.75 instead of 0.5.
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        glCreateBuffers(1, &vb);
        glNamedBufferStorage(vb, GLsizeiptr(mesh.vertices.size() * 4), mesh.vertices.data(), 0);
        glCreateBuffers(1, &ib);
        glNamedBufferStorage(ib, GLsizeiptr(mesh.indices.size() * 4), mesh.indices.data(), 0);
        glCreateBuffers(1, &tile_ub);
        // The storage is immutable, so this flag is needed for glNamedBufferSubData in frame().
        // The other buffers pass 0 because they are not written again.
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
        // The index buffer becomes part of the vertex array, which is why glDrawElements can pass
        // a null pointer: it means offset 0 in ib.
        glVertexArrayElementBuffer(vao, ib);
        const auto t = texels();
        glCreateTextures(GL_TEXTURE_2D, 1, &tex);
        glTextureStorage2D(tex, 1, GL_RGBA8, 64, 64);
        glTextureSubImage2D(tex, 0, 0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, t.data());
        glCreateSamplers(1, &sampler);
        // Only the filters are set. GL's default wrap mode is repeat, which equals the wrap
        // addressing of the layer's sampler.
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
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }

    bool usable() const { return ok; }

    void read_pixel() {
        std::uint8_t px[4];
        // Reading into client memory makes GL finish the drawing first, as Map does for the layer.
        // It reads the framebuffer that frame() bound, so a frame must have been drawn before
        // either read-back.
        glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    }

    void read_full() {
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, full_pixels.data());
    }

    // The frame as the last read_full saw it, bottom row first (GL's order).
    const std::vector<std::uint8_t>& pixels() const { return full_pixels; }

    void frame() {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, width, height);
        glEnable(GL_DEPTH_TEST);
        // Repeats D3D11's default depth comparison, which the layer's frame relies on without
        // setting it.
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
            // The preceding draw may still need the old contents, so the driver has to keep the
            // two in order. That per-draw cost is what the layer's UpdateSubresource is measured
            // against.
            glNamedBufferSubData(tile_ub, 0, 16, t4);
            glDrawElements(GL_TRIANGLES, GLsizei(mesh.indices.size()), GL_UNSIGNED_INT, nullptr);
        }
        read_pixel();
    }

private:
    std::unique_ptr<IGlContext> context;
    bool ok = false;
    const Mesh mesh = make_grid();
    GLuint vb = 0, ib = 0, tile_ub = 0, colour_ub = 0, vao = 0, tex = 0, sampler = 0, colour = 0, depth = 0, fbo = 0,
           pipeline = 0;
    std::vector<std::uint8_t> full_pixels = std::vector<std::uint8_t>(std::size_t{width} * height * 4);
};

// Pixels of the layer's frame (top row first) that differ from the raw frame (bottom row first).
struct Unlike {
    std::size_t pixels = 0;
    std::size_t lit = 0;  // pixels of the layer's frame that are not the clear colour
    // The greatest difference in a single channel, on the 0 to 255 scale.
    int largest = 0;
};

// Both buffers must hold width x height x 4 bytes. A pixel counts as unlike if any channel, alpha
// included, differs by as little as 1: (10, 20, 30, 255) against (10, 22, 29, 255) adds one pixel
// and makes largest at least 2.
Unlike compare_frames(const std::vector<std::uint8_t>& layer, const std::vector<std::uint8_t>& raw) {
    Unlike u;
    for (UINT y = 0; y < height; ++y) {
        const std::uint8_t* a = layer.data() + std::size_t{y} * width * 4;
        const std::uint8_t* b = raw.data() + std::size_t{height - 1 - y} * width * 4;
        for (UINT x = 0; x < width * 4; x += 4) {
            int worst = 0;
            for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a[x + c]) - int(b[x + c])));
            if (worst > 0) ++u.pixels;
            // Alpha is left out because the clear colour is black with full alpha. A drawn pixel
            // that comes out black is not counted, so lit can fall short of the area covered.
            if (a[x] || a[x + 1] || a[x + 2]) ++u.lit;
            u.largest = std::max(u.largest, worst);
        }
    }
    return u;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 10;
    int rounds = 3;
    bool trim = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Text that is not a number becomes 0 and is raised to 1. An option given last without its
        // value is ignored, as are unknown arguments.
        if (a == "--frames" && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        if (a == "--no-trim") trim = false;
    }
    // llvmpipe's threads otherwise make glibc return and re-fault heap pages all the time.
    if (trim) velmar::utils::keep_freed_memory();

    std::vector<double> raw_wall, layer_wall, raw_cpu, layer_cpu, wall_ratio, cpu_ratio, submitted;
    std::vector<double> raw_pixel, layer_pixel, raw_full, layer_full;
    Unlike unlike;
    for (int r = 0; r < rounds; ++r) {
        LayerSide layer;
        RawSide raw;
        if (!raw.usable()) {
            std::fprintf(stderr, "no surfaceless EGL context for the raw side\n");
            return 1;
        }
        // Three untimed frames a side take up first-use costs that would distort the samples. They
        // also leave the raw framebuffer bound for the read-backs further down.
        for (int i = 0; i < 3; ++i) {
            layer.frame();
            raw.frame();
        }
        for (int i = 0; i < frames; ++i) {
            // Who goes first alternates (layer, raw, raw, layer, ...), so neither always runs in
            // the wake of the other.
            Sample l{}, w{};
            // Adding r swaps the starting side from round to round. With 3 frames, the layer leads
            // twice in round 0 and once in round 1, so an odd frame count does not favour the same
            // side each time.
            if ((i + r) % 2 == 0) {
                l = time_frame([&] { layer.frame(); });
                w = time_frame([&] { raw.frame(); });
            } else {
                w = time_frame([&] { raw.frame(); });
                l = time_frame([&] { layer.frame(); });
            }
            layer_wall.push_back(l.wall_ms);
            raw_wall.push_back(w.wall_ms);
            layer_cpu.push_back(l.cpu_ms);
            raw_cpu.push_back(w.cpu_ms);
            // Pairs two frames that ran back to back, so a load that slows both largely cancels
            // out: 12 ms against 10 ms and 24 ms against 20 ms both give 1.2.
            wall_ratio.push_back(l.wall_ms / w.wall_ms);
            cpu_ratio.push_back(l.cpu_ms / w.cpu_ms);
            submitted.push_back(layer.submitted_ms());
        }
        // Nothing is drawn in this loop and the last frame has already been waited for, so these
        // times are those of the read-backs alone. The final read_full calls also fill the two
        // pixel buffers compared next.
        for (int i = 0; i < 50; ++i) {
            layer_pixel.push_back(time_frame([&] { layer.read_pixel(); }).wall_ms);
            raw_pixel.push_back(time_frame([&] { raw.read_pixel(); }).wall_ms);
            layer_full.push_back(time_frame([&] { layer.read_full(); }).wall_ms);
            raw_full.push_back(time_frame([&] { raw.read_full(); }).wall_ms);
        }
        const Unlike u = compare_frames(layer.full_pixels, raw.pixels());
        unlike.pixels = std::max(unlike.pixels, u.pixels);
        unlike.largest = std::max(unlike.largest, u.largest);
        // Differences keep their worst round through max, but here the worst is the smallest
        // count. Round 0 has to seed it, as the initial 0 would otherwise win every min.
        unlike.lit = r == 0 ? u.lit : std::min(unlike.lit, u.lit);
    }

    const auto quartiles = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        // For 30 samples these are indices 7 and 22; for a single sample both are index 0.
        return std::pair{v[v.size() / 4], v[v.size() * 3 / 4]};
    };
    const double wall = median(wall_ratio), cpu = median(cpu_ratio);
    const auto [wall_lo, wall_hi] = quartiles(wall_ratio);
    const auto [cpu_lo, cpu_hi] = quartiles(cpu_ratio);
    std::printf("heap trim threshold %s; %d rounds of %d frames a side, interleaved\n",
                trim ? "kept (the program's heap settings)" : "glibc default", rounds, frames);
    std::printf("%-46s %10s %10s\n", "", "raw GL", "layer");
    std::printf("%-46s %10.2f %10.2f   ratio of medians %.2f\n", "frame: 1000 draws x 2048 tris, cb update (ms)",
                median(raw_wall), median(layer_wall), median(layer_wall) / median(raw_wall));
    std::printf("%-46s %10.2f %10.2f   ratio of medians %.2f\n", "frame, process CPU time (ms)", median(raw_cpu),
                median(layer_cpu), median(layer_cpu) / median(raw_cpu));
    std::printf("%-46s %10s %10.3f\n", "layer: recorded and handed over after (ms)", "", median(submitted));
    std::printf("%-46s %10.4f %10.4f\n", "read-back 1 px (ms)", median(raw_pixel), median(layer_pixel));
    std::printf("%-46s %10.4f %10.4f\n", "read-back 800 x 600 (ms)", median(raw_full), median(layer_full));
    std::printf("neighbouring frames, layer / raw: wall %.2f (quartiles %.2f-%.2f), CPU %.2f (quartiles %.2f-%.2f)\n",
                wall, wall_lo, wall_hi, cpu, cpu_lo, cpu_hi);
    // Judged by the medians of the neighbouring-frame ratios, not by the ratios of medians in the
    // table, so the two can disagree. Missing the goal does not change the exit code.
    std::printf("goal (at most 1.1 times raw GL, wall and CPU): %s\n", wall <= 1.1 && cpu <= 1.1 ? "met" : "NOT met");
    std::printf("read-back of the last frame, layer against raw GL: %zu of %u pixels unlike (largest difference %d), "
                "%zu pixels drawn\n",
                unlike.pixels, width * height, unlike.largest, unlike.lit);
    // A layer that skips draws, or draws them wrong, may be fast; it must also make the same picture.
    if (unlike.pixels > 0 || unlike.lit < std::size_t{width} * height / 10) {
        // Two frames left at the clear colour would match perfectly, hence the second condition:
        // at least a tenth of the target, 48,000 of 480,000 pixels, must be lit in the poorest
        // round.
        std::fprintf(stderr, "FAIL: the layer's frame is not the raw program's\n");
        return 1;
    }
    return 0;
}
