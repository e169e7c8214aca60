// Sampling, empty slots, depth views and writing depth from a program.
#include "gpu_fixture.hpp"

#include "backend/embedded/embedded_shaders.hpp"

#include <cstring>

namespace velmar::gpu::test {
namespace {

// t0 through s1 and t1 through s0, added.
const char* const two_pairs_ps = R"(
ps_4_0
.input SV_POSITION 0 xyzw 0 POS float
.input TEXCOORD 0 xy 1 NONE float
.output SV_Target 0 xyzw 0 TARGET float
dcl_sampler s0, mode_default
dcl_sampler s1, mode_default
dcl_resource_texture2d (float,float,float,float) t0
dcl_resource_texture2d (float,float,float,float) t1
dcl_input_ps linear v1.xy
dcl_output o0.xyzw
dcl_temps 2
sample r0.xyzw, v1.xyxx, t0.xyzw, s1
sample r1.xyzw, v1.xyxx, t1.xyzw, s0
add o0.xyzw, r0.xyzw, r1.xyzw
ret
)";

// SV_Target = the cube t0 sampled through s0 in the direction cb0[0].xyz.
const char* const cube_ps = R"(
ps_4_0
.input SV_POSITION 0 xyzw 0 POS float
.output SV_Target 0 xyzw 0 TARGET float
dcl_constantbuffer cb0[1], immediateIndexed
dcl_sampler s0, mode_default
dcl_resource_texturecube (float,float,float,float) t0
dcl_output o0.xyzw
sample o0.xyzw, cb0[0].xyzx, t0.xyzw, s0
ret
)";

