// How translated programs meet Direct3D's rules: per-stage registers, signatures matched by
// register, system values and interpolation.
#include "gpu_fixture.hpp"

#include "backend/embedded/embedded_shaders.hpp"

namespace velmar::gpu::test {
namespace {

// Inputs in the register order TEXCOORD0 v0, COLOR0 v1, POSITION0 v2; outputs SV_POSITION o0,
// TEXCOORD0 o1.xy, COLOR0 o2.
const char* const shuffled_vs = R"(
vs_4_0
.input TEXCOORD 0 xy 0 NONE float
.input COLOR 0 xyzw 1 NONE float
.input POSITION 0 xyz 2 NONE float
.output SV_POSITION 0 xyzw 0 POS float
.output TEXCOORD 0 xy 1 NONE float
.output COLOR 0 xyzw 2 NONE float
dcl_input v0.xy
dcl_input v1.xyzw
dcl_input v2.xyz
dcl_output_siv o0.xyzw, position
dcl_output o1.xy
dcl_output o2.xyzw
mov o0.xyz, v2.xyzx
mov o0.w, l(1.0)
mov o1.xy, v0.xyxx
mov o2.xyzw, v1.xyzw
ret
)";

// Reads COLOR0 only: v1 is a hole.
const char* const colour_only_ps = R"(
ps_4_0
.input SV_POSITION 0 xyzw 0 POS float
.input COLOR 0 xyzw 2 NONE float
.output SV_Target 0 xyzw 0 TARGET float
dcl_input_ps linear v2.xyzw
dcl_output o0.xyzw
mov o0.xyzw, v2.xyzw
ret
)";

// Reads TEXCOORD0 only.
const char* const texcoord_only_ps = R"(
ps_4_0
.input SV_POSITION 0 xyzw 0 POS float
.input TEXCOORD 0 xy 1 NONE float
.output SV_Target 0 xyzw 0 TARGET float
dcl_input_ps linear v1.xy
dcl_output o0.xyzw
mov o0.xy, v1.xyxx
mov o0.zw, l(0, 0, 0, 1.0)
ret
)";

// SV_Target = ((x - 0.5) / 255, (y - 0.5) / 255, 0, 1) from SV_Position.
const char* const position_ps = R"(
ps_4_0
.input SV_POSITION 0 xyzw 0 POS float
.output SV_Target 0 xyzw 0 TARGET float
dcl_input_ps_siv linear noperspective v0.xy, position
dcl_output o0.xyzw
dcl_temps 1
add r0.xy, v0.xyxx, l(-0.5, -0.5, 0, 0)
div o0.xy, r0.xyxx, l(255.0, 255.0, 1.0, 1.0)
mov o0.zw, l(0, 0, 0, 1.0)
ret
)";

// COLOR0.x = SV_VertexID / 255 and COLOR0.y = SV_InstanceID / 255, not interpolated.
const char* const ids_vs = R"(
vs_4_0
.input POSITION 0 xyz 0 NONE float
.input SV_VertexID 0 x 1 VERTID uint
.input SV_InstanceID 0 x 2 INSTID uint
.output SV_POSITION 0 xyzw 0 POS float
.output COLOR 0 xyzw 1 NONE float
dcl_input v0.xyz
dcl_input_sgv v1.x, vertex_id
dcl_input_sgv v2.x, instance_id
dcl_output_siv o0.xyzw, position
dcl_output o1.xyzw
dcl_temps 1
mov o0.xyz, v0.xyzx
mov o0.w, l(1.0)
utof r0.x, v1.x
utof r0.y, v2.x
div o1.xy, r0.xyxx, l(255.0, 255.0, 1.0, 1.0)
mov o1.zw, l(0, 0, 0, 1.0)
ret
)";

const char* const flat_colour_ps = R"(
ps_4_0
.input SV_POSITION 0 xyzw 0 POS float
.input COLOR 0 xyzw 1 NONE float
.output SV_Target 0 xyzw 0 TARGET float
dcl_input_ps constant v1.xyzw
dcl_output o0.xyzw
mov o0.xyzw, v1.xyzw
ret
)";

const char* const red_ps = R"(
ps_5_0
.input TEXCOORD 2 xy 0 NONE float
.output SV_Target 0 xyzw 0 TARGET float
dcl_constantbuffer cb0[1], immediateIndexed
dcl_output o0.xyzw
mov o0.xyzw, cb0[0].xyzw
ret
)";

// Passes the triangle through, replacing TEXCOORD0 with its own cb0[0].xy.
const char* const retexture_gs = R"(
gs_4_0
.input SV_POSITION 0 xyzw 0 POS float
.input TEXCOORD 0 xy 1 NONE float
.output SV_POSITION 0 xyzw 0 POS float
.output TEXCOORD 0 xy 1 NONE float
dcl_constantbuffer cb0[1], immediateIndexed
dcl_input_siv v[3][0].xyzw, position
dcl_inputprimitive triangle
dcl_outputtopology trianglestrip
dcl_output_siv o0.xyzw, position
dcl_output o1.xy
dcl_maxout 3
mov o0.xyzw, v[0][0].xyzw
mov o1.xy, cb0[0].xyxx
emit
mov o0.xyzw, v[1][0].xyzw
mov o1.xy, cb0[0].xyxx
emit
mov o0.xyzw, v[2][0].xyzw
mov o1.xy, cb0[0].xyxx
emit
cut
ret
)";

