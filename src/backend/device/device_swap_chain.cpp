#include "backend/device.hpp"
#include "backend/device_logger.hpp"
#include "backend/swap_chain.hpp"
#include "backend/window_surface.hpp"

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
