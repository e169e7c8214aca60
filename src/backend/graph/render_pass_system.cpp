/*
 * Pairs each new pass with a fresh deferred context, which the RenderPassImpl constructor records
 * on before the pass is returned.
 */
#include "backend/graph/render_pass_system.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/contexts/deferred_context.hpp"
#include "backend/device/device.hpp"

namespace velmar::backend {

std::shared_ptr<IRenderPass> RenderPassSystem::create_pass(std::string_view name, const RecordFunction& record,
                                                           const std::shared_ptr<GraphicsPipeline>& pipeline,
                                                           const IRenderPass::Target& target,
                                                           const IPassBuilder::WriteFlags& flags) {
    auto context = std::dynamic_pointer_cast<DeferredContextImpl>(device_->create_deferred_context());
    // The cast gives null for a missing context as well as for another implementation. This must
    // be caught here, since the pass constructor dereferences the context at once.
    if (!context) throw excpt::InvalidConfigError("Deferred Context not available");
    return std::make_shared<RenderPassImpl>(name, *device_, context, pipeline, record, target, flags);
}

}  // namespace velmar::backend
