// Deferred recording, command lists and their execution on the immediate context.
#include "gpu_fixture.hpp"

#include <memory>

namespace velmar::gpu::test {
namespace {

// Gives each test a 32 x 8 render target, a flat-colour shader pair, one constant buffer for the
// colour and a deferred context. The tests record with record_two_halves, finish a list, execute
// it on the immediate context and compare every pixel with expect_halves.
class DeferredTest : public GpuTest {
protected:
    void SetUp() override {
        // The base goes first: it provides the device that everything below is created from.
        GpuTest::SetUp();
        target = texture(W, H, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
        target_view = rtv(target.get());
        vs_code = assemble(passthrough_vs);
        flat_vs = vs(vs_code);
        flat = ps(assemble(flat_ps));
        // One four-float colour with no initial contents; each recording writes it before drawing.
        colour = constants(nullptr, 16);
        ASSERT_EQ(device->CreateDeferredContext(0, deferred.put()), S_OK);
    }
    // Records: full-target quad, left half in `left`, right half in `right`, each colour written
    // with UpdateSubresource just before its draw.
    void record_two_halves(ID3D11DeviceContext* c, const float left[4], const float right[4]) {
        const float clear[4] = {0, 0, 0, 0};
        c->ClearRenderTargetView(target_view.get(), clear);
        bind_target(c, target_view.get(), nullptr, W, H);
        bind_vertices(c, vs_code, quad(-1, 1, 1, -1));
        c->VSSetShader(flat_vs.get(), nullptr, 0);
        c->PSSetShader(flat.get(), nullptr, 0);
        ID3D11Buffer* b = colour.get();
        c->PSSetConstantBuffers(0, 1, &b);
        // The quad covers the whole viewport, so the viewport alone picks the half: x 0 to 15 for
        // the first and 16 to 31 for the second.
        const D3D11_VIEWPORT halves[2] = {{0, 0, W / 2.f, H, 0, 1}, {W / 2.f, 0, W / 2.f, H, 0, 1}};
        c->UpdateSubresource(colour.get(), 0, nullptr, left, 16, 0);
        c->RSSetViewports(1, &halves[0]);
        c->Draw(6, 0);
        // Both draws read the same buffer. If updates were applied out of step with the draws,
        // both halves would come out in one colour.
        c->UpdateSubresource(colour.get(), 0, nullptr, right, 16, 0);
        // The right-half viewport stays bound afterwards, and several tests rely on that when they
        // issue one more Draw.
        c->RSSetViewports(1, &halves[1]);
        c->Draw(6, 0);
    }
    // Reads the target back from the immediate context and stops at the first pixel that differs.
    void expect_halves(Rgba left, Rgba right) {
        const auto px = read_rgba(target.get());
        for (UINT y = 0; y < H; ++y)
            for (UINT x = 0; x < W; ++x) ASSERT_EQ(px[y * W + x], x < W / 2 ? left : right) << x << "," << y;
    }

    static constexpr UINT W = 32, H = 8;
    ComPtr<ID3D11Texture2D> target;
    ComPtr<ID3D11RenderTargetView> target_view;
    std::vector<std::uint8_t> vs_code;
    ComPtr<ID3D11VertexShader> flat_vs;
    ComPtr<ID3D11PixelShader> flat;
    ComPtr<ID3D11Buffer> colour;
    ComPtr<ID3D11DeviceContext> deferred;
};

TEST_F(DeferredTest, EachUpdateReachesTheDrawAfterIt) {
    const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
    record_two_halves(deferred.get(), red, blue);
    ComPtr<ID3D11CommandList> list;
    ASSERT_EQ(deferred->FinishCommandList(FALSE, list.put()), S_OK);
    context->ExecuteCommandList(list.get(), FALSE);
    expect_halves({255, 0, 0, 255}, {0, 0, 255, 255});
}

TEST_F(DeferredTest, UpdatesCaptureTheirBytesWhenRecorded) {
    auto left = std::make_unique<float[]>(4);
    auto right = std::make_unique<float[]>(4);
    left[0] = 0, left[1] = 1, left[2] = 0, left[3] = 1;
    right[0] = 1, right[1] = 1, right[2] = 0, right[3] = 1;
    record_two_halves(deferred.get(), left.get(), right.get());
    ComPtr<ID3D11CommandList> list;
    ASSERT_EQ(deferred->FinishCommandList(FALSE, list.put()), S_OK);
    // Had the recording kept the pointers instead of the bytes, the halves would show this grey or
    // whatever the freed memory holds.
    for (int i = 0; i < 4; ++i) left[i] = right[i] = 0.5f;  // overwritten, then freed
    left.reset();
    right.reset();
    context->ExecuteCommandList(list.get(), FALSE);
    expect_halves({0, 255, 0, 255}, {255, 255, 0, 255});
}

TEST_F(DeferredTest, RecordingTouchesNothingUntilExecuted) {
    const float red[4] = {1, 0, 0, 1};
    const float white[4] = {1, 1, 1, 1};
    // White differs from both the clear and the draws in the recording, so any command that ran
    // early would show.
    context->ClearRenderTargetView(target_view.get(), white);
    record_two_halves(deferred.get(), red, red);
    ComPtr<ID3D11CommandList> list;
    ASSERT_EQ(deferred->FinishCommandList(FALSE, list.put()), S_OK);
    expect_halves({255, 255, 255, 255}, {255, 255, 255, 255});
    // A list runs as often as it is executed, and objects it names live as long as it does.
    flat.reset();
    // The test lets go of its shaders, its colour buffer and what `keep` holds, so the list has to
    // keep them alive by itself.
    flat_vs.reset();
    colour.reset();
    keep.clear();
    context->ExecuteCommandList(list.get(), FALSE);
    // Wipes the first run's result, so the red checked below can come only from the second.
    context->ClearRenderTargetView(target_view.get(), white);
    context->ExecuteCommandList(list.get(), FALSE);
    expect_halves({255, 0, 0, 255}, {255, 0, 0, 255});
}

TEST_F(DeferredTest, ExecutionStartsFromAndLeavesTheDefaultState) {
    // The immediate context's pipeline is not seen by the list, and is gone after it.
    const float green[4] = {0, 1, 0, 1}, red[4] = {1, 0, 0, 1};
    record_two_halves(context.get(), green, green);
    ComPtr<ID3D11CommandList> empty;
    // Nothing was recorded, so the effects seen below come from executing a list at all, not from
    // its commands.
    ASSERT_EQ(deferred->FinishCommandList(FALSE, empty.put()), S_OK);
    context->ExecuteCommandList(empty.get(), FALSE);
    // An update names its buffer directly and works without any binding. If the draw below still
    // had its old state, the right half would turn red.
    context->UpdateSubresource(colour.get(), 0, nullptr, red, 16, 0);
    context->Draw(6, 0);  // no shaders, targets or buffers any more: draws nothing
    expect_halves({0, 255, 0, 255}, {0, 255, 0, 255});

    // With restoring, the immediate state survives the list.
    record_two_halves(context.get(), green, green);
    context->UpdateSubresource(colour.get(), 0, nullptr, red, 16, 0);
    // TRUE saves the immediate state and puts it back after the list. The update came before the
    // list, and the draw after it still finds buffer, shaders and right-half viewport bound.
    context->ExecuteCommandList(empty.get(), TRUE);
    context->Draw(6, 0);  // the right half again, now red
    expect_halves({0, 255, 0, 255}, {255, 0, 0, 255});
}

TEST_F(DeferredTest, KeepingStateCarriesItIntoTheNextList) {
    const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
    record_two_halves(deferred.get(), red, red);
    ComPtr<ID3D11CommandList> first, second;
    // TRUE leaves the deferred context's state in place after the list is closed, whereas FALSE
    // would reset it to the defaults.
    ASSERT_EQ(deferred->FinishCommandList(TRUE, first.put()), S_OK);
    deferred->UpdateSubresource(colour.get(), 0, nullptr, blue, 16, 0);
    deferred->Draw(6, 0);  // the right-half viewport, shaders and target of the first list
    ASSERT_EQ(deferred->FinishCommandList(FALSE, second.put()), S_OK);
    // Released without ever being executed, so the second list cannot lean on it for the state it
    // inherited.
    first.reset();
    const float white[4] = {1, 1, 1, 1};
    context->ClearRenderTargetView(target_view.get(), white);
    context->ExecuteCommandList(second.get(), FALSE);
    // The left half stays white because the first list's clear and draws are not part of the
    // second. The blue on the right shows that viewport, shaders and target were carried over.
    expect_halves({255, 255, 255, 255}, {0, 0, 255, 255});
}

TEST_F(DeferredTest, DynamicMapOnADeferredContextCapturesItsBytes) {
    const D3D11_BUFFER_DESC d{16, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    ComPtr<ID3D11Buffer> dynamic;
    ASSERT_EQ(device->CreateBuffer(&d, nullptr, dynamic.put()), S_OK);
    const float clear[4] = {0, 0, 0, 0};
    deferred->ClearRenderTargetView(target_view.get(), clear);
    bind_target(deferred.get(), target_view.get(), nullptr, W, H);
    bind_vertices(deferred.get(), vs_code, quad(-1, 1, 1, -1));
    deferred->VSSetShader(flat_vs.get(), nullptr, 0);
    deferred->PSSetShader(flat.get(), nullptr, 0);
    ID3D11Buffer* b = dynamic.get();
    deferred->PSSetConstantBuffers(0, 1, &b);
    const float colours[2][4] = {{0, 0, 1, 1}, {1, 0, 1, 1}};
    for (int i = 0; i < 2; ++i) {
        D3D11_MAPPED_SUBRESOURCE m{};
        // Each discard starts new contents for the buffer, so the first draw keeps blue although
        // the same buffer is mapped again for magenta before anything runs.
        ASSERT_EQ(deferred->Map(dynamic.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &m), S_OK);
        std::memcpy(m.pData, colours[i], 16);
        deferred->Unmap(dynamic.get(), 0);
        // `i * W / 2.f` is 0 for the first pass and 16 for the second.
        const D3D11_VIEWPORT vp{i * W / 2.f, 0, W / 2.f, H, 0, 1};
        deferred->RSSetViewports(1, &vp);
        deferred->Draw(6, 0);
    }
    D3D11_MAPPED_SUBRESOURCE m{};
    // A plain write map is refused on a deferred context. The recording survives the refusal: the
    // list still finishes and draws both halves.
    EXPECT_EQ(deferred->Map(dynamic.get(), 0, D3D11_MAP_WRITE, 0, &m), E_INVALIDARG);
    ComPtr<ID3D11CommandList> list;
    ASSERT_EQ(deferred->FinishCommandList(FALSE, list.put()), S_OK);
    context->ExecuteCommandList(list.get(), FALSE);
    expect_halves({0, 0, 255, 255}, {255, 0, 255, 255});
}

TEST_F(DeferredTest, OnlyDeferredContextsFinishLists) {
    ComPtr<ID3D11CommandList> list;
    EXPECT_EQ(context->FinishCommandList(FALSE, list.put()), DXGI_ERROR_INVALID_CALL);
    EXPECT_EQ(context->GetType(), D3D11_DEVICE_CONTEXT_IMMEDIATE);
    EXPECT_EQ(deferred->GetType(), D3D11_DEVICE_CONTEXT_DEFERRED);
    D3D11_MAPPED_SUBRESOURCE m{};
    auto stage = texture(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, 0);  // default usage: not mappable
    // The usage rules this out on the immediate context too, so the refusal has nothing to do with
    // deferral.
    EXPECT_EQ(context->Map(stage.get(), 0, D3D11_MAP_READ, 0, &m), E_INVALIDARG);
}

}  // namespace
}  // namespace velmar::gpu::test
