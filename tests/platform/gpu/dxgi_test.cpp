// Adapter enumeration and swap chains over SDL's offscreen driver.
#include "gpu_fixture.hpp"

#include "platform/gpu/gl_context.hpp"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL.h>

#include <chrono>
#include <cstring>
#include <cwchar>
#include <functional>
#include <future>

namespace velmar::gpu::test {
namespace {

DXGI_ADAPTER_DESC adapter(const wchar_t* name, SIZE_T memory) {
    DXGI_ADAPTER_DESC d{};
    std::wcsncpy(d.Description, name, 127);
    d.DedicatedVideoMemory = memory;
    return d;
}

struct FakeAdapters {
    explicit FakeAdapters(std::vector<DXGI_ADAPTER_DESC> list) { set_fake_adapters(std::move(list)); }
    ~FakeAdapters() { clear_fake_adapters(); }
};

std::vector<std::wstring> enumerate() {
    ComPtr<IDXGIFactory> factory;
    EXPECT_EQ(CreateDXGIFactory(factory.put()), S_OK);
    std::vector<std::wstring> names;
    for (UINT i = 0;; ++i) {
        ComPtr<IDXGIAdapter> a;
        const HRESULT hr = factory->EnumAdapters(i, a.put());
        if (hr == DXGI_ERROR_NOT_FOUND) break;
        EXPECT_EQ(hr, S_OK);
        DXGI_ADAPTER_DESC d;
        a->GetDesc(&d);
        names.push_back(d.Description);
    }
    return names;
}

TEST(AdapterTest, TheGlRendererIsTheOneAdapter) {
    const auto names = enumerate();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], gl_adapter_description());
    EXPECT_NE(names[0].find(L"llvmpipe"), std::wstring::npos);
}

// Naming the GL adapter takes a context; the first device made on that adapter runs on it instead
// of making a second one (each context costs a start-up tens of milliseconds).
TEST(AdapterTest, TheFirstDeviceTakesTheContextThatNamedItsAdapter) {
    const GlContextFactory base = gl_context_factory();
    int made = 0;
    set_gl_context_factory([&] {
        ++made;
        return base();
    });
    const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    const auto create = [&](IDXGIAdapter* on) {
        ComPtr<ID3D11Device> d;
        EXPECT_EQ(D3D11CreateDevice(on, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, &level, 1, D3D11_SDK_VERSION, d.put(),
                                    nullptr, nullptr),
                  S_OK);
        return d;
    };
    {
        ComPtr<IDXGIFactory> factory;
        ASSERT_EQ(CreateDXGIFactory(factory.put()), S_OK);
        ComPtr<IDXGIAdapter> first;
        ASSERT_EQ(factory->EnumAdapters(0, first.put()), S_OK);
        const auto device = create(first.get());
        EXPECT_EQ(made, 1);
        // The kept context serves one device only.
        const auto second = create(first.get());
        EXPECT_EQ(made, 2);
    }
    // A factory that is let go without a device lets its context go with it.
    {
        ComPtr<IDXGIFactory> unused;
        ASSERT_EQ(CreateDXGIFactory(unused.put()), S_OK);
    }
    set_gl_context_factory(base);
}

TEST(AdapterTest, AFakeListReplacesTheEnumeration) {
    {
        FakeAdapters fake({adapter(L"Vendor A Card", 4ull << 30), adapter(L"Vendor B Card", 8ull << 30)});
        EXPECT_EQ(enumerate(), (std::vector<std::wstring>{L"Vendor A Card", L"Vendor B Card"}));
        // A device comes up on a fake adapter too: it is still the GL renderer underneath.
        ComPtr<IDXGIFactory> factory;
        ASSERT_EQ(CreateDXGIFactory(factory.put()), S_OK);
        ComPtr<IDXGIAdapter> second;
        ASSERT_EQ(factory->EnumAdapters(1, second.put()), S_OK);
        const D3D_FEATURE_LEVEL levels[3] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0};
        ComPtr<ID3D11Device> d;
        ComPtr<ID3D11DeviceContext> c;
        D3D_FEATURE_LEVEL reached{};
        EXPECT_EQ(D3D11CreateDevice(second.get(), D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, levels, 3, D3D11_SDK_VERSION,
                                    d.put(), &reached, c.put()),
                  S_OK);
        EXPECT_EQ(reached, D3D_FEATURE_LEVEL_11_0);
        EXPECT_EQ(D3D11CreateDevice(second.get(), D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, levels, 3, D3D11_SDK_VERSION,
                                    d.put(), nullptr, nullptr),
                  E_INVALIDARG);
    }
    {
        FakeAdapters none({});
        EXPECT_TRUE(enumerate().empty());
    }
    EXPECT_EQ(enumerate().size(), 1u);
}

