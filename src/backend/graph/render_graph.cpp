/*
 * Drives a frame from declaration to submission. add_pass runs each set-up function against the
 * shared builder, compile has the assembler order the passes and assign textures, and execute
 * records and submits them in that order. reset waits for the last submission and then clears the
 * frame's declarations, so the cycle is declare, compile, execute, reset.
 */
#include "backend/graph/render_graph.hpp"

#include "backend/contexts/deferred_context.hpp"
#include "backend/device/device.hpp"
#include "backend/core/device_logger.hpp"
#include "backend/device/swap_chain.hpp"

#include <stdexcept>

namespace velmar::backend {

using namespace velmar::gpu;

namespace {

// Asks the D3D11 resource itself for its bind flags, and logs and throws if the wanted one is
// absent.
void require_bind_flag(DeviceDX11& device, const Texture& texture, UINT flag, const char* log_format,
                       const char* message) {
    const auto resource = device.textures.resource(texture.id);
    D3D11_TEXTURE2D_DESC desc{};
    resource->GetDesc(&desc);
    if ((desc.BindFlags & flag) == 0) {
        device_logger()->error(fmt::runtime(log_format), texture.id);
        throw std::runtime_error(message);
    }
}

}  // namespace

// The builder and assembler are given references to the table, pool and registry members, so those
// must stay declared before them in the class.
RenderGraph::RenderGraph(DeviceDX11& device)
    : device_(&device),
      pool_(device.textures),
      registry_(device.textures),
      builder_(targets_, passes_, registry_),
      assembler_(&device, pool_, registry_, targets_) {}

TargetDesc RenderGraph::target_desc(const std::uint32_t& token) {
    const auto& desc = registry_.descs().at(token);
    return {desc.meta.format, desc.meta.size};
}

PassData RenderGraph::add_pass(std::string_view name, const PassSetup& setup, const PassExec& exec,
                               const std::shared_ptr<GraphicsPipeline>& pipeline) {
    const std::string key(name);
    // A name already in the table reuses its entry, and the set-up function then runs on the
    // existing data.
    auto& pass = passes_.try_emplace(key, device_, registry_).first->second;
    // The builder has a current pass only while setup runs; declarations outside it have no pass
    // to attach to.
    builder_.pass = key;
    setup(builder_, pass.data);
    builder_.pass.reset();
    pass.pipeline = pipeline;
    if (exec) {
        pass.exec = [exec](const PassData& data, RenderPassResource& resources, DeferredContextImpl& context) {
            exec(data, resources, context);
        };
    } else {
        pass.exec = nullptr;
    }
    return pass.data;
}

const RenderGraphTarget& RenderGraph::create_target(const std::vector<std::shared_ptr<Texture>>& colors,
                                                    std::optional<std::shared_ptr<Texture>> depth) {
    RenderGraphTarget& node = targets_.add();
    for (const auto& texture : colors) {
        require_bind_flag(*device_, *texture, D3D11_BIND_RENDER_TARGET, "DX 11 Col Texture {} not Render Target",
                          "Dx 11 Col Texture not render Target");
        const ResourceToken token = registry_.import_texture(texture);
        node.resources.push_back(token);
        node.colors.push_back(token);
    }
    // Both an absent optional and a null pointer mean no depth texture.
    if (depth && *depth) {
        require_bind_flag(*device_, **depth, D3D11_BIND_DEPTH_STENCIL,
                          "DX 11 Dep Texture {} not Depth Stencil Texture",
                          "Dx 11 Dep Texture not Depth Stencil Texture");
        const ResourceToken token = registry_.import_texture(*depth);
        node.resources.push_back(token);
        node.depth = token;
    }
    return node;
}

const RenderGraphTarget& RenderGraph::create_target(const std::shared_ptr<Texture>& color) {
    return create_target(std::vector<std::shared_ptr<Texture>>{color}, std::nullopt);
}

const RenderGraphTarget& RenderGraph::swap_chain_target(SwapChainDX11& chain) {
    RenderGraphTarget& node = targets_.add();
    // These tokens go only into colors and depth, not into resources, so the assembler finds no
    // textures to place for this node.
    node.colors.push_back(registry_.import_texture(chain.replace_back_buffer()));
    node.depth = registry_.import_texture(chain.make_target_texture());
    return node;
}

void RenderGraph::compile() {
    assembler_.build_order(builder_, passes_);
    assembler_.allocate_textures(passes_);
}

void RenderGraph::execute() {
    // The order survives reset(), so a new frame needs compile() first; otherwise passes_.at
    // throws for names that are gone. Before any compile the order is empty and nothing runs.
    for (const std::string& name : *assembler_.order) {
        auto context = std::make_shared<DeferredContextImpl>(*device_, true);
        RenderPassWrap& pass = passes_.at(name);
        last_submission_ = pass.execute(context);
    }
}

void RenderGraph::wait() {
    // get() rethrows a stored exception and leaves the future invalid, so a second wait() returns
    // at once.
    if (last_submission_.valid()) last_submission_.get();
}

void RenderGraph::reset() {
    // Waiting comes first, so that the registry and passes are not cleared before the last
    // submission's future is ready.
    wait();
    registry_.reset();
    passes_.clear();
    builder_.pass.reset();
    builder_.accesses.clear();
    // Nodes name tokens of the frame just ended; keeping them would hand out stale tokens and
    // let the table grow every frame.
    targets_.nodes.clear();
}

}  // namespace velmar::backend
