#pragma once
// The swap chain of one window surface: presents, follows the client size, and keeps its back
// buffer registered as one texture record whose id never changes.
#include "backend/core/texture_types.hpp"
#include "backend/device/window_surface.hpp"
#include "platform/gpu/d3d11.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace velmar::backend {

struct DevGroup;
class TextureManager;

struct TextureLevelRef {
    Texture* texture = nullptr;
    std::uint32_t level = 0;
};

class ISwapChain {
public:
    virtual ~ISwapChain() = default;
    virtual void present() = 0;
    // Presents `source` in place of the back buffer, which keeps what it held.
    virtual void present_texture(const std::shared_ptr<Texture>& source) = 0;
    virtual SurfaceSize back_buffer_size() = 0;
    virtual std::vector<TextureLevelRef> back_buffer_views() = 0;
    virtual std::shared_ptr<Texture> replace_back_buffer() { return {}; }
    virtual void reserved_hook() = 0;
};

class SwapChainDX11 final : public ISwapChain {
public:
    // `surface` must outlive the swap chain. Throws excpt::ResourceAllocationError
    // "Error in Creating SwapChain" (logged) or the result-check error of a failed GetBuffer.
    SwapChainDX11(gpu::IDXGIFactory* factory, DevGroup& group, SurfaceContext& surface, TextureManager& textures);
    ~SwapChainDX11() override;
    SwapChainDX11(const SwapChainDX11&) = delete;
    SwapChainDX11& operator=(const SwapChainDX11&) = delete;

    // Presents without waiting for vertical sync, then resizes the buffers when the client size
    // changed; an empty client area (a minimised window) keeps the buffers as they are.
    void present() override;
    void present_texture(const std::shared_ptr<Texture>& source) override;
    SurfaceSize back_buffer_size() override;
    std::vector<TextureLevelRef> back_buffer_views() override;
    std::shared_ptr<Texture> replace_back_buffer() override;
    void reserved_hook() override {}

    // The depth-stencil texture "Swap_Chain Target" of the back buffer's size, made anew when
    // that size changed.
    std::shared_ptr<Texture> make_target_texture();

private:
    gpu::ComPtr<gpu::ID3D11Texture2D> buffer0();
    // Null shows the back buffer.
    void show(gpu::ID3D11Texture2D* source);
    void refresh_back_buffer();
    void resize();

    DevGroup& group;
    SurfaceContext* surface;
    TextureManager& textures;
    std::function<gpu::ComPtr<gpu::IDXGISwapChain>()> creator;
    gpu::ComPtr<gpu::IDXGISwapChain> swap_chain;
    std::shared_ptr<Texture> back_buffer;
    std::shared_ptr<Texture> target;
    SurfaceSize size;
};

}  // namespace velmar::backend
