#pragma once
// A render graph pass as declared, and its recording and submission on a deferred context.
#include "backend/graph/pass_builder_interface.hpp"
#include "backend/graph/render_graph_resource.hpp"

#include "platform/gpu/d3d11.hpp"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace velmar::backend {

class DeviceDX11;
class DeferredContextImpl;
class TextureRegistry;
struct GraphicsPipeline;
struct Texture;

struct NamedTexture {
    std::string name;
    std::shared_ptr<Texture> texture;
};

// The textures a pass declared it reads, resolved for its execution function.
class RenderPassResource {
public:
    virtual ~RenderPassResource() = default;
    // Tokens the pass did not read are logged and left out.
    virtual std::vector<NamedTexture> textures(const RenderGraphResource& wanted) = 0;
};

class RenderPassWrap {
public:
    using Exec = std::function<void(const PassData&, RenderPassResource&, DeferredContextImpl&)>;

    RenderPassWrap(DeviceDX11* device, TextureRegistry& registry) : device(device), registry(&registry) {}

    // Begins `context` (a new one), binds the targets, runs exec, ends and submits.
    std::future<void> execute(std::shared_ptr<DeferredContextImpl>& context);
    void bind_targets(gpu::ID3D11DeviceContext* context);

    DeviceDX11* device;
    TextureRegistry* registry;
    std::uint32_t number = 0;
    IPassBuilder::WriteFlags flags;
    PassData data;
    std::shared_ptr<GraphicsPipeline> pipeline;
    Exec exec;
};

}  // namespace velmar::backend
