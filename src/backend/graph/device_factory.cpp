/*
 * Implements the factory methods of DeviceImpl, each of which builds a new object on top of this
 * device and returns it as a shared pointer. The two deferred context variants differ only in the
 * flag passed to the constructor.
 */
#include "backend/graph/device_factory.hpp"

#include "backend/contexts/deferred_context.hpp"
#include "backend/contexts/immediate_context.hpp"
#include "backend/graph/render_graph.hpp"
#include "backend/graph/render_pass_system.hpp"

namespace velmar::backend {

std::shared_ptr<IDeviceContext<0>> DeviceImpl::create_immediate_context() {
    return std::make_shared<ImmediateContextImpl>(*this);
}

std::shared_ptr<IDeviceContext<1>> DeviceImpl::create_deferred_context() {
    return std::make_shared<DeferredContextImpl>(*this, false);
}

std::shared_ptr<IDeviceContext<1>> DeviceImpl::create_flagged_deferred_context() {
    return std::make_shared<DeferredContextImpl>(*this, true);
}

// RenderGraph keeps a plain pointer to this device, so the device must outlive it.
std::shared_ptr<RenderGraph> DeviceImpl::create_render_graph() { return std::make_shared<RenderGraph>(*this); }

std::shared_ptr<IRenderPassSystem> DeviceImpl::create_pass_system() {
    return std::make_shared<RenderPassSystem>(*this);
}

std::unique_ptr<Device> create_device() { return std::make_unique<DeviceImpl>(); }

}  // namespace velmar::backend
