#pragma once
// One recorded render pass on its own deferred context: recorded while it is constructed,
// submitted by execute, waited for by wait.
#include "backend/core/device_context.hpp"
#include "backend/graph/pass_builder_interface.hpp"
#include "backend/graph/target_binder.hpp"

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::backend {

class DeviceDX11;
class DeferredContextImpl;
struct GraphicsPipeline;
struct Texture;

class IRenderPass {
public:
    struct Target {
        std::vector<std::shared_ptr<Texture>> colors;
        std::optional<std::shared_ptr<Texture>> depth;
    };

    virtual ~IRenderPass() = default;
    virtual Target target() = 0;
    virtual void execute() = 0;
    // 0 not submitted, 1 submitted and running, 2 finished; std::future_error after wait.
    virtual int status() = 0;
    // excpt::InvalidFlowError "Render Pass Not Submitted" before execute.
    virtual void wait() = 0;
};

using RecordFunction = std::function<void(IDeviceContext<1>&)>;

class RenderPassImpl final : public IRenderPass {
public:
    RenderPassImpl(std::string_view name, DeviceDX11& device, std::shared_ptr<DeferredContextImpl>& context,
                   const std::shared_ptr<GraphicsPipeline>& pipeline, const RecordFunction& exec,
                   const IRenderPass::Target& target, const IPassBuilder::WriteFlags& flags);
    // Waits for a submitted pass that was not waited for.
    ~RenderPassImpl() override;
    RenderPassImpl(const RenderPassImpl&) = delete;
    RenderPassImpl& operator=(const RenderPassImpl&) = delete;

    Target target() override { return target_; }
    void execute() override;
    int status() override;
    void wait() override;

private:
    void record(std::shared_ptr<DeferredContextImpl>& context);

    std::string name_;
    DeviceDX11* device_;
    std::shared_ptr<DeferredContextImpl> context_;
    std::shared_ptr<GraphicsPipeline> pipeline_;
    RecordFunction exec_;
    Target target_;
    IPassBuilder::WriteFlags flags_;
    TargetBinder binder_;
    std::future<void> submission_;
    bool submitted_ = false;
};

}  // namespace velmar::backend
