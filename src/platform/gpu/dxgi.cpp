/*
 * Lists adapters, creates devices on them and shows their frames in windows. A factory normally
 * offers one adapter named after the GL renderer; finding that name takes a GL context, which is
 * passed through the factory and its adapters to the first device made on them. Swap chains record
 * presents into the device's GL queue and let at most one wait there. Process-wide settings,
 * guarded by one mutex, can replace the adapter list or cap the feature level; they affect only
 * factories and devices made afterwards.
 */
#include "platform/gpu/context.hpp"
#include "platform/gpu/device.hpp"
#include "platform/gpu/executor.hpp"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <mutex>
#include <optional>

namespace velmar::gpu {
namespace {

// Guards both settings below. Where the description mutex is needed too, this one is taken first.
std::mutex adapters_mutex;
// Unset means the GL adapter is listed. A list that is set but empty means a machine without
// adapters.
std::optional<std::vector<DXGI_ADAPTER_DESC>> fake_adapters;
std::optional<D3D_FEATURE_LEVEL> level_limit;  // guarded by adapters_mutex

// The context made to name the GL adapter, kept for the first device made on that adapter, so a
// start makes one context, not two. Shared by the factory and its adapters; gone with them.
struct SpareContext {
    std::mutex mutex;
    std::unique_ptr<GlThread> gl;

    // Moving out leaves null behind, so only the first caller gets the context and later devices
    // make their own.
    std::unique_ptr<GlThread> take() {
        std::lock_guard lock(mutex);
        return std::move(gl);
    }
};

// A snapshot of one description, with a share in the spare context.
class AdapterImpl final : public RefCounted<IDXGIAdapter> {
public:
    AdapterImpl(const DXGI_ADAPTER_DESC& desc, std::shared_ptr<SpareContext> spare)
        : desc_(desc), spare_(std::move(spare)) {}
    HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) override {
        if (!desc) return E_INVALIDARG;
        *desc = desc_;
        return S_OK;
    }
    // Null for fake adapters, which have no spare, and after the context has been taken.
    std::unique_ptr<GlThread> take_spare() { return spare_ ? spare_->take() : nullptr; }

private:
    DXGI_ADAPTER_DESC desc_;
    std::shared_ptr<SpareContext> spare_;
};

std::mutex description_mutex;
std::optional<std::wstring> description;  // guarded by description_mutex

// The renderer's name, asked once on a context of its own; that context goes to `spare` when one
// was made for this call.
std::wstring describe_gl_adapter(SpareContext* spare) {
    // Held while the context is made, so threads that ask at the same time wait for one answer
    // instead of each creating a context.
    std::lock_guard lock(description_mutex);
    if (description) return *description;
    // This name stands if no context can be made, and it is then remembered like a real one.
    std::string renderer = "OpenGL";
    auto gl = std::make_unique<GlThread>(gl_context_factory());
    if (gl->ok()) {
        struct Ask {
            std::string* out;
        };
        // The question points to a local string, which the wait keeps alive until the GL thread
        // has filled it.
        gl->wait(gl->post(+[](Executor& e, Ask& a) { *a.out = e.renderer(); }, Ask{&renderer}));
        // The spare's own mutex is not needed yet: it is shared with nobody until the factory has
        // been built.
        if (spare) spare->gl = std::move(gl);
    }
    // Does nothing if the context was moved to the spare; otherwise its thread ends here.
    gl.reset();
    description = std::wstring(renderer.begin(), renderer.end());
    return *description;
}

DXGI_ADAPTER_DESC gl_adapter(SpareContext* spare) {
    DXGI_ADAPTER_DESC d{};
    const std::wstring text = describe_gl_adapter(spare);
    // The description holds 128 characters. Copying at most 127 into the zeroed struct leaves the
    // terminator in place for a longer name.
    std::wcsncpy(d.Description, text.c_str(), 127);
    return d;
}

class SwapChainImpl;

// Its adapter list is fixed at creation, so a later change of the fake adapters does not reach it.
class FactoryImpl final : public RefCounted<IDXGIFactory> {
public:
    FactoryImpl(std::vector<DXGI_ADAPTER_DESC> adapters, std::shared_ptr<SpareContext> spare)
        : adapters_(std::move(adapters)), spare_(std::move(spare)) {}
    HRESULT EnumAdapters(UINT index, IDXGIAdapter** adapter) override {
        if (!adapter) return E_INVALIDARG;
        // Callers count the index up from zero until they get this result.
        if (index >= adapters_.size()) return DXGI_ERROR_NOT_FOUND;
        *adapter = new AdapterImpl(adapters_[index], spare_);
        return S_OK;
    }
    HRESULT CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swap_chain) override;

private:
    std::vector<DXGI_ADAPTER_DESC> adapters_;
    std::shared_ptr<SpareContext> spare_;
};

