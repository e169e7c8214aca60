#pragma once
// The device as programs use it: DeviceDX11 with the contexts, graphs and pass systems it hands
// out, which are built on top of it.
#include "backend/device/device.hpp"

#include <memory>

namespace velmar::backend {

class DeviceImpl final : public DeviceDX11 {
public:
    std::shared_ptr<IDeviceContext<0>> create_immediate_context() override;
    // New, not yet begun DeferredContextImpl objects (flag false / true).
    std::shared_ptr<IDeviceContext<1>> create_deferred_context() override;
    std::shared_ptr<IDeviceContext<1>> create_flagged_deferred_context() override;
    std::shared_ptr<RenderGraph> create_render_graph() override;
    std::shared_ptr<IRenderPassSystem> create_pass_system() override;
};

// A new device over the preferred adapter (see DeviceDX11::DeviceDX11).
std::unique_ptr<Device> create_device();

}  // namespace velmar::backend