// SetUp prepares a 16 x 16 colour target and a vertex shader. A test then binds its own textures,
// samplers and constants, calls draw_quad and reads the target back.
class TextureTest : public GpuTest {
protected:
    void SetUp() override {
        // The base class goes first because the lines below already use the device and context it
        // supplies.
        GpuTest::SetUp();
        target = texture(W, H, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
        target_view = rtv(target.get());
        // Grey with half alpha equals none of the colours the tests expect, so a draw that never
        // reached the target shows up as a mismatch.
        const float grey[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        context->ClearRenderTargetView(target_view.get(), grey);
        // The bytecode is kept beside the shader object because draw_quad hands it to
        // bind_vertices on each call.
        vs_code = assemble(passthrough_vs);
        quad_vs = vs(vs_code);
    }
    // Draws over the whole target with the given pixel shader; a null colour view means the
    // fixture's own target. It binds no shader resources, samplers or constants itself, so the
    // caller sets those first. W and H may serve as defaults here although they are declared
    // further down, since default arguments see the complete class.
    void draw_quad(ID3D11PixelShader* p, ID3D11DepthStencilView* depth = nullptr, UINT w = W, UINT h = H,
                   ID3D11RenderTargetView* colour = nullptr) {
        bind_target(context.get(), colour ? colour : target_view.get(), depth, w, h);
        bind_vertices(context.get(), vs_code, quad(-1, 1, 1, -1));
        context->VSSetShader(quad_vs.get(), nullptr, 0);
        context->PSSetShader(p, nullptr, 0);
        context->Draw(6, 0);
    }

    // Tests lean on this size: 16 divides evenly into 4 x 4 blocks, and the 256 pixels make i /
    // 256 exact in a float.
    static constexpr UINT W = 16, H = 16;
    ComPtr<ID3D11Texture2D> target;
    ComPtr<ID3D11RenderTargetView> target_view;
    std::vector<std::uint8_t> vs_code;
    ComPtr<ID3D11VertexShader> quad_vs;
};

TEST_F(TextureTest, PointSamplingReturnsTexelsWithRowZeroOnTop) {
    // 4 x 4 texels, each distinct; every texel covers a 4 x 4 block of the target.
    std::vector<Rgba> texels(16);
    // Texel 5, for example, is (80, 250, 5, 255). Blue holds the index itself, so a failed
    // comparison names the texel that was really sampled.
    for (UINT i = 0; i < 16; ++i) texels[i] = {std::uint8_t(i * 16), std::uint8_t(255 - i), std::uint8_t(i), 255};
    auto tex = texture(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, texels.data(), 16);
    auto view = srv(tex.get());
    auto point = sampler(D3D11_FILTER_MIN_MAG_MIP_POINT);
    ID3D11ShaderResourceView* v = view.get();
    ID3D11SamplerState* s = point.get();
    context->PSSetShaderResources(0, 1, &v);
    context->PSSetSamplers(0, 1, &s);
    draw_quad(ps(assemble(sample_ps)).get());
    const auto px = read_rgba(target.get());
    // Pixel (5, 9) lies in column 5 / 4 = 1 and row 9 / 4 = 2, so it must equal texel 2 * 4 + 1 =
    // 9.
    for (UINT y = 0; y < H; ++y)
        for (UINT x = 0; x < W; ++x) ASSERT_EQ(px[y * W + x], texels[(y / 4) * 4 + x / 4]) << x << "," << y;
}

TEST_F(TextureTest, BgraTextureSamplesAsRgba) {
    const std::uint8_t bgra[4] = {10, 20, 30, 40};  // b, g, r, a
    // With a single texel, filtering and addressing cannot change the result, so no sampler is
    // bound.
    auto tex = texture(1, 1, DXGI_FORMAT_B8G8R8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, bgra, 4);
    auto view = srv(tex.get());
    ID3D11ShaderResourceView* v = view.get();
    context->PSSetShaderResources(0, 1, &v);
    draw_quad(ps(assemble(sample_ps)).get());
    EXPECT_EQ(read_rgba(target.get())[0], (Rgba{30, 20, 10, 40}));
}

TEST_F(TextureTest, EmptySlotsSampleTransparentBlack) {
    // No view and no sampler bound: Direct3D reads (0, 0, 0, 0), which GL does not by itself.
    draw_quad(ps(assemble(sample_ps)).get());
    for (const Rgba& px : read_rgba(target.get())) ASSERT_EQ(px, (Rgba{0, 0, 0, 0}));
}

TEST_F(TextureTest, TexturesAndSamplersPairByRegister) {
    // t0 must go through s1 (which starts at level 1) and t1 through s0 (level 0); swapping
    // either pairing changes the sum.
    D3D11_TEXTURE2D_DESC d{2, 2, 2, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                           D3D11_BIND_SHADER_RESOURCE, 0, 0};
    // The levels use separate channels, red for level 0 and green for level 1, so the sum tells
    // which level t0 was read from.
    const Rgba level0[4] = {{10, 0, 0, 0}, {10, 0, 0, 0}, {10, 0, 0, 0}, {10, 0, 0, 0}};
    const Rgba level1[1] = {{0, 100, 0, 0}};
    // One entry per mip level, largest first; the row pitches are 2 * 4 = 8 and 1 * 4 = 4 bytes.
    const D3D11_SUBRESOURCE_DATA init[2] = {{level0, 8, 0}, {level1, 4, 0}};
    ComPtr<ID3D11Texture2D> with_mips;
    ASSERT_EQ(device->CreateTexture2D(&d, init, with_mips.put()), S_OK);
    const Rgba other[1] = {{0, 0, 1, 255}};
    auto plain = texture(1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, other, 4);
    ComPtr<ID3D11ShaderResourceView> v1;
    ASSERT_EQ(device->CreateShaderResourceView(plain.get(), nullptr, v1.put()), S_OK);
    ComPtr<ID3D11ShaderResourceView> full;
    ASSERT_EQ(device->CreateShaderResourceView(with_mips.get(), nullptr, full.put()), S_OK);
    auto level0_sampler = sampler(D3D11_FILTER_MIN_MAG_MIP_POINT);
    auto level1_sampler = sampler(D3D11_FILTER_MIN_MAG_MIP_POINT, 1.f);
    // The array index is the register: t0 is the texture with mips and t1 the plain one, while s0
    // starts at level 0 and s1 at level 1.
    ID3D11ShaderResourceView* views[2] = {full.get(), v1.get()};
    ID3D11SamplerState* samplers[2] = {level0_sampler.get(), level1_sampler.get()};
    context->PSSetShaderResources(0, 2, views);
    context->PSSetSamplers(0, 2, samplers);
    draw_quad(ps(assemble(two_pairs_ps)).get());
    // Level 1 of t0 plus the plain texel gives (0, 100, 0, 0) + (0, 0, 1, 255). Had t0 gone
    // through s0, red would be 10 and green 0.
    for (const Rgba& px : read_rgba(target.get())) ASSERT_EQ(px, (Rgba{0, 100, 1, 255}));
}

TEST_F(TextureTest, CubeFacesAndTheirTexelsAreWhereDirect3DLooks) {
    // 2 x 2 faces; texel (face, row, column) = (40 f, 100 + row, 200 + column).
    std::vector<Rgba> faces(6 * 4);
    // Every texel gets a distinct colour: face 2, index 3 is row 1, column 1 and becomes (80, 101,
    // 201, 255).
    for (UINT f = 0; f < 6; ++f)
        for (UINT i = 0; i < 4; ++i) faces[f * 4 + i] = {std::uint8_t(40 * f), std::uint8_t(100 + i / 2), std::uint8_t(200 + i % 2), 255};
    D3D11_SUBRESOURCE_DATA init[6];
    // Each face is an array slice with one mip level, so face f is subresource f. The entries
    // point into faces, which must stay alive until the texture is created.
    for (UINT f = 0; f < 6; ++f) init[f] = {&faces[f * 4], 8, 0};
    D3D11_TEXTURE2D_DESC d{2, 2, 1, 6, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                           D3D11_BIND_SHADER_RESOURCE, 0, D3D11_RESOURCE_MISC_TEXTURECUBE};
    ComPtr<ID3D11Texture2D> cube;
    ASSERT_EQ(device->CreateTexture2D(&d, init, cube.put()), S_OK);
    ComPtr<ID3D11ShaderResourceView> view;
    ASSERT_EQ(device->CreateShaderResourceView(cube.get(), nullptr, view.put()), S_OK);
    auto point = sampler(D3D11_FILTER_MIN_MAG_MIP_POINT);
    auto p = ps(assemble(cube_ps));
    // One 16-byte register with no initial data; the loop fills it before each draw.
    auto direction = constants(nullptr, 16);
    ID3D11ShaderResourceView* v = view.get();
    ID3D11SamplerState* s = point.get();
    ID3D11Buffer* b = direction.get();
    context->PSSetShaderResources(0, 1, &v);
    context->PSSetSamplers(0, 1, &s);
    context->PSSetConstantBuffers(0, 1, &b);
    // Face selection and (u, v) per the cube addressing table; v = 0 is texel row 0.
    struct Case {
        float x, y, z;
        UINT face, row, column;
    };
    // Coordinates of 0.5 and -0.5 hit texel centres. In the first row u = 0.5 maps to (0.5 + 1) /
    // 2 = 0.75, column 1 of 2, and v = -0.5 maps to 0.25, row 0.
    const Case cases[] = {
        {1, 0.5f, -0.5f, 0, 0, 1},   // +X: u = -z, v = -y
        {-1, -0.5f, -0.5f, 1, 1, 0}, // -X: u = z, v = -y
        {0.5f, 1, 0.5f, 2, 1, 1},    // +Y: u = x, v = z
        {0.5f, -1, 0.5f, 3, 0, 1},   // -Y: u = x, v = -z
        {-0.5f, 0.5f, 1, 4, 0, 0},   // +Z: u = x, v = -y
        {-0.5f, -0.5f, -1, 5, 1, 1}, // -Z: u = -x, v = -y
    };
    for (const Case& c : cases) {
        const float dir[4] = {c.x, c.y, c.z, 0};
        // The buffer stays bound throughout; updating its contents is enough to turn the next draw
        // to another face.
        context->UpdateSubresource(direction.get(), 0, nullptr, dir, 16, 0);
        draw_quad(p.get());
        // The direction is the same for the whole quad, so one pixel is enough. The first case
        // reads index 0 * 4 + 0 * 2 + 1 = 1, which is (0, 100, 201, 255).
        EXPECT_EQ(read_rgba(target.get())[0], faces[c.face * 4 + c.row * 2 + c.column]) << "face " << c.face;
    }
}

TEST_F(TextureTest, DepthCopyProgramWritesTheSampledRedIntoDepth) {
    // The embedded pair of the depth-copy pass: red of an R32F texture becomes depth.
    const auto quad_vs_code = bytes_of(backend::embedded_quad_vs4());
    auto quad4 = vs(quad_vs_code);
    auto copy_ps = ps(bytes_of(backend::embedded_depth_copy_ps4()));
    std::vector<float> reds(W * H);
    // Values run from 0 to 255 / 256, all different and all exact in a float, so a shifted or
    // flipped copy cannot pass.
    for (UINT i = 0; i < reds.size(); ++i) reds[i] = float(i) / float(reds.size());
    auto source = texture(W, H, DXGI_FORMAT_R32_FLOAT, D3D11_BIND_SHADER_RESOURCE, reds.data(), W * 4);
    auto source_view = srv(source.get());
    // An identity matrix leaves the quad's corners, given in clip space, where they are.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    auto mvp = constants(identity, 64);
    auto point = sampler(D3D11_FILTER_MIN_MAG_MIP_POINT);
    // Depth must be enabled for anything to be written to it; the ALWAYS comparison then lets
    // every fragment through whatever the buffer holds.
    D3D11_DEPTH_STENCIL_DESC always{TRUE, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_ALWAYS, FALSE, 0xff, 0xff, {}, {}};
    ComPtr<ID3D11DepthStencilState> write_all;
    ASSERT_EQ(device->CreateDepthStencilState(&always, write_all.put()), S_OK);

    for (DXGI_FORMAT format : {DXGI_FORMAT_D32_FLOAT, DXGI_FORMAT_D24_UNORM_S8_UINT}) {
        SCOPED_TRACE(format);
        auto depth = texture(W, H, format, D3D11_BIND_DEPTH_STENCIL);
        auto depth_view = dsv(depth.get());
        // The clear value 1 is larger than any of the reds, so a pixel the draw missed is told
        // apart from a written one.
        context->ClearDepthStencilView(depth_view.get(), D3D11_CLEAR_DEPTH, 1.f, 0);
        ID3D11Buffer* b = mvp.get();
        ID3D11ShaderResourceView* v = source_view.get();
        ID3D11SamplerState* s = point.get();
        bind_target(context.get(), target_view.get(), depth_view.get(), W, H);
        // Texture coordinates start at byte 12, right after the three position floats.
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        ComPtr<ID3D11InputLayout> layout;
        ASSERT_EQ(device->CreateInputLayout(elements, 2, quad_vs_code.data(), quad_vs_code.size(), layout.put()), S_OK);
        const auto q = quad(-1, 1, 1, -1);
        auto vb = buffer(D3D11_BIND_VERTEX_BUFFER, q.data(), UINT(q.size() * sizeof(Vertex)));
        ID3D11Buffer* vbs = vb.get();
        const UINT stride = sizeof(Vertex), offset = 0;
        context->IASetInputLayout(layout.get());
        context->IASetVertexBuffers(0, 1, &vbs, &stride, &offset);
        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        context->VSSetShader(quad4.get(), nullptr, 0);
        context->VSSetConstantBuffers(0, 1, &b);
        context->PSSetShader(copy_ps.get(), nullptr, 0);
        // The same view goes into slot 1, then slot 0, and slot 1 is emptied again. Clearing one
        // slot must leave the other binding of that view intact.
        context->PSSetShaderResources(1, 1, &v);  // not the slot the program reads
        ID3D11ShaderResourceView* none = nullptr;
        context->PSSetShaderResources(0, 1, &v);
        context->PSSetShaderResources(1, 1, &none);
        context->PSSetSamplers(1, 1, &s);
        context->OMSetDepthStencilState(write_all.get(), 0);
        context->Draw(6, 0);
        // Null puts the default depth state back, so this state does not outlast the draw.
        context->OMSetDepthStencilState(nullptr, 0);

        const auto raw = read(depth.get());
        for (UINT i = 0; i < W * H; ++i) {
            if (format == DXGI_FORMAT_D32_FLOAT) {
                float d;
                std::memcpy(&d, raw.data() + 4 * i, 4);
                // Exact equality holds because a 32-bit float depth stores each red without
                // rounding.
                ASSERT_EQ(d, reds[i]) << i;
            } else {
                std::uint32_t d;
                std::memcpy(&d, raw.data() + 4 * i, 4);
                // The low 24 bits hold depth scaled by 2^24 - 1, and the mask drops the stencil
                // byte. For i = 128 the product is 8388607.5, so a tolerance of 1 accepts rounding
                // either way.
                const double expected = reds[i] * 16777215.0;
                ASSERT_NEAR(double(d & 0xffffff), expected, 1.0) << i;
            }
        }
        // The target was grey before the first draw, so zeros show that the program also puts
        // transparent black into the colour target.
        for (const Rgba& px : read_rgba(target.get())) ASSERT_EQ(px, (Rgba{0, 0, 0, 0}));
    }
}

TEST_F(TextureTest, DepthTexturesReadThroughTheirShaderViews) {
    // A typeless depth texture drawn into as depth, then sampled: red is the depth.
    struct Case {
        // The resource format only fixes the storage; the two view formats decide how the same
        // bits are written as depth and read as a colour.
        DXGI_FORMAT resource, depth_view, shader_view;
    };
    const Case cases[] = {
        {DXGI_FORMAT_R32_TYPELESS, DXGI_FORMAT_D32_FLOAT, DXGI_FORMAT_R32_FLOAT},
        {DXGI_FORMAT_R24G8_TYPELESS, DXGI_FORMAT_D24_UNORM_S8_UINT, DXGI_FORMAT_R24_UNORM_X8_TYPELESS},
        {DXGI_FORMAT_R16_TYPELESS, DXGI_FORMAT_D16_UNORM, DXGI_FORMAT_R16_UNORM},
        {DXGI_FORMAT_R32G8X24_TYPELESS, DXGI_FORMAT_D32_FLOAT_S8X24_UINT, DXGI_FORMAT_R32_FLOAT_X8X24_TYPELESS},
    };
    auto sample = ps(assemble(sample_ps));
    auto point = sampler(D3D11_FILTER_MIN_MAG_MIP_POINT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        auto depth = texture(W, H, c.resource, D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE);
        auto dv = dsv(depth.get(), c.depth_view);
        auto sv = srv(depth.get(), c.shader_view);
        // The depth comes from this clear alone; no geometry is drawn into the depth view.
        context->ClearDepthStencilView(dv.get(), D3D11_CLEAR_DEPTH, 0.5f, 0);
        ID3D11ShaderResourceView* v = sv.get();
        ID3D11SamplerState* s = point.get();
        // Unbind the depth target first: a texture is either target or input.
        bind_target(context.get(), target_view.get(), nullptr, W, H);
        context->PSSetShaderResources(0, 1, &v);
        context->PSSetSamplers(0, 1, &s);
        draw_quad(sample.get());
        for (const Rgba& px : read_rgba(target.get())) {
            // 0.5 * 255 is 127.5, hence the tolerance of 1. Red is close to the grey the target
            // started with, so it is green, blue and alpha that differ from it: channels the view
            // lacks read as 0, and alpha as 1.
            ASSERT_NEAR(px.r, 128, 1);
            ASSERT_EQ(px.g, 0);
            ASSERT_EQ(px.b, 0);
            ASSERT_EQ(px.a, 255);
        }
    }
}

TEST_F(TextureTest, DepthCopiesIntoItsShaderReadableTwin) {
    // A D24S8 depth texture copied whole into an R24_UNORM_X8 texture keeps its bits; D16 into R16.
    struct Case {
        DXGI_FORMAT depth, twin;
    };
    for (const Case c : {Case{DXGI_FORMAT_D24_UNORM_S8_UINT, DXGI_FORMAT_R24_UNORM_X8_TYPELESS},
                         Case{DXGI_FORMAT_D16_UNORM, DXGI_FORMAT_R16_UNORM}}) {
        SCOPED_TRACE(c.depth);
        auto depth = texture(W, H, c.depth, D3D11_BIND_DEPTH_STENCIL);
        auto dv = dsv(depth.get());
        // Depth and stencil both get nonzero values, so in the D24 case losing either in the copy
        // would show.
        context->ClearDepthStencilView(dv.get(), D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 0.25f, 7);
        auto twin = texture(W, H, c.twin, D3D11_BIND_SHADER_RESOURCE);
        context->CopyResource(twin.get(), depth.get());
        // This compares all bytes, stencil included, but would also hold if both textures were
        // wrong alike; the checks below therefore compare the source with known numbers.
        EXPECT_EQ(read(twin.get()), read(depth.get()));
        const auto raw = read(depth.get());
        if (c.depth == DXGI_FORMAT_D24_UNORM_S8_UINT) {
            std::uint32_t v;
            std::memcpy(&v, raw.data(), 4);
            // 0.25 * 16777215 = 4194303.75 rounds to 4194304, and with stencil 7 on top the whole
            // word is 0x07400000.
            EXPECT_EQ(v & 0xffffff, 4194304u);  // 0.25 in 24 bits
            EXPECT_EQ(v >> 24, 7u);             // stencil in the high byte
        } else {
            std::uint16_t v;
            std::memcpy(&v, raw.data(), 2);
            // In 16 bits, 0.25 * 65535 = 16383.75, which rounds to 16384.
            EXPECT_EQ(v, 16384);
        }
    }
}

}  // namespace
}  // namespace velmar::gpu::test