// SDL's context, with the window's pixels taken just before each swap and a hook run there.
class PeekingContext final : public IGlContext {
public:
    PeekingContext(std::unique_ptr<IGlContext> inner, std::vector<std::uint8_t>* shown, int* w, int* h,
                   const std::function<void()>* before_swap)
        : inner_(std::move(inner)), shown_(shown), w_(w), h_(h), before_swap_(before_swap) {}
    bool make_current() override { return inner_->make_current(); }
    void release_current() override { inner_->release_current(); }
    bool bind_window(void* window) override { return inner_->bind_window(window); }
    bool window_size(void* window, int* w, int* h) override { return inner_->window_size(window, w, h); }
    void* proc_address(const char* name) override { return inner_->proc_address(name); }
    void swap_window(void* window) override {
        inner_->window_size(window, w_, h_);
        shown_->resize(std::size_t(*w_) * *h_ * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(0, 0, *w_, *h_, GL_RGBA, GL_UNSIGNED_BYTE, shown_->data());
        if (*before_swap_) (*before_swap_)();
        inner_->swap_window(window);
    }

private:
    std::unique_ptr<IGlContext> inner_;
    std::vector<std::uint8_t>* shown_;
    int* w_;
    int* h_;
    const std::function<void()>* before_swap_;
};

// A device on SDL's context with the GPU-layer helpers (which draw on `device` and `context`).
class SwapChainTest : public GpuTest {
protected:
    void SetUp() override {
        ASSERT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << SDL_GetError();
        window = SDL_CreateWindow("swap", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_TRUE(window) << SDL_GetError();
        set_gl_context_factory([this] {
            auto inner = make_sdl_context();
            return inner ? std::make_unique<PeekingContext>(std::move(inner), &shown, &shown_w, &shown_h, &before_swap)
                         : nullptr;
        });
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                    device.put(), nullptr, context.put()),
                  S_OK);
        set_gl_context_factory(nullptr);
        ASSERT_EQ(CreateDXGIFactory(factory.put()), S_OK);
    }
    void TearDown() override {
        // Presents still queued write into this fixture.
        if (device && context) wait_idle(device.get(), context.get());
        swap_chain.reset();
        keep.clear();
        context.reset();
        device.reset();
        if (window) SDL_DestroyWindow(window);
    }
    // SDL stays up for the whole run: quitting its EGL video and starting it again in one
    // process crashes inside SDL.
    static void SetUpTestSuite() { SDL_Init(SDL_INIT_VIDEO); }
    DXGI_SWAP_CHAIN_DESC desc(void* output) {
        DXGI_SWAP_CHAIN_DESC d{};
        d.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        d.SampleDesc = {1, 0};
        d.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        d.BufferCount = 2;
        d.OutputWindow = output;
        d.Windowed = TRUE;
        d.SwapEffect = DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL;
        return d;
    }

    SDL_Window* window = nullptr;
    // Runs on the GL thread inside each present; set it before the present it is meant for.
    std::function<void()> before_swap;
    std::vector<std::uint8_t> shown;
    int shown_w = 0, shown_h = 0;
    ComPtr<IDXGIFactory> factory;
    ComPtr<IDXGISwapChain> swap_chain;
};