// TEXCOORD0 and TEXCOORD1 share o1: xy and zw.
const char* const packed_vs = R"(
vs_4_0
.input POSITION 0 xyz 0 NONE float
.input TEXCOORD 0 xy 1 NONE float
.output SV_POSITION 0 xyzw 0 POS float
.output TEXCOORD 0 xy 1 NONE float
.output TEXCOORD 1 zw 1 NONE float
dcl_input v0.xyz
dcl_input v1.xy
dcl_output_siv o0.xyzw, position
dcl_output o1.xy
dcl_output o1.zw
mov o0.xyz, v0.xyzx
mov o0.w, l(1.0)
mov o1.xy, v1.xyxx
mov o1.zw, l(0, 0, 0.2, 0.4)
ret
)";

const char* const packed_ps = R"(
ps_4_0
.input SV_POSITION 0 xyzw 0 POS float
.input TEXCOORD 0 xy 1 NONE float
.input TEXCOORD 1 zw 1 NONE float
.output SV_Target 0 xyzw 0 TARGET float
dcl_input_ps linear v1.xy
dcl_input_ps linear v1.zw
dcl_output o0.xyzw
mov o0.xyzw, v1.zwxy
ret
)";

class SemanticsTest : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        target = texture(W, H, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
        target_view = rtv(target.get());
        const float clear[4] = {0, 0, 0, 0};
        context->ClearRenderTargetView(target_view.get(), clear);
        bind_target(context.get(), target_view.get(), nullptr, W, H);
    }
    static constexpr UINT W = 64, H = 64;
    ComPtr<ID3D11Texture2D> target;
    ComPtr<ID3D11RenderTargetView> target_view;
};

TEST_F(SemanticsTest, EachStageHasItsOwnConstantBufferZero) {
    // The vertex program's cb0 is a matrix onto the upper half, the pixel program's cb0 a colour.
    const auto code = bytes_of(backend::embedded_pick_vs5());
    auto v = vs(code);
    auto p = ps(assemble(red_ps));
    const float matrix[16] = {1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, 1};
    const float red[4] = {1, 0, 0, 1};
    auto vcb = constants(matrix, 64);
    auto pcb = constants(red, 16);
    ID3D11Buffer* a = vcb.get();
    ID3D11Buffer* b = pcb.get();
    bind_vertices(context.get(), code, quad(-1, 1, 1, -1));
    context->VSSetShader(v.get(), nullptr, 0);
    context->PSSetShader(p.get(), nullptr, 0);
    context->VSSetConstantBuffers(0, 1, &a);
    context->PSSetConstantBuffers(0, 1, &b);
    context->Draw(6, 0);
    const auto px = read_rgba(target.get());
    for (UINT y = 0; y < H; ++y)
        ASSERT_EQ(px[y * W + 7], y < H / 2 ? (Rgba{255, 0, 0, 255}) : (Rgba{0, 0, 0, 0})) << "row " << y;
}

TEST_F(SemanticsTest, InputsAndVaryingsMeetByRegister) {
    // The layout lists POSITION, TEXCOORD0, COLOR0; the program has them in another register order.
    struct V {
        float pos[3];
        float uv[2];
        float colour[4];
    };
    const float c[4] = {0.2f, 0.4f, 0.6f, 1.f}, uv[2] = {0.8f, 0.6f};
    std::vector<V> vertices;
    for (const Vertex& q : quad(-1, 1, 1, -1)) vertices.push_back({{q.x, q.y, q.z}, {uv[0], uv[1]}, {c[0], c[1], c[2], c[3]}});
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    const auto code = assemble(shuffled_vs);
    ComPtr<ID3D11InputLayout> layout;
    ASSERT_EQ(device->CreateInputLayout(elements, 3, code.data(), code.size(), layout.put()), S_OK);
    auto vb = buffer(D3D11_BIND_VERTEX_BUFFER, vertices.data(), UINT(vertices.size() * sizeof(V)));
    ID3D11Buffer* b = vb.get();
    const UINT stride = sizeof(V), offset = 0;
    context->IASetInputLayout(layout.get());
    context->IASetVertexBuffers(0, 1, &b, &stride, &offset);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    auto v = vs(code);
    context->VSSetShader(v.get(), nullptr, 0);

    struct Case {
        const char* ps;
        Rgba expected;
    };
    const Case cases[] = {
        {colour_only_ps, {51, 102, 153, 255}},   // skips v1
        {texcoord_only_ps, {204, 153, 0, 255}},  // v1 only
    };
    for (const Case& k : cases) {
        auto p = ps(assemble(k.ps));
        context->PSSetShader(p.get(), nullptr, 0);
        context->Draw(6, 0);
        for (const Rgba& px : read_rgba(target.get())) ASSERT_EQ(px, k.expected);
    }
}

