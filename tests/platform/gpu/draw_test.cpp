// Exact pixels through the whole path: translated programs, state, targets and read-back.
#include "gpu_fixture.hpp"

#include "backend/embedded/embedded_shaders.hpp"
#include "platform/gpu/device.hpp"

#include <cstring>

namespace velmar::gpu::test {
namespace {

// Leaves positions as they are, so vertices can be given directly in clip space. It equals its own
// transpose, so the result does not depend on row or column order.
const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Gives each test a cleared 64 x 64 colour target and helpers that draw a list of vertices in one
// flat colour. Most tests draw with these, change one piece of state, draw again with what is
// still bound, and check the pixels read back.
class DrawTest : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        colour = texture(W, H, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE);
        colour_view = rtv(colour.get());
        const float clear[4] = {0, 0, 0, 0};
        // Transparent black, so a pixel no draw touched reads as 0, 0, 0, 0 and differs from
        // opaque black.
        context->ClearRenderTargetView(colour_view.get(), clear);
    }
    // Binds `vertices` with passthrough_vs and flat_ps in colour c; the constants are returned to
    // be kept (and changed) by the caller.
    ComPtr<ID3D11Buffer> bind_flat(const std::vector<Vertex>& vertices, const float c[4],
                                   ID3D11DepthStencilView* depth = nullptr) {
        // The shaders are built on first use and kept for later calls, so tests that bring their
        // own do not compile them.
        if (!flat_vs) {
            vs_code = assemble(passthrough_vs);
            flat_vs = vs(vs_code);
            flat = ps(assemble(flat_ps));
        }
        // A new buffer for every call. Tests that draw in several colours update the returned one
        // between draws.
        auto cb = constants(c, 16);
        ID3D11Buffer* b = cb.get();
        bind_target(context.get(), colour_view.get(), depth, W, H);
        bind_vertices(context.get(), vs_code, vertices);
        context->VSSetShader(flat_vs.get(), nullptr, 0);
        context->PSSetShader(flat.get(), nullptr, 0);
        context->PSSetConstantBuffers(0, 1, &b);
        return cb;
    }
    // Draws `vertices` with passthrough_vs and flat_ps in colour c.
    void draw_flat(const std::vector<Vertex>& vertices, const float c[4], ID3D11DepthStencilView* depth = nullptr) {
        // `cb` is held until the draw has been issued and is released on return.
        auto cb = bind_flat(vertices, c, depth);
        context->Draw(UINT(vertices.size()), 0);
    }

    static constexpr UINT W = 64, H = 64;
    ComPtr<ID3D11Texture2D> colour;
    ComPtr<ID3D11RenderTargetView> colour_view;
    std::vector<std::uint8_t> vs_code;
    ComPtr<ID3D11VertexShader> flat_vs;
    ComPtr<ID3D11PixelShader> flat;
};

TEST_F(DrawTest, EmbeddedPickPairDrawsItsColourExactly) {
    // The bytecode is kept as well as the shader because bind_vertices needs it along with the
    // vertices.
    const auto vs_code5 = bytes_of(backend::embedded_pick_vs5());
    auto v = vs(vs_code5);
    auto p = ps(bytes_of(backend::embedded_pick_ps5()));
    // Each channel is a whole number of 255ths, so it should be stored as exactly 50, 100, 200 and
    // 255.
    const float c[4] = {50 / 255.f, 100 / 255.f, 200 / 255.f, 1.f};
    auto mvp = constants(identity, 64);
    auto col = constants(c, 16);
    ID3D11Buffer* vcb = mvp.get();
    ID3D11Buffer* pcb = col.get();
    bind_target(context.get(), colour_view.get(), nullptr, W, H);
    // A single triangle that reaches past the clip square, to x = 3 and y = -3, covers every pixel
    // without an inner edge.
    bind_vertices(context.get(), vs_code5, {{-1, 1, 0.5f, 0, 0}, {3, 1, 0.5f, 0, 0}, {-1, -3, 0.5f, 0, 0}});
    context->VSSetShader(v.get(), nullptr, 0);
    context->PSSetShader(p.get(), nullptr, 0);
    context->VSSetConstantBuffers(0, 1, &vcb);
    context->PSSetConstantBuffers(0, 1, &pcb);
    context->Draw(3, 0);
    for (const Rgba& px : read_rgba(colour.get())) ASSERT_EQ(px, (Rgba{50, 100, 200, 255}));
}