TEST_F(SwapChainTest, PresentShowsTheBackBufferUpright) {
    auto d = desc(window);
    ASSERT_EQ(factory->CreateSwapChain(device.get(), &d, swap_chain.put()), S_OK);
    ComPtr<ID3D11Texture2D> back;
    ASSERT_EQ(swap_chain->GetBuffer(0, back.put()), S_OK);
    D3D11_TEXTURE2D_DESC t;
    back->GetDesc(&t);
    EXPECT_EQ(t.Width, 64u);  // taken from the window
    EXPECT_EQ(t.Height, 48u);

    // Top half red, bottom half blue, through an ordinary copy into the back buffer.
    std::vector<std::uint8_t> image(64 * 48 * 4);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = &image[(y * 64 + x) * 4];
            p[0] = y < 24 ? 255 : 0, p[1] = 0, p[2] = y < 24 ? 0 : 255, p[3] = 255;
        }
    D3D11_TEXTURE2D_DESC sd = t;
    sd.BindFlags = 0;
    sd.Usage = D3D11_USAGE_STAGING;
    sd.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    const D3D11_SUBRESOURCE_DATA init{image.data(), 64 * 4, 0};
    ComPtr<ID3D11Texture2D> upload;
    ASSERT_EQ(device->CreateTexture2D(&sd, &init, upload.put()), S_OK);
    context->CopyResource(back.get(), upload.get());
    ASSERT_EQ(swap_chain->Present(0, 0), S_OK);

    wait_idle(device.get(), context.get());
    ASSERT_EQ(shown_w, 64);
    ASSERT_EQ(shown_h, 48);
    // GL rows count from the bottom: the window's top row is the last one read.
    EXPECT_EQ(shown[(47 * 64) * 4 + 0], 255) << "top row red";
    EXPECT_EQ(shown[0 + 2], 255) << "bottom row blue";
}

// Every texel of the back buffer reaches the window once, upside down (GL counts rows from the
// bottom), neither filtered nor blended: the draw before the present left alpha blending on.
// After it, a draw with the state it had before (only the target changed) draws the same again.
TEST_F(SwapChainTest, PresentCopiesEveryTexelAndDrawsAfterItKeepTheirState) {
    auto d = desc(window);
    ASSERT_EQ(factory->CreateSwapChain(device.get(), &d, swap_chain.put()), S_OK);
    ComPtr<ID3D11Texture2D> back;
    ASSERT_EQ(swap_chain->GetBuffer(0, back.put()), S_OK);
    constexpr UINT w = 64, h = 48;

    std::vector<Rgba> texels(16);
    for (UINT i = 0; i < 16; ++i) texels[i] = {std::uint8_t(i * 16), std::uint8_t(255 - i), std::uint8_t(i), 128};
    auto tex = texture(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, texels.data(), 16);
    auto view = srv(tex.get());
    auto point = sampler(D3D11_FILTER_MIN_MAG_MIP_POINT);
    ID3D11ShaderResourceView* v = view.get();
    ID3D11SamplerState* smp = point.get();
    context->PSSetShaderResources(0, 1, &v);
    context->PSSetSamplers(0, 1, &smp);
    D3D11_BLEND_DESC blend{};
    blend.RenderTarget[0] = {TRUE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_OP_ADD,
                             D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};
    ComPtr<ID3D11BlendState> blending;
    ASSERT_EQ(device->CreateBlendState(&blend, blending.put()), S_OK);
    context->OMSetBlendState(blending.get(), nullptr, 0xffffffffu);
    const auto vs_code = assemble(passthrough_vs);
    auto quad_vs = vs(vs_code);
    auto sample = ps(assemble(sample_ps));
    bind_vertices(context.get(), vs_code, quad(-1, 1, 1, -1));
    context->VSSetShader(quad_vs.get(), nullptr, 0);
    context->PSSetShader(sample.get(), nullptr, 0);
    const auto draw_into = [&](ID3D11Texture2D* target) {
        auto view = rtv(target);
        const float clear[4] = {0, 0, 1, 1};
        context->ClearRenderTargetView(view.get(), clear);
        bind_target(context.get(), view.get(), nullptr, 16, 16);
        context->Draw(6, 0);
    };
    auto before = texture(16, 16, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
    draw_into(before.get());

    std::vector<std::uint8_t> image(w * h * 4);
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            std::uint8_t* p = &image[(y * w + x) * 4];
            p[0] = std::uint8_t(x * 4), p[1] = std::uint8_t(y * 5), p[2] = std::uint8_t(x + 3 * y), p[3] = 100;
        }
    D3D11_TEXTURE2D_DESC sd;
    back->GetDesc(&sd);
    sd.BindFlags = 0;
    sd.Usage = D3D11_USAGE_STAGING;
    sd.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    const D3D11_SUBRESOURCE_DATA init{image.data(), w * 4, 0};
    ComPtr<ID3D11Texture2D> upload;
    ASSERT_EQ(device->CreateTexture2D(&sd, &init, upload.put()), S_OK);
    context->CopyResource(back.get(), upload.get());
    ASSERT_EQ(swap_chain->Present(0, 0), S_OK);

    auto after = texture(16, 16, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
    draw_into(after.get());
    wait_idle(device.get(), context.get());

    ASSERT_EQ(shown_w, int(w));
    ASSERT_EQ(shown_h, int(h));
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x)
            for (UINT c = 0; c < 3; ++c)
                ASSERT_EQ(shown[((h - 1 - y) * w + x) * 4 + c], image[(y * w + x) * 4 + c])
                    << "texel " << x << "," << y << " channel " << c;
    const auto drawn = read_rgba(before.get());
    EXPECT_EQ(drawn[0], (Rgba{0, 128, 127, 128})) << "half the texel over the blue clear";
    EXPECT_EQ(read_rgba(after.get()), drawn);
}

