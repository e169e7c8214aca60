#pragma once
// The device's maker of render passes: each pass gets a new deferred context and records itself
// on it before create_pass returns.
#include "backend/graph/render_pass.hpp"

#include <memory>
#include <string_view>

namespace velmar::backend {

class DeviceDX11;

class IRenderPassSystem {
public:
    virtual ~IRenderPassSystem() = default;
    virtual std::shared_ptr<IRenderPass> create_pass(std::string_view name, const RecordFunction& record,
                                                     const std::shared_ptr<GraphicsPipeline>& pipeline,
                                                     const IRenderPass::Target& target,
                                                     const IPassBuilder::WriteFlags& flags) = 0;
};

class RenderPassSystem final : public IRenderPassSystem {
public:
    explicit RenderPassSystem(DeviceDX11& device) : device_(&device) {}

    // Exceptions of the recording leave here; no pass is made then.
    std::shared_ptr<IRenderPass> create_pass(std::string_view name, const RecordFunction& record,
                                             const std::shared_ptr<GraphicsPipeline>& pipeline,
                                             const IRenderPass::Target& target,
                                             const IPassBuilder::WriteFlags& flags) override;

private:
    DeviceDX11* device_;
};

}  // namespace velmar::backend
