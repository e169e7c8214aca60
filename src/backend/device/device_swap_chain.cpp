/*
 * Creates the swap chain for a surface after a dynamic_cast has shown it to be a SurfaceContext; a
 * null surface fails that test too and takes the same error path.
 */
#include "backend/device/device.hpp"
#include "backend/core/device_logger.hpp"
#include "backend/device/swap_chain.hpp"
#include "backend/device/window_surface.hpp"

namespace velmar::backend {

std::shared_ptr<ISwapChain> DeviceDX11::create_swap_chain(ISurfaceContext* surface) {
    auto* window = dynamic_cast<SurfaceContext*>(surface);
    if (window == nullptr) {
        device_logger()->error("Surface Context Not Dx11 Derived");
        return {};
    }
    return std::make_shared<SwapChainDX11>(factory.get(), group, *window, textures);
}

}  // namespace velmar::backend
