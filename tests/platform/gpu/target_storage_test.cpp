// Render targets get their memory when first used: a target nothing touches costs nothing, and
// whatever touches it first sees what a target made at once would have held.
#include "gpu_fixture.hpp"
#include "utils/process/resident_memory.hpp"

#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace velmar::gpu::test {
namespace {

// Resident bytes of this process.
std::size_t resident_bytes() { return utils::resident_bytes().value_or(0); }

// One test measures resident memory around creating targets that stay unused. The other makes one
// kind of operation the first use of a new texture and checks the pixels it leads to.
class TargetStorageTest : public GpuTest {};

TEST_F(TargetStorageTest, TargetsNothingHasUsedTakeNoMemory) {
    constexpr UINT side = 2048;
    constexpr int count = 8;  // 128 MB of colour and as much of depth
    // The device is brought to rest before both memory readings, so work still in flight is not
    // counted as growth.
    wait_idle(device.get(), context.get());
    const std::size_t before = resident_bytes();
    // Holding the pointers here keeps the sixteen textures alive until the second reading.
    std::vector<ComPtr<ID3D11Texture2D>> targets;
    for (int i = 0; i < count; ++i) {
        targets.push_back(texture(side, side, DXGI_FORMAT_R8G8B8A8_UNORM,
                                  D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE));
        targets.push_back(texture(side, side, DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_BIND_DEPTH_STENCIL));
    }
    wait_idle(device.get(), context.get());
    // Both formats take 4 bytes a texel: 2048 * 2048 * 4 * 2 * 8 = 268435456 bytes. An eighth of
    // that, 32 MiB, is the size of just two of the sixteen textures.
    const std::size_t made = std::size_t{side} * side * 4 * 2 * count;
    EXPECT_LT(resident_bytes() - std::min(resident_bytes(), before), made / 8)
        << "of " << made << " bytes of targets nothing has drawn to";
}

TEST_F(TargetStorageTest, TheFirstUseSeesWhatATargetMadeAtOnceHolds) {
    constexpr UINT w = 16, h = 8;
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const std::vector<Rgba> zeros(w * h, Rgba{0, 0, 0, 0});
    const std::vector<Rgba> blues(w * h, Rgba{0, 0, 255, 255});
    // The name in use selects the branch below, and expected points at one of the two vectors
    // above, which outlive the loop.
    struct Case {
        const char* use;
        const std::vector<Rgba>* expected;
    };
    // "sampled": what a screen shows of a camera whose passes have not run yet.
    const Case cases[] = {{"read back", &zeros},   {"cleared", &blues},  {"copied from", &zeros},
                          {"copied into", &blues}, {"drawn to", &blues}, {"sampled", &zeros}};
    const UINT bind = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    const auto vs_code = assemble(passthrough_vs);
    const auto draw_over = [&](ID3D11RenderTargetView* view, const char* pixel_program) {
        bind_target(context.get(), view, nullptr, w, h);
        bind_vertices(context.get(), vs_code, quad(-1, -1, 1, 1));
        // The temporary shader pointer is gone after this statement; the reference the context
        // holds on a bound shader keeps it usable for the draw.
        context->VSSetShader(vs(vs_code).get(), nullptr, 0);
        context->PSSetShader(ps(assemble(pixel_program)).get(), nullptr, 0);
        context->Draw(6, 0);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        auto fresh = texture(w, h, DXGI_FORMAT_R8G8B8A8_UNORM, bind);
        // Unless a branch points shown elsewhere, the new texture itself is read. "read back"
        // matches no branch, so read_rgba at the end is its first use.
        ComPtr<ID3D11Texture2D> shown = fresh;
        const std::string use = c.use;
        if (use == "cleared") {
            auto view = rtv(fresh.get());
            context->ClearRenderTargetView(view.get(), blue);
        } else if (use == "copied from") {
            // The destination starts out blue, so zeros in it can only have come from the copy.
            shown = texture(w, h, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, blues.data(), w * 4);
            context->CopyResource(shown.get(), fresh.get());
        } else if (use == "copied into") {
            auto from = texture(w, h, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, blues.data(), w * 4);
            context->CopyResource(fresh.get(), from.get());
        } else if (use == "sampled") {
            // The sampling draw goes into a second target, cleared to blue first. Reading zeros
            // there shows both that the quad was drawn and that the unused texture sampled as
            // zero.
            shown = texture(w, h, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
            auto view = rtv(shown.get());
            context->ClearRenderTargetView(view.get(), blue);
            auto read = srv(fresh.get());
            auto point = sampler(D3D11_FILTER_MIN_MAG_MIP_POINT);
            ID3D11ShaderResourceView* texture_view = read.get();
            ID3D11SamplerState* sampler_state = point.get();
            context->PSSetShaderResources(0, 1, &texture_view);
            context->PSSetSamplers(0, 1, &sampler_state);
            draw_over(view.get(), sample_ps);
        } else if (use == "drawn to") {
            auto view = rtv(fresh.get());
            auto cb = constants(blue, sizeof blue);
            ID3D11Buffer* colour = cb.get();
            // draw_over sets no constant buffers, so the colour has to be bound before it is
            // called.
            context->PSSetConstantBuffers(0, 1, &colour);
            draw_over(view.get(), flat_ps);
        }
        EXPECT_EQ(read_rgba(shown.get()), *c.expected);
    }
}

}  // namespace
}  // namespace velmar::gpu::test