// Owns one back buffer texture, whatever buffer count was asked for, and a user reference on the
// device, so the device stays in use as long as the chain exists.
class SwapChainImpl final : public RefCounted<IDXGISwapChain> {
public:
    SwapChainImpl(DeviceImpl* device, const DXGI_SWAP_CHAIN_DESC& desc) : device_(device), desc_(desc) {
        device_->AddRef();
    }
    ~SwapChainImpl() override {
        // The window may go right after its swap chain: no present queued for it may run later.
        if (last_present_ && !device_->gl().on_gl_thread()) device_->gl().wait(last_present_);
        // The texture goes while the chain still holds the device; the release that follows may be
        // the last one.
        back_.reset();
        device_->Release();
    }

    // Needs a nonzero size in the description and an empty back buffer pointer, which both callers
    // see to. The texture can be sampled as well as drawn to.
    HRESULT make_buffer() {
        D3D11_TEXTURE2D_DESC t{};
        t.Width = desc_.BufferDesc.Width;
        t.Height = desc_.BufferDesc.Height;
        t.MipLevels = 1;
        t.ArraySize = 1;
        t.Format = desc_.BufferDesc.Format;
        t.SampleDesc = {1, 0};
        t.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
        return device_->CreateTexture2D(&t, nullptr, back_.put());
    }

    HRESULT Present(UINT sync, UINT flags) override { return show(back_.get(), sync, flags); }

    // Presents a texture of the caller's instead of the back buffer. It must have one slice, one
    // sample and a colour format.
    HRESULT PresentTexture(ID3D11Texture2D* source, UINT sync, UINT flags) override {
        auto* texture = static_cast<TextureImpl*>(source);
        if (!texture || texture->desc.ArraySize != 1 || texture->desc.SampleDesc.Count != 1 || texture->storage->depth)
            return DXGI_ERROR_INVALID_CALL;
        return show(source, sync, flags);
    }

    // The sync interval and the flags are accepted but not used.
    HRESULT show(ID3D11Texture2D* source, UINT, UINT) {
        struct Show {
            TextureImpl* back;
            void* window;
        };
        GlThread& gl = device_->gl();
        // At most one present waits on the GL thread, as a DXGI queue blocks at its frame latency:
        // a caller that records frames faster than the GL thread runs them would otherwise queue
        // without end, the window falling ever further behind and the queue keeping every
        // frame's resources alive.
        WaitForLastPresent();
        auto* back = static_cast<TextureImpl*>(source);
        // The returned batch number is what the next present, the destructor and
        // WaitForLastPresent wait for. The texture is kept until the task has run, and the window
        // handle travels by value, so the task does not refer to the chain.
        last_present_ = gl.record([&](Stream& s, std::uint64_t) {
            s.keep(source);
            auto* task = s.emit<CmdTask>(op_task, sizeof(Show) + 16);
            task->run = [](Executor& e, void* p) {
                auto& show = *static_cast<Show*>(p);
                e.present(*show.back, show.window);
            };
            const Show show{back, desc_.OutputWindow};
            std::memcpy(GlThread::task_payload(task), &show, sizeof show);
        });
        return S_OK;
    }

    HRESULT WaitForLastPresent() override {
        GlThread& gl = device_->gl();
        // Zero means nothing has been presented yet. On the GL thread the wait is skipped, as it
        // would wait for itself.
        if (last_present_ && !gl.on_gl_thread()) gl.wait(last_present_);
        return S_OK;
    }

    HRESULT GetBuffer(UINT index, ID3D11Texture2D** buffer) override {
        if (index != 0 || !buffer) return DXGI_ERROR_INVALID_CALL;
        *buffer = back_.get();
        (*buffer)->AddRef();
        return S_OK;
    }

