/*
 * Shows a window's back buffer, or another texture in its place, and keeps the buffers at the
 * client size. Both present calls go through show, which waits for the previous frame, presents
 * under the device mutex and then compares the client size with the one last stored, calling
 * resize on a change. The texture manager's record of the back buffer is pointed at the current
 * buffer after a resize and whenever the record or its views are asked for.
 */
#include "backend/device/swap_chain.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/core/backend_logger.hpp"
#include "backend/device/device.hpp"
#include "backend/core/device_logger.hpp"
#include "backend/core/result_check.hpp"
#include "backend/resources/texture_manager.hpp"

namespace velmar::backend {

using namespace velmar::gpu;

SwapChainDX11::SwapChainDX11(IDXGIFactory* factory, DevGroup& group_, SurfaceContext& surface_,
                             TextureManager& textures_)
    : group(group_), surface(&surface_), textures(textures_) {
    // The closure owns a reference to the factory and to the device, but carries the surface as a
    // plain pointer.
    creator = [factory = ComPtr<IDXGIFactory>::share(factory), device = group.device, surface = surface] {
        DXGI_SWAP_CHAIN_DESC desc{};
        // Zero width and height make DXGI take the size from the output window's client area.
        desc.BufferDesc.Width = 0;
        desc.BufferDesc.Height = 0;
        desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        // Flip-model swap chains take no multisampled buffers and need at least two of them, hence
        // one sample here and a count of 2 below.
        desc.SampleDesc = {1, 0};
        desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        desc.BufferCount = 2;
        desc.OutputWindow = surface->native_handle();
        desc.Windowed = TRUE;
        desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL;
        desc.Flags = 0;
        ComPtr<IDXGISwapChain> chain;
        if (FAILED(factory->CreateSwapChain(device.get(), &desc, chain.put()))) {
            backend_logger()->error("Error in Creating SwapChain");
            throw excpt::ResourceAllocationError("Error in Creating SwapChain");
        }
        return chain;
    };
    swap_chain = creator();
    back_buffer = textures.create_texture("Swap Chain Bck", buffer0());
    // The baseline that show compares later client sizes with.
    size = surface->client_size();
}

SwapChainDX11::~SwapChainDX11() {
    // The textures go before the chain whose buffer they refer to, and the closure's factory and
    // device references go last.
    target.reset();
    back_buffer.reset();
    swap_chain.reset();
    creator = nullptr;
}

ComPtr<ID3D11Texture2D> SwapChainDX11::buffer0() {
    ComPtr<ID3D11Texture2D> buffer;
    check_hr(swap_chain->GetBuffer(0, buffer.put()));
    return buffer;
}

void SwapChainDX11::present() { show(nullptr); }

void SwapChainDX11::present_texture(const std::shared_ptr<Texture>& source) {
    // The id is looked up at each present, so a resource replaced under the same id is the one
    // shown. The source must not be null.
    const auto resource = textures.resource(source->id);
    show(resource.get());
}

void SwapChainDX11::show(ID3D11Texture2D* source) {
    // The wait for the previous frame stays outside the device mutex: recording threads that
    // execute command lists meanwhile must not stall behind the display.
    swap_chain->WaitForLastPresent();
    {
        std::lock_guard lock(group.mutex);
        if (source)
            check_hr(swap_chain->PresentTexture(source, 0, 0));
        else
            swap_chain->Present(0, 0);
    }
    // The lock's block has ended by here because resize locks group.mutex itself.
    const SurfaceSize now = surface->client_size();
    // A minimised window has no client area: there is nothing to size the buffers to until it
    // comes back, and it comes back at the size the buffers already have.
    if (now == size || now.width == 0 || now.height == 0) return;
    resize();
}

void SwapChainDX11::resize() {
    std::lock_guard lock(group.mutex);
    ComPtr<ID3D11DeviceContext> immediate;
    group.device->GetImmediateContext(immediate.put());
    // The buffers may have no other holder when they are resized: the records let theirs go.
    textures.release_resource(back_buffer->id);
    // The depth target is dropped with the old size; make_target_texture builds the next one when
    // asked.
    if (target) textures.release_resource(target->id);
    target.reset();
    immediate->Flush();
    // A buffer still bound to the pipeline counts as held and would make ResizeBuffers fail.
    immediate->ClearState();
    const HRESULT resized = swap_chain->ResizeBuffers(2, 0, 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0);
    // A refused resize keeps the old buffers; the record points at them again either way.
    textures.replace_resource(back_buffer->id, buffer0());
    // Checked after the record has its buffer back, as an earlier throw would leave it without a
    // resource. A throw here also leaves size unchanged, so the next present tries the resize
    // again.
    check_hr(resized);
    device_logger()->info("Swap Chain Buffers Resize");
    size = surface->client_size();
}

// The answer comes from the buffer itself, so it keeps its value while the window is minimised.
SurfaceSize SwapChainDX11::back_buffer_size() {
    D3D11_TEXTURE2D_DESC d{};
    buffer0()->GetDesc(&d);
    return {d.Width, d.Height};
}

void SwapChainDX11::refresh_back_buffer() {
    // A refused replacement is logged rather than thrown, and the callers go on with the record as
    // it is.
    if (!textures.replace_resource(back_buffer->id, buffer0()))
        device_logger()->critical("swapchain Texture Back Buffer cannot be Replace {}", back_buffer->id);
}

std::vector<TextureLevelRef> SwapChainDX11::back_buffer_views() {
    refresh_back_buffer();
    std::vector<TextureLevelRef> out;
    out.reserve(back_buffer->views.size());
    // These are raw pointers into the record and hold no ownership: they must not outlive its last
    // owner.
    for (const ImageView& v : back_buffer->views) out.push_back({back_buffer.get(), v.level});
    return out;
}

std::shared_ptr<Texture> SwapChainDX11::replace_back_buffer() {
    refresh_back_buffer();
    return back_buffer;
}

std::shared_ptr<Texture> SwapChainDX11::make_target_texture() {
    D3D11_TEXTURE2D_DESC d{};
    buffer0()->GetDesc(&d);
    const utils::ImgSize wanted{d.Width, d.Height};
    // Level 0's size decides. A 1280 x 720 target is returned again until the buffer becomes, say,
    // 1920 x 1080; earlier callers then keep the old texture through their own pointers.
    if (target && !target->views.empty() && target->views[0].meta.size == wanted) return target;
    TextureDesc desc;
    desc.mip_maps = false;
    desc.meta = utils::ImageMetaData(wanted, utils::pixel::D24S8);
    desc.target = texture::target_type::texture_2d;
    desc.samples = texture::sample_bits::x1;
    target = textures.create_depth_texture("Swap_Chain Target", desc);
    return target;
}

}  // namespace velmar::backend