// A present waits while the one before it has not reached the window yet. Without that a
// caller that records frames faster than the GL thread runs them queues without end: the window
// shows ever older frames and the queue keeps every frame's resources alive.
TEST_F(SwapChainTest, APresentWaitsForThePresentBeforeIt) {
    auto d = desc(window);
    ASSERT_EQ(factory->CreateSwapChain(device.get(), &d, swap_chain.put()), S_OK);
    std::promise<void> open;
    const std::shared_future<void> gate = open.get_future().share();
    before_swap = [gate] { gate.wait(); };
    ASSERT_EQ(swap_chain->Present(0, 0), S_OK);  // held in its swap on the GL thread
    auto second = std::async(std::launch::async, [this] { return swap_chain->Present(0, 0); });
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
        << "the second present returned while the first was still held";
    open.set_value();
    ASSERT_EQ(second.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(second.get(), S_OK);
}

// The window may be destroyed right after its swap chain: a present still queued for it must
// have run by then (X ends the program on a put into a window that is gone).
TEST_F(SwapChainTest, ReleasingTheSwapChainWaitsForItsQueuedPresent) {
    auto d = desc(window);
    ASSERT_EQ(factory->CreateSwapChain(device.get(), &d, swap_chain.put()), S_OK);
    std::promise<void> open;
    const std::shared_future<void> gate = open.get_future().share();
    before_swap = [gate] { gate.wait(); };
    ASSERT_EQ(swap_chain->Present(0, 0), S_OK);
    auto released = std::async(std::launch::async, [this] { swap_chain.reset(); });
    EXPECT_EQ(released.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
        << "the swap chain went while its present was still queued";
    open.set_value();
    EXPECT_EQ(released.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST_F(SwapChainTest, ResizeWaitsForTheBackBufferToBeReleased) {
    auto d = desc(window);
    ASSERT_EQ(factory->CreateSwapChain(device.get(), &d, swap_chain.put()), S_OK);
    ComPtr<ID3D11Texture2D> back;
    ASSERT_EQ(swap_chain->GetBuffer(0, back.put()), S_OK);
    EXPECT_EQ(swap_chain->ResizeBuffers(2, 0, 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0), DXGI_ERROR_INVALID_CALL);
    back.reset();
    SDL_SetWindowSize(window, 80, 60);
    ASSERT_EQ(swap_chain->ResizeBuffers(2, 0, 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0), S_OK);
    ASSERT_EQ(swap_chain->GetBuffer(0, back.put()), S_OK);
    D3D11_TEXTURE2D_DESC t;
    back->GetDesc(&t);
    EXPECT_EQ(t.Width, 80u);
    EXPECT_EQ(t.Height, 60u);
    EXPECT_EQ(swap_chain->Present(0, 0), S_OK);
}

TEST_F(SwapChainTest, NoWindowNoSwapChain) {
    auto d = desc(nullptr);
    EXPECT_EQ(factory->CreateSwapChain(device.get(), &d, swap_chain.put()), DXGI_ERROR_INVALID_CALL);
    // A surfaceless EGL device cannot present into a window at all.
    ComPtr<ID3D11Device> headless;
    ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                headless.put(), nullptr, nullptr),
              S_OK);
    d = desc(window);
    EXPECT_EQ(factory->CreateSwapChain(headless.get(), &d, swap_chain.put()), DXGI_ERROR_INVALID_CALL);
}

}  // namespace
}  // namespace velmar::gpu::test