    HRESULT ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT) override {
        // Direct3D refuses while anything else still holds the back buffer; queued work that
        // names it lets go once it has run.
        device_->gl().finish();
        // Adding and releasing a reference is a way to read the count. Alone, the chain reads 1; a
        // caller that still holds the result of GetBuffer makes it 2, and the resize is refused.
        back_->AddRef();
        if (back_->Release() > 1) return DXGI_ERROR_INVALID_CALL;
        // A zero count or an unknown format keeps the present value.
        if (count) desc_.BufferCount = count;
        if (format != DXGI_FORMAT_UNKNOWN) desc_.BufferDesc.Format = format;
        // Each zero side is taken from the window on its own. If the window cannot be measured,
        // both locals stay 0 and the side becomes 1, since a texture cannot be empty.
        if (width == 0 || height == 0) {
            int w = 0, h = 0;
            window_size(&w, &h);
            if (width == 0) width = static_cast<UINT>(std::max(w, 1));
            if (height == 0) height = static_cast<UINT>(std::max(h, 1));
        }
        desc_.BufferDesc.Width = width;
        desc_.BufferDesc.Height = height;
        // The old buffer is let go before the new one is made, so the two need not exist together.
        back_.reset();
        return make_buffer();
    }

    HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) override {
        if (!desc) return E_INVALIDARG;
        *desc = desc_;
        return S_OK;
    }

    // Asks the GL thread; false when the context cannot present into the window.
    bool window_size(int* w, int* h) {
        struct Ask {
            void* window;
            int* w;
            int* h;
            bool* ok;
        };
        bool ok = false;
        GlThread& gl = device_->gl();
        // Binding comes first and the size is asked only if it worked. The pointers lead to the
        // caller's locals and to ok, so the wait is essential.
        gl.wait(gl.post(+[](Executor& e, Ask& a) {
            *a.ok = e.context().bind_window(a.window) && e.context().window_size(a.window, a.w, a.h);
            e.context().make_current();
        }, Ask{desc_.OutputWindow, w, h, &ok}));
        return ok;
    }

    DeviceImpl* device_;
    DXGI_SWAP_CHAIN_DESC desc_;
    ComPtr<ID3D11Texture2D> back_;
    std::uint64_t last_present_ = 0;  // the GL batch of the latest present
};

HRESULT FactoryImpl::CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swap_chain) {
    if (!device || !desc || !swap_chain || !desc->OutputWindow) return DXGI_ERROR_INVALID_CALL;
    const DXGI_FORMAT f = desc->BufferDesc.Format;
    // Only these two 8-bit formats can be presented. They are checked here, before anything is
    // built.
    if (f != DXGI_FORMAT_R8G8B8A8_UNORM && f != DXGI_FORMAT_B8G8R8A8_UNORM) return DXGI_ERROR_INVALID_CALL;
    auto* chain = new SwapChainImpl(to_impl(static_cast<ID3D11Device*>(device)), *desc);
    int w = 0, h = 0;
    // Doubles as the test that the context can present into this window at all, so it runs even
    // when the caller gave a size.
    if (!chain->window_size(&w, &h)) {
        chain->Release();
        return DXGI_ERROR_INVALID_CALL;
    }
    // Sides left at zero take the window's size, at least 1. The caller's description is not
    // changed; GetDesc on the chain reports the result.
    if (chain->desc_.BufferDesc.Width == 0) chain->desc_.BufferDesc.Width = static_cast<UINT>(std::max(w, 1));
    if (chain->desc_.BufferDesc.Height == 0) chain->desc_.BufferDesc.Height = static_cast<UINT>(std::max(h, 1));
    if (HRESULT hr = chain->make_buffer(); FAILED(hr)) {
        chain->Release();
        return hr;
    }
    *swap_chain = chain;
    return S_OK;
}

}  // namespace

// An empty list is kept as such and hides the GL adapter; clear_fake_adapters brings it back.
void set_fake_adapters(std::vector<DXGI_ADAPTER_DESC> adapters) {
    std::lock_guard lock(adapters_mutex);
    fake_adapters = std::move(adapters);
}

void clear_fake_adapters() {
    std::lock_guard lock(adapters_mutex);
    fake_adapters.reset();
}