TEST_F(SemanticsTest, GeometryProgramsSitBetweenTheStages) {
    const auto code = assemble(passthrough_vs);
    auto v = vs(code);
    const auto gs_code = assemble(retexture_gs);
    ComPtr<ID3D11GeometryShader> g;
    ASSERT_EQ(device->CreateGeometryShader(gs_code.data(), gs_code.size(), nullptr, g.put()), S_OK);
    auto p = ps(assemble(texcoord_only_ps));
    const float uv[4] = {0.6f, 0.2f, 0, 0};
    auto gcb = constants(uv, 16);
    ID3D11Buffer* b = gcb.get();
    bind_vertices(context.get(), code, quad(-1, 1, 1, -1));
    context->VSSetShader(v.get(), nullptr, 0);
    context->GSSetShader(g.get(), nullptr, 0);
    context->GSSetConstantBuffers(0, 1, &b);
    context->PSSetShader(p.get(), nullptr, 0);
    context->Draw(6, 0);
    for (const Rgba& px : read_rgba(target.get())) ASSERT_EQ(px, (Rgba{153, 51, 0, 255}));

    // Without it the vertex program's own coordinates arrive again.
    context->GSSetShader(nullptr, nullptr, 0);
    context->Draw(6, 0);
    const auto px = read_rgba(target.get());
    EXPECT_LT(px[0].r, 4);  // u at the first and last pixel centres
    EXPECT_GT(px[W - 1].r, 251);
}

TEST_F(SemanticsTest, PackedVaryingsShareARegister) {
    const auto code = assemble(packed_vs);
    auto v = vs(code);
    auto p = ps(assemble(packed_ps));
    std::vector<Vertex> vertices = quad(-1, 1, 1, -1);
    for (Vertex& x : vertices) x.u = 0.6f, x.v = 0.8f;
    bind_vertices(context.get(), code, vertices);
    context->VSSetShader(v.get(), nullptr, 0);
    context->PSSetShader(p.get(), nullptr, 0);
    context->Draw(6, 0);
    for (const Rgba& px : read_rgba(target.get())) ASSERT_EQ(px, (Rgba{51, 102, 153, 204}));
}

TEST_F(SemanticsTest, PixelPositionIsColumnAndRow) {
    const auto code = assemble(passthrough_vs);
    auto v = vs(code);
    auto p = ps(assemble(position_ps));
    bind_vertices(context.get(), code, quad(-1, 1, 1, -1));
    context->VSSetShader(v.get(), nullptr, 0);
    context->PSSetShader(p.get(), nullptr, 0);
    context->Draw(6, 0);
    const auto px = read_rgba(target.get());
    for (UINT y = 0; y < H; ++y)
        for (UINT x = 0; x < W; ++x) ASSERT_EQ(px[y * W + x], (Rgba{std::uint8_t(x), std::uint8_t(y), 0, 255}));
}

TEST_F(SemanticsTest, SystemValuesAndFlatInterpolationFollowDirect3D) {
    const auto code = assemble(ids_vs);
    const D3D11_INPUT_ELEMENT_DESC position{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
    ComPtr<ID3D11InputLayout> layout;
    ASSERT_EQ(device->CreateInputLayout(&position, 1, code.data(), code.size(), layout.put()), S_OK);
    // Six vertices: one full-target triangle twice.
    const float tri[6][3] = {{-1, 1, 0.5f}, {3, 1, 0.5f}, {-1, -3, 0.5f}, {-1, 1, 0.5f}, {3, 1, 0.5f}, {-1, -3, 0.5f}};
    auto vb = buffer(D3D11_BIND_VERTEX_BUFFER, tri, sizeof tri);
    ID3D11Buffer* b = vb.get();
    const UINT stride = 12, offset = 0;
    context->IASetInputLayout(layout.get());
    context->IASetVertexBuffers(0, 1, &b, &stride, &offset);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    auto v = vs(code);
    auto p = ps(assemble(flat_colour_ps));
    context->VSSetShader(v.get(), nullptr, 0);
    context->PSSetShader(p.get(), nullptr, 0);

    struct Case {
        UINT start_vertex, instances, start_instance;
        Rgba expected;  // red: the first vertex's id; green: the last instance's id
    };
    const Case cases[] = {
        {3, 1, 0, {3, 0, 0, 255}},  // flat values come from the first vertex, ids count from the start
        {0, 1, 5, {0, 0, 0, 255}},  // the instance id does not include the start instance
        {0, 2, 5, {0, 1, 0, 255}},
    };
    for (const Case& c : cases) {
        context->DrawInstanced(3, c.instances, c.start_vertex, c.start_instance);
        for (const Rgba& px : read_rgba(target.get())) ASSERT_EQ(px, c.expected) << c.start_vertex << "/" << c.start_instance;
    }
}

}  // namespace
}  // namespace velmar::gpu::test
