// Several threads on one device at once: the immediate context from three threads, and three
// deferred contexts recording side by side. Run under ThreadSanitizer too.
#include "gpu_fixture.hpp"

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace velmar::gpu::test {
namespace {

constexpr int thread_count = 3;

class ThreadsTest : public GpuTest {};

TEST_F(ThreadsTest, ImmediateCallsFromThreeThreadsAtOnce) {
    // Each thread works on objects of its own: clears, copies, maps, creates and releases.
    std::atomic<int> failures{0};
    auto work = [&](int id) {
        for (int i = 0; i < 40; ++i) {
            auto t = texture(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
            ComPtr<ID3D11RenderTargetView> view;
            device->CreateRenderTargetView(t.get(), nullptr, view.put());
            const float c[4] = {id / 255.f, i / 255.f, 1.f, 1.f};
            context->ClearRenderTargetView(view.get(), c);
            std::uint8_t row[8 * 4];
            for (int x = 0; x < 8; ++x) std::memcpy(row + 4 * x, std::array<std::uint8_t, 4>{std::uint8_t(i), 7, 7, 7}.data(), 4);
            const D3D11_BOX top{0, 0, 0, 8, 1, 1};
            context->UpdateSubresource(t.get(), 0, &top, row, sizeof row, 0);
            const auto px = read_rgba(t.get());
            if (px[0] != Rgba{std::uint8_t(i), 7, 7, 7} || px[8] != Rgba{std::uint8_t(id), std::uint8_t(i), 255, 255})
                ++failures;
        }
    };
    std::vector<std::thread> threads;
    for (int id = 0; id < thread_count; ++id) threads.emplace_back(work, id);
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(ThreadsTest, DeferredRecordingOnThreeThreads) {
    const auto vs_code = assemble(passthrough_vs);
    auto v = vs(vs_code);
    auto p = ps(assemble(flat_ps));
    const auto q = quad(-1, 1, 1, -1);
    auto vb = buffer(D3D11_BIND_VERTEX_BUFFER, q.data(), UINT(q.size() * sizeof(Vertex)));
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    ComPtr<ID3D11InputLayout> layout;
    ASSERT_EQ(device->CreateInputLayout(elements, 2, vs_code.data(), vs_code.size(), layout.put()), S_OK);

    struct Job {
        ComPtr<ID3D11Texture2D> target;
        ComPtr<ID3D11RenderTargetView> view;
        ComPtr<ID3D11Buffer> colour;
    };
    std::vector<Job> jobs(thread_count);
    for (auto& j : jobs) {
        j.target = texture(16, 16, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
        j.view = rtv(j.target.get());
        j.colour = constants(nullptr, 16);
    }
    auto record = [&](int id) {
        Job& j = jobs[id];
        for (int round = 0; round < 20; ++round) {
            ComPtr<ID3D11DeviceContext> deferred;
            device->CreateDeferredContext(0, deferred.put());
            ID3D11RenderTargetView* target = j.view.get();
            deferred->OMSetRenderTargets(1, &target, nullptr);
            const D3D11_VIEWPORT vp{0, 0, 16, 16, 0, 1};
            deferred->RSSetViewports(1, &vp);
            ID3D11Buffer* b = vb.get();
            const UINT stride = sizeof(Vertex), offset = 0;
            deferred->IASetInputLayout(layout.get());
            deferred->IASetVertexBuffers(0, 1, &b, &stride, &offset);
            deferred->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
            deferred->VSSetShader(v.get(), nullptr, 0);
            deferred->PSSetShader(p.get(), nullptr, 0);
            ID3D11Buffer* cb = j.colour.get();
            deferred->PSSetConstantBuffers(0, 1, &cb);
            const float c[4] = {(id * 50 + round) / 255.f, 0.f, 1.f, 1.f};
            deferred->UpdateSubresource(j.colour.get(), 0, nullptr, c, 16, 0);
            // Front faces are clockwise and the default state culls back faces: keep culling off.
            ComPtr<ID3D11RasterizerState> raster;
            D3D11_RASTERIZER_DESC r{D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
            device->CreateRasterizerState(&r, raster.put());
            deferred->RSSetState(raster.get());
            deferred->Draw(6, 0);
            ComPtr<ID3D11CommandList> list;
            deferred->FinishCommandList(FALSE, list.put());
            context->ExecuteCommandList(list.get(), FALSE);
        }
    };
    std::vector<std::thread> threads;
    for (int id = 0; id < thread_count; ++id) threads.emplace_back(record, id);
    for (auto& t : threads) t.join();
    for (int id = 0; id < thread_count; ++id)
        for (const Rgba& px : read_rgba(jobs[id].target.get())) ASSERT_EQ(px, (Rgba{std::uint8_t(id * 50 + 19), 0, 255, 255}));
}

std::size_t thread_count_now() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

TEST(DeviceLifetimeTest, AReleasedDeviceTakesItsThreadsWithIt) {
    // Objects still bound on the immediate context must not keep a released device (and its GL
    // thread and rasteriser threads) alive.
    auto cycle = [] {
        ComPtr<ID3D11Device> device;
        ComPtr<ID3D11DeviceContext> context;
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                    device.put(), nullptr, context.put()),
                  S_OK);
        const D3D11_BUFFER_DESC d{16, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
        ComPtr<ID3D11Buffer> b;
        ASSERT_EQ(device->CreateBuffer(&d, nullptr, b.put()), S_OK);
        ID3D11Buffer* raw = b.get();
        context->PSSetConstantBuffers(0, 1, &raw);
    };
    cycle();
    // A bare device: made after earlier ones are joined, and gone with its last release.
    std::size_t with_device = 0;
    {
        ComPtr<ID3D11Device> device;
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                    device.put(), nullptr, nullptr),
                  S_OK);
        with_device = thread_count_now();
    }
    // Its threads end on their own after the release (the previous device's may end meanwhile).
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         thread_count_now() >= with_device && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::size_t before = thread_count_now();
    ASSERT_GT(with_device, before) << "a released device kept its threads";
    const std::size_t per_device = with_device - before;
    for (int i = 0; i < 12; ++i) cycle();
    // One device may still be winding down on its own thread and Mesa starts helper threads
    // lazily; twelve devices kept alive would be far above this bound.
    EXPECT_LE(thread_count_now(), before + 2 * per_device);
}

}  // namespace
}  // namespace velmar::gpu::test