// A device being torn down skips the drawing still queued, but its copies and read-backs run.
TEST_F(DrawTest, DroppedDrawingSkipsDrawsAndClearsButNotCopiesOrReadBacks) {
    const float red[4] = {1, 0, 0, 1};
    draw_flat(quad(-1, 1, 1, -1), red);
    // Confirms that drawing works before it is dropped; otherwise the red expected later could not
    // be told from a target nothing ever drew to.
    ASSERT_EQ(read_rgba(colour.get()).front(), (Rgba{255, 0, 0, 255}));

    // Goes behind the D3D interface to the device's GL side. From here on draws and clears have no
    // effect, while the calls that issue them are made as usual.
    to_impl(device.get())->gl().drop_drawing();
    const float blue[4] = {0, 0, 1, 1};
    draw_flat(quad(-1, 1, 1, -1), blue);
    context->ClearRenderTargetView(colour_view.get(), blue);
    for (const Rgba& px : read_rgba(colour.get())) ASSERT_EQ(px, (Rgba{255, 0, 0, 255})) << "drawn after the drop";

    std::vector<std::uint8_t> green(W * H * 4, 0);
    // Starts at the green byte of the first pixel and steps by four; `i + 2` is the same pixel's
    // alpha. The last pass has i = 16381 and writes 16383, the final byte.
    for (std::size_t i = 1; i < green.size(); i += 4) green[i] = 255, green[i + 2] = 255;
    // W * 4 is the length of one source row in bytes, 256 here.
    context->UpdateSubresource(colour.get(), 0, nullptr, green.data(), W * 4, 0);
    for (const Rgba& px : read_rgba(colour.get())) ASSERT_EQ(px, (Rgba{0, 255, 0, 255})) << "an update is a copy";
}

// Identical containers share one translation; each creation must still be its own program.
TEST_F(DrawTest, AProgramMadeTwiceDrawsAfterTheFirstIsReleased) {
    const auto code = assemble(flat_ps);
    auto first = ps(code);
    auto second = ps(code);
    ASSERT_TRUE(first && second);
    // A shared translation must not turn into a shared object: two creations give two pointers.
    EXPECT_NE(first.get(), second.get());
    // Paints the target black and leaves target, vertices and vertex shader bound for the draw
    // further down.
    draw_flat({{-1, 1, 0.5f, 0, 0}, {3, 1, 0.5f, 0, 0}, {-1, -3, 0.5f, 0, 0}}, std::array<float, 4>{0, 0, 0, 1}.data());
    // Whatever the two have in common must outlive the first one, or the draw below would use a
    // program that is gone.
    first.reset();
    const float c[4] = {1.f, 0.f, 1.f, 1.f};
    auto cb = constants(c, 16);
    ID3D11Buffer* b = cb.get();
    context->PSSetShader(second.get(), nullptr, 0);
    context->PSSetConstantBuffers(0, 1, &b);
    context->Draw(3, 0);
    for (const Rgba& px : read_rgba(colour.get())) ASSERT_EQ(px, (Rgba{255, 0, 255, 255}));
}