// Read when a device is created, so existing devices keep their level.
void set_feature_level_limit(D3D_FEATURE_LEVEL highest) {
    std::lock_guard lock(adapters_mutex);
    level_limit = highest;
}

void clear_feature_level_limit() {
    std::lock_guard lock(adapters_mutex);
    level_limit.reset();
}

// Passes no spare, so a context made just for this question is dropped again.
std::wstring gl_adapter_description() { return describe_gl_adapter(nullptr); }

HRESULT CreateDXGIFactory(IDXGIFactory** factory) {
    if (!factory) return E_INVALIDARG;
    std::vector<DXGI_ADAPTER_DESC> adapters;
    {
        std::lock_guard lock(adapters_mutex);
        if (fake_adapters) adapters = *fake_adapters;
    }
    std::shared_ptr<SpareContext> spare;
    // An empty copy can mean no fake list or an empty one. Only the first case gets the GL
    // adapter, so the setting is looked at again under the lock.
    if (adapters.empty()) {
        std::lock_guard lock(adapters_mutex);
        if (!fake_adapters) {
            spare = std::make_shared<SpareContext>();
            adapters.push_back(gl_adapter(spare.get()));
        }
    }
    *factory = new FactoryImpl(std::move(adapters), std::move(spare));
    return S_OK;
}

// Picks the feature level before touching GL, so a bad request costs no context. The device then
// runs on the adapter's spare context if there is one, or on a new one.
HRESULT D3D11CreateDevice(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driver, HMODULE, UINT, const D3D_FEATURE_LEVEL* levels,
                          UINT level_count, UINT sdk_version, ID3D11Device** device, D3D_FEATURE_LEVEL* reached,
                          ID3D11DeviceContext** immediate) {
    if (sdk_version != D3D11_SDK_VERSION) return E_INVALIDARG;
    // As in Direct3D, a given adapter goes with the unknown driver type, and a missing adapter
    // needs a real type.
    if ((adapter && driver != D3D_DRIVER_TYPE_UNKNOWN) || (!adapter && driver == D3D_DRIVER_TYPE_UNKNOWN))
        return E_INVALIDARG;
    D3D_FEATURE_LEVEL highest = D3D_FEATURE_LEVEL_11_0;
    {
        std::lock_guard lock(adapters_mutex);
        if (level_limit) highest = *level_limit;
    }
    static constexpr D3D_FEATURE_LEVEL all_levels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1,
                                                       D3D_FEATURE_LEVEL_10_0};
    if (levels && level_count == 0) return E_INVALIDARG;
    if (!levels) {
        levels = all_levels;
        level_count = 3;
    }
    D3D_FEATURE_LEVEL level{};
    bool known = false, found = false;
    // The caller's order decides: the first known level within the cap wins. With a cap of 10_1
    // the default list gives 10_1, a list of only 11_0 ends in E_FAIL, and a list of only unknown
    // levels in E_INVALIDARG.
    for (UINT i = 0; i < level_count && !found; ++i)
        if (levels[i] == D3D_FEATURE_LEVEL_11_0 || levels[i] == D3D_FEATURE_LEVEL_10_1 ||
            levels[i] == D3D_FEATURE_LEVEL_10_0) {
            known = true;
            if (levels[i] <= highest) {
                level = levels[i];
                found = true;
            }
        }
    // Known levels the adapter cannot reach fail as on a real adapter; unknown ones are invalid.
    if (!found) return known ? E_FAIL : E_INVALIDARG;
    // Null both for a missing adapter and for one of another class; either way a fresh context is
    // made below.
    auto* listed = dynamic_cast<AdapterImpl*>(adapter);
    std::unique_ptr<GlThread> gl = listed ? listed->take_spare() : nullptr;
    if (!gl) gl = std::make_unique<GlThread>(gl_context_factory());
    // Checked before the device exists, so a failed context is just dropped with its owner.
    if (!gl->ok()) return E_FAIL;
    auto* d = new DeviceImpl(std::move(gl), level);
    if (reached) *reached = level;
    if (immediate) d->GetImmediateContext(immediate);
    // The new device starts with one user reference, which passes to the caller. If no device is
    // wanted that reference is released, and the call has still reported the level.
    if (device)
        *device = d;
    else
        d->Release();
    return S_OK;
}

}  // namespace velmar::gpu
