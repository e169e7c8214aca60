/*
 * Records a pass's commands while the object is being constructed and hands them over later. The
 * constructor begins the context, binds the targets and runs the recording function; execute
 * submits the context and keeps the resulting future, which status, wait and the destructor then
 * consult. Since std::future::get empties the future, completion is collected once, by wait or by
 * the destructor, whichever comes first.
 */
#include "backend/graph/render_pass.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/core/backend_logger.hpp"
#include "backend/contexts/deferred_context.hpp"
#include "backend/device/device.hpp"
#include "backend/core/device_logger.hpp"

#include <chrono>

namespace velmar::backend {

RenderPassImpl::RenderPassImpl(std::string_view name, DeviceDX11& device,
                               std::shared_ptr<DeferredContextImpl>& context,
                               const std::shared_ptr<GraphicsPipeline>& pipeline, const RecordFunction& exec,
                               const IRenderPass::Target& target, const IPassBuilder::WriteFlags& flags)
    : name_(name),
      device_(&device),
      context_(context),
      pipeline_(pipeline),
      exec_(exec),
      target_(target),
      flags_(flags),
      binder_(device, pipeline, flags) {
    // Has to come after the initialiser list, because recording uses pipeline_, exec_, target_ and
    // binder_.
    record(context);
}

RenderPassImpl::~RenderPassImpl() {
    if (!submitted_) return;
    device_logger()->debug("Wait {} Pass", name_);
    // False once wait has collected the result, so the destructor does not call get a second time.
    if (submission_.valid()) {
        try {
            submission_.get();
        } catch (...) {
            // A destructor has nobody to report to; the failure was thrown by execute already.
        }
    }
}

void RenderPassImpl::record(std::shared_ptr<DeferredContextImpl>& context) {
    context->begin();
    // The provider reads pipeline_ through this, so it may only be called while the pass lives;
    // the deleted copy operations keep the address fixed.
    context->set_pipeline_provider([this] { return pipeline_; });
    if (!pipeline_) {
        device_logger()->warn("Render Pass with Empty G Pipeline Called");
        context->end();
        return;
    }
    const auto d3d = context->deferred_context();
    binder_.bind(d3d.get(), target_.colors, target_.depth ? *target_.depth : std::shared_ptr<Texture>{});
    if (exec_) {
        device_logger()->debug("Recording {} Pass", name_);
        exec_(*context);
    }
    context->end();
}

void RenderPassImpl::execute() {
    const auto start = std::chrono::steady_clock::now();
    device_logger()->debug("Executing {} Pass", name_);
    submission_ = context_->submit(true);
    submitted_ = true;
    const auto end = std::chrono::steady_clock::now();
    // Dividing as float keeps the fraction: 2500 ns is logged as 2.5 us.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
    device_logger()->debug("Submit Execution {} us", static_cast<float>(ns) / 1000.0f);
}

int RenderPassImpl::status() {
    if (!submitted_) return 0;
    if (!submission_.valid()) throw std::future_error(std::future_errc::no_state);
    // A zero timeout makes this a poll: it does not block and leaves the result for wait to
    // collect.
    return submission_.wait_for(std::chrono::seconds(0)) == std::future_status::ready ? 2 : 1;
}

void RenderPassImpl::wait() {
    device_logger()->debug("Wait {} Pass", name_);
    if (!submitted_) {
        const char* message = "Render Pass Not Submitted";
        log_backend_error(message);
        throw excpt::InvalidFlowError(message);
    }
    if (submission_.valid()) submission_.get();
}

}  // namespace velmar::backend
