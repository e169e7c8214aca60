#pragma once
// A frame of passes declared by set-up functions, ordered by the textures they read and write,
// given pooled transient textures, and recorded and submitted one by one on the calling thread.
#include "backend/graph/pass_assembler.hpp"
#include "backend/graph/pass_builder.hpp"
#include "backend/graph/render_graph_resource.hpp"
#include "backend/graph/render_pass_wrap.hpp"
#include "backend/graph/target_table.hpp"
#include "backend/graph/texture_registry.hpp"
#include "backend/graph/transient_texture_pool.hpp"
#include "backend/core/device_context.hpp"

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace velmar::backend {

class DeviceDX11;
class SwapChainDX11;
struct GraphicsPipeline;

using PassSetup = std::function<void(IPassBuilder&, PassData&)>;
using PassExec = std::function<void(const PassData&, RenderPassResource&, IDeviceContext<1>&)>;

class IRenderGraph {
public:
    virtual ~IRenderGraph() = default;
    // std::out_of_range for a token the registry does not hold.
    virtual TargetDesc target_desc(const std::uint32_t& token) = 0;
    virtual PassData add_pass(std::string_view name, const PassSetup& setup, const PassExec& exec,
                              const std::shared_ptr<GraphicsPipeline>& pipeline) = 0;
    virtual const RenderGraphTarget& swap_chain_target(SwapChainDX11& chain) = 0;
    virtual const RenderGraphTarget& create_target(const std::vector<std::shared_ptr<Texture>>& colors,
                                                   std::optional<std::shared_ptr<Texture>> depth) = 0;
    virtual const RenderGraphTarget& create_target(const std::shared_ptr<Texture>& color) = 0;
    virtual void compile() = 0;
    virtual void execute() = 0;
    virtual void reset() = 0;
    virtual void wait() {}
};

class RenderGraph final : public IRenderGraph {
public:
    explicit RenderGraph(DeviceDX11& device);

    TargetDesc target_desc(const std::uint32_t& token) override;
    PassData add_pass(std::string_view name, const PassSetup& setup, const PassExec& exec,
                      const std::shared_ptr<GraphicsPipeline>& pipeline) override;
    const RenderGraphTarget& swap_chain_target(SwapChainDX11& chain) override;
    // A colour texture without render-target binding or a depth texture without depth-stencil
    // binding: std::runtime_error (logged); the node stays with the tokens made before.
    const RenderGraphTarget& create_target(const std::vector<std::shared_ptr<Texture>>& colors,
                                           std::optional<std::shared_ptr<Texture>> depth) override;
    const RenderGraphTarget& create_target(const std::shared_ptr<Texture>& color) override;
    void compile() override;
    void execute() override;
    // Ends the frame: also empties the target table (its nodes name this frame's tokens); ids go
    // on rising.
    void reset() override;
    void wait() override;

    const TargetTable& targets() const { return targets_; }
    const PassTable& passes() const { return passes_; }
    const PassAssembler& assembler() const { return assembler_; }
    const TextureRegistry& registry() const { return registry_; }

private:
    TargetTable targets_;
    DeviceDX11* device_;
    TransientTexturePool pool_;
    TextureRegistry registry_;
    PassTable passes_;
    PassBuilder builder_;
    PassAssembler assembler_;
    std::future<void> last_submission_;
};

}  // namespace velmar::backend