TEST_F(DrawTest, EveryEightBitValueRoundTrips) {
    // 256 one-pixel viewports on a 16 x 16 target, value v at pixel v.
    auto target = texture(16, 16, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
    auto view = rtv(target.get());
    vs_code = assemble(passthrough_vs);
    flat_vs = vs(vs_code);
    flat = ps(assemble(flat_ps));
    bind_target(context.get(), view.get(), nullptr, 16, 16);
    bind_vertices(context.get(), vs_code, quad(-1, 1, 1, -1));
    context->VSSetShader(flat_vs.get(), nullptr, 0);
    context->PSSetShader(flat.get(), nullptr, 0);
    std::vector<float> values(4);
    auto cb = constants(nullptr, 16);
    ID3D11Buffer* b = cb.get();
    context->PSSetConstantBuffers(0, 1, &b);
    for (UINT v = 0; v < 256; ++v) {
        // Green runs against red and blue, so swapped or repeated channels would show. For v = 37
        // the pixel should read 37, 218, 37, 255.
        const float c[4] = {v / 255.f, (255 - v) / 255.f, v / 255.f, 1.f};
        // One buffer is rewritten for all 256 draws, so each draw has to use the contents written
        // just before it.
        context->UpdateSubresource(cb.get(), 0, nullptr, c, 16, 0);
        // Value 37 goes to column 37 % 16 = 5 and row 37 / 16 = 2, which is element 2 * 16 + 5 =
        // 37 of the pixels read back.
        const D3D11_VIEWPORT vp{float(v % 16), float(v / 16), 1, 1, 0, 1};
        context->RSSetViewports(1, &vp);
        context->Draw(6, 0);
    }
    const auto px = read_rgba(target.get());
    for (UINT v = 0; v < 256; ++v)
        ASSERT_EQ(px[v], (Rgba{std::uint8_t(v), std::uint8_t(255 - v), std::uint8_t(v), 255})) << "value " << v;
}

TEST_F(DrawTest, LessDepthTestRejectsTheFartherTriangle) {
    // The same check runs for each depth format, on a depth texture made for that round.
    for (DXGI_FORMAT format : {DXGI_FORMAT_D24_UNORM_S8_UINT, DXGI_FORMAT_D32_FLOAT, DXGI_FORMAT_D16_UNORM,
                               DXGI_FORMAT_D32_FLOAT_S8X24_UINT}) {
        SCOPED_TRACE(format);
        auto depth = texture(W, H, format, D3D11_BIND_DEPTH_STENCIL);
        auto depth_view = dsv(depth.get());
        // Depth starts at 1, the far end, so the first quad passes LESS wherever it lies nearer.
        context->ClearDepthStencilView(depth_view.get(), D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.f, 0);
        const float near_c[4] = {1, 0, 0, 1}, far_c[4] = {0, 0, 1, 1};
        // The nearer quad has to come first: 0.25 < 1 passes, then 0.75 < 0.25 fails. In the other
        // order both would pass and red would win even without a depth test.
        draw_flat(quad(-1, 1, 1, -1, 0.25f), near_c, depth_view.get());  // default state: LESS
        draw_flat(quad(-1, 1, 1, -1, 0.75f), far_c, depth_view.get());
        for (const Rgba& px : read_rgba(colour.get())) ASSERT_EQ(px, (Rgba{255, 0, 0, 255}));
    }
}

TEST_F(DrawTest, DepthBiasMovesACoplanarDrawThroughTheTest) {
    // The second of two coplanar quads passes LESS only when biased towards the viewer, and not
    // when the clamp caps the bias below one depth step.
    struct Case {
        INT bias;
        float clamp;
        Rgba expected;
    };
    // The bias counts steps of the depth format. With 24 bits a step is about 6e-8, so -100 moves
    // the quad by about -6e-6 and it passes. A clamp of -1e-9 limits that to less than one step,
    // the depths stay equal and LESS rejects the quad. A clamp of 0 means no limit.
    const Case cases[] = {
        {0, 0.f, {255, 0, 0, 255}},
        {-100, 0.f, {0, 0, 255, 255}},
        {-100, -1e-9f, {255, 0, 0, 255}},
    };
    auto depth = texture(W, H, DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_BIND_DEPTH_STENCIL);
    auto depth_view = dsv(depth.get());
    const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
    for (const Case& c : cases) {
        context->ClearDepthStencilView(depth_view.get(), D3D11_CLEAR_DEPTH, 1.f, 0);
        // Lays down depth 0.5 without bias. The blue draw below reuses these vertices, so only its
        // bias can separate the two.
        draw_flat(quad(-1, 1, 1, -1, 0.5f), red, depth_view.get());
        // The slope-scaled term is 0, which leaves the constant bias and its clamp as the only
        // influences on depth.
        D3D11_RASTERIZER_DESC r{D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, c.bias, c.clamp, 0, TRUE, FALSE, FALSE, FALSE};
        ComPtr<ID3D11RasterizerState> biased;
        ASSERT_EQ(device->CreateRasterizerState(&r, biased.put()), S_OK);
        auto cb = constants(blue, 16);
        ID3D11Buffer* b = cb.get();
        // Set after draw_flat, whose binding step puts its own rasterizer state in place.
        context->RSSetState(biased.get());
        context->PSSetConstantBuffers(0, 1, &b);
        context->Draw(6, 0);
        // One sample is enough since the quads cover everything: index 2055 is row 32, column 7.
        EXPECT_EQ(read_rgba(colour.get())[W * H / 2 + 7], c.expected) << c.bias << " clamp " << c.clamp;
    }
}

TEST_F(DrawTest, ScissorClipsToItsRectangle) {
    // The second TRUE in the row turns the scissor on; the first is depth clipping.
    D3D11_RASTERIZER_DESC r{D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, TRUE, FALSE, FALSE};
    ComPtr<ID3D11RasterizerState> scissoring;
    ASSERT_EQ(device->CreateRasterizerState(&r, scissoring.put()), S_OK);
    const float c[4] = {0, 1, 0, 1};
    const std::vector<Vertex> all = quad(-1, 1, 1, -1);
    draw_flat(all, c);  // binds the target (and a non-scissoring state)
    const float black[4] = {0, 0, 0, 0};
    // Removes the green that the unscissored draw left, which would otherwise fill the area
    // outside the rectangle.
    context->ClearRenderTargetView(colour_view.get(), black);
    context->RSSetState(scissoring.get());
    // Left and top are inside, right and bottom are not: columns 10 to 29 and rows 20 to 49 are
    // filled.
    const D3D11_RECT rect{10, 20, 30, 50};
    context->RSSetScissorRects(1, &rect);
    context->Draw(6, 0);
    const auto px = read_rgba(colour.get());
    for (UINT y = 0; y < H; ++y)
        for (UINT x = 0; x < W; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 20 && y < 50;
            ASSERT_EQ(px[y * W + x], inside ? (Rgba{0, 255, 0, 255}) : (Rgba{0, 0, 0, 0})) << x << "," << y;
        }
}

// A clear fills its whole view whatever is bound: under a one-pixel scissor, with colour writes
// masked off, beside a smaller depth target (a framebuffer is only as large as its smallest
// attachment), and when the view is not bound at all.
TEST_F(DrawTest, AClearFillsItsWholeViewWhateverIsBound) {
    D3D11_RASTERIZER_DESC r{D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, TRUE, FALSE, FALSE};
    ComPtr<ID3D11RasterizerState> scissoring;
    ASSERT_EQ(device->CreateRasterizerState(&r, scissoring.put()), S_OK);
    D3D11_BLEND_DESC b{};
    // No channel may be written by draws under this state, but a clear has to ignore it.
    b.RenderTarget[0].RenderTargetWriteMask = 0;
    ComPtr<ID3D11BlendState> masked;
    ASSERT_EQ(device->CreateBlendState(&b, masked.put()), S_OK);
    // Half the size in each direction, so a clear confined to the area shared with the colour
    // target would fill just one quarter of it.
    auto small_depth = texture(W / 2, H / 2, DXGI_FORMAT_D32_FLOAT, D3D11_BIND_DEPTH_STENCIL);
    auto small_depth_view = dsv(small_depth.get());
    auto unbound = texture(W, H, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
    auto unbound_view = rtv(unbound.get());

    bind_target(context.get(), colour_view.get(), small_depth_view.get(), W, H);
    context->RSSetState(scissoring.get());
    const D3D11_RECT one{0, 0, 1, 1};
    context->RSSetScissorRects(1, &one);
    context->OMSetBlendState(masked.get(), nullptr, 0xffffffffu);
    const float green[4] = {0, 1, 0, 1};
    context->ClearRenderTargetView(colour_view.get(), green);
    // This view is at no point bound as a target, so the clear has to reach its texture by other
    // means and leave the bound targets usable for the next clear.
    context->ClearRenderTargetView(unbound_view.get(), green);
    context->ClearDepthStencilView(small_depth_view.get(), D3D11_CLEAR_DEPTH, 0.25f, 0);

    for (ID3D11Texture2D* t : {colour.get(), unbound.get()}) {
        const auto px = read_rgba(t);
        // Checked first, as the loop below would pass on an empty result.
        ASSERT_EQ(px.size(), std::size_t{W} * H);
        for (std::size_t i = 0; i < px.size(); ++i) ASSERT_EQ(px[i], (Rgba{0, 255, 0, 255})) << i;
    }
    const auto depth = read(small_depth.get());
    // 32 x 32 pixels of four bytes each, 4096 in all.
    ASSERT_EQ(depth.size(), std::size_t{W / 2} * (H / 2) * 4);
    for (std::size_t i = 0; i < depth.size(); i += 4) {
        float d = 0;
        // Copies the bytes into a float instead of casting the pointer. 0.25 has an exact binary
        // form, so the comparison needs no tolerance.
        std::memcpy(&d, depth.data() + i, 4);
        ASSERT_EQ(d, 0.25f) << i / 4;
    }
}

TEST_F(DrawTest, HalfAlphaBlendsWithinOne) {
    const float white[4] = {1, 1, 1, 1};
    context->ClearRenderTargetView(colour_view.get(), white);
    D3D11_BLEND_DESC b{};
    // Colour is source * alpha + target * (1 - alpha), while alpha is taken from the source
    // unchanged.
    b.RenderTarget[0] = {TRUE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_OP_ADD,
                         D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};
    ComPtr<ID3D11BlendState> blend;
    ASSERT_EQ(device->CreateBlendState(&b, blend.put()), S_OK);
    // Set before draw_flat, so the test depends on that helper leaving the blend state alone.
    context->OMSetBlendState(blend.get(), nullptr, 0xffffffff);
    const float c[4] = {0, 0, 1, 0.5f};
    draw_flat(quad(-1, 1, 1, -1), c);
    for (const Rgba& px : read_rgba(colour.get())) {
        // Red is 0 * 0.5 + 1 * 0.5, or 127.5 in 8 bits, which may be stored as 127 or 128. Blue is
        // 0.5 + 0.5 = 1 and so has to be exactly 255.
        ASSERT_NEAR(px.r, 128, 1);
        ASSERT_NEAR(px.g, 128, 1);
        ASSERT_EQ(px.b, 255);
        ASSERT_NEAR(px.a, 128, 1);
    }
}

TEST_F(DrawTest, IndexedDrawsReadIndicesFromTheirStartAndBaseVertex) {
    // Vertices 0-3: the left half; 4-7: the right half. Indices 0..5 make a quad of 4 vertices.
    std::vector<Vertex> v;
    // Two passes append four corners each, clockwise from the top left, so the right half's
    // vertices repeat the left half's order four places later.
    for (float x0 : {-1.f, 0.f}) {
        const float x1 = x0 + 1;
        for (const Vertex& q : {Vertex{x0, 1, 0.5f, 0, 0}, Vertex{x1, 1, 0.5f, 0, 0}, Vertex{x1, -1, 0.5f, 0, 0},
                                Vertex{x0, -1, 0.5f, 0, 0}})
            v.push_back(q);
    }
    const std::uint32_t indices[] = {9, 9, 0, 1, 2, 2, 3, 0};  // two junk entries first
    const std::uint16_t short_indices[] = {0, 1, 2, 2, 3, 0};
    const float green[4] = {0, 1, 0, 1}, red[4] = {1, 0, 0, 1};
    auto cb = bind_flat(v, green);
    auto ib = buffer(D3D11_BIND_INDEX_BUFFER, indices, sizeof indices);
    context->IASetIndexBuffer(ib.get(), DXGI_FORMAT_R32_UINT, 0);
    // Starting at entry 2 skips the two nines, and the base of 4 turns 0, 1, 2, 2, 3, 0 into
    // vertices 4, 5, 6, 6, 7, 4. Ignoring the base would paint the left half instead.
    context->DrawIndexed(6, 2, 4);  // the right half
    auto ib16 = buffer(D3D11_BIND_INDEX_BUFFER, short_indices, sizeof short_indices);
    // The colour changes between two draws that share the buffer; the right half must still come
    // out green.
    context->UpdateSubresource(cb.get(), 0, nullptr, red, 16, 0);
    context->IASetIndexBuffer(ib16.get(), DXGI_FORMAT_R16_UINT, 0);
    // Same six indices at two bytes each, with no start or base. Reading them at the wrong width
    // would not give this quad.
    context->DrawIndexed(6, 0, 0);  // the left half
    const auto px = read_rgba(colour.get());
    for (UINT y = 0; y < H; ++y)
        for (UINT x = 0; x < W; ++x)
            ASSERT_EQ(px[y * W + x], x < W / 2 ? (Rgba{255, 0, 0, 255}) : (Rgba{0, 255, 0, 255})) << x << "," << y;
}

TEST_F(DrawTest, IndexedDrawsNeverReadPastTheirIndexBuffer) {
    // The left half as a quad of six indices; the draws ask for far more than the buffer holds.
    const std::vector<Vertex> v{{-1, 1, 0.5f, 0, 0}, {0, 1, 0.5f, 0, 0}, {0, -1, 0.5f, 0, 0}, {-1, -1, 0.5f, 0, 0}};
    const std::uint32_t indices[] = {0, 1, 2, 2, 3, 0};
    const float green[4] = {0, 1, 0, 1};
    auto cb = bind_flat(v, green);
    auto ib = buffer(D3D11_BIND_INDEX_BUFFER, indices, sizeof indices);
    context->IASetIndexBuffer(ib.get(), DXGI_FORMAT_R32_UINT, 0);
    // Asks for 67108864 indices from a buffer of six. The count has to be cut to what is there,
    // not the whole draw refused.
    context->DrawIndexed(1u << 26, 0, 0);        // the six indices it holds are drawn
    // The start is close to the top of the 32-bit range, so adding or scaling it must not wrap
    // back into the buffer.
    context->DrawIndexed(6, 0xFFFFFFF0u, 0);     // starts past the end: nothing
    // 4 * 6 = 24 bytes is the buffer's whole size, so no index is left to read.
    context->IASetIndexBuffer(ib.get(), DXGI_FORMAT_R32_UINT, 4 * 6);
    context->DrawIndexed(3, 0, 0);               // an offset at the end: nothing
    // The untouched right half shows that no stray triangle came from indices outside the buffer.
    const auto px = read_rgba(colour.get());
    for (UINT y = 0; y < H; ++y)
        for (UINT x = 0; x < W; ++x)
            ASSERT_EQ(px[y * W + x], x < W / 2 ? (Rgba{0, 255, 0, 255}) : (Rgba{0, 0, 0, 0})) << x << "," << y;
}

TEST_F(DrawTest, ViewportAndClipSpaceTopIsRowZero) {
    // A quad over clip y 0..1 fills the upper half; TopLeftY 8 moves a viewport down by 8 rows.
    const float c[4] = {1, 1, 0, 1};
    // Clip y points up while rows count down, so y from 1 to 0 has to land in rows 0 to 31. A
    // missing vertical flip would fill rows 32 to 63.
    draw_flat(quad(-1, 1, 1, 0), c);
    auto px = read_rgba(colour.get());
    for (UINT y = 0; y < H; ++y) ASSERT_EQ(px[y * W].r, y < H / 2 ? 255 : 0) << "row " << y;

    const float black[4] = {0, 0, 0, 0};
    context->ClearRenderTargetView(colour_view.get(), black);
    // The viewport covers rows 8 to 23 and the quad fills its upper half, so rows 8 to 15 are
    // expected.
    const D3D11_VIEWPORT vp{0, 8, float(W), 16, 0, 1};
    context->RSSetViewports(1, &vp);
    context->Draw(6, 0);
    px = read_rgba(colour.get());
    // The quad spans the full width, so checking the first pixel of each row is enough.
    for (UINT y = 0; y < H; ++y) ASSERT_EQ(px[y * W].r, (y >= 8 && y < 16) ? 255 : 0) << "row " << y;
}

}  // namespace
}  // namespace velmar::gpu::test
