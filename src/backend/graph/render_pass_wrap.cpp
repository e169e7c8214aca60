/*
 * Runs a declared graph pass in one go: target and input tokens are resolved through the registry,
 * the targets are bound, the execution function records, and the context is ended and submitted.
 * Tokens are looked up only now, so the registry must already hold the textures behind them; a
 * failed lookup throws before the execution function runs.
 */
#include "backend/graph/render_pass_wrap.hpp"

#include "backend/contexts/deferred_context.hpp"
#include "backend/device/device.hpp"
#include "backend/core/device_logger.hpp"
#include "backend/graph/target_binder.hpp"
#include "backend/graph/texture_registry.hpp"

#include <algorithm>

namespace velmar::backend {

namespace {

// Lives on the stack of one execute call, so exec must not keep a reference to it; the textures it
// hands out are shared and may be kept.
class RenderPassResourceI final : public RenderPassResource {
public:
    struct Entry {
        std::shared_ptr<Texture> texture;
        ResourceToken token;
    };

    // Matches by id alone and returns the declared token's name. The result can be shorter than
    // the request, so do not pair the two by position: asking for ids 1, 2 and 3 when 2 was not
    // declared yields the textures of 1 and 3.
    std::vector<NamedTexture> textures(const RenderGraphResource& wanted) override {
        std::vector<NamedTexture> found;
        found.reserve(wanted.resources.size());
        for (const ResourceToken& token : wanted.resources) {
            const auto it = std::find_if(entries.begin(), entries.end(),
                                         [&](const Entry& e) { return e.token.id == token.id; });
            if (it == entries.end()) {
                device_logger()->error("Token id {} {} not present ", token.id, token.name);
                continue;
            }
            if (it->texture) found.push_back({it->token.name, it->texture});
        }
        return found;
    }

    std::vector<Entry> entries;
};

}  // namespace

std::future<void> RenderPassWrap::execute(std::shared_ptr<DeferredContextImpl>& context) {
    context->begin();
    context->set_pipeline_provider([this] { return pipeline; });
    if (!pipeline) {
        device_logger()->warn("Render Pass with Empty G Pipeline Called");
        context->end();
        return context->submit();
    }
    const auto d3d = context->deferred_context();
    // Must precede exec: binding also performs the requested clears, which would otherwise wipe
    // what exec drew.
    bind_targets(d3d.get());
    RenderPassResourceI resources;
    resources.entries.reserve(data.inputs.resources.size());
    for (const ResourceToken& token : data.inputs.resources) resources.entries.push_back({registry->texture(token), token});
    if (exec) {
        device_logger()->debug("Executing {} Pass", number);
        exec(data, resources, *context);
    }
    context->end();
    return context->submit();
}

void RenderPassWrap::bind_targets(gpu::ID3D11DeviceContext* context) {
    std::vector<std::shared_ptr<Texture>> colours;
    colours.reserve(data.target.colors.size());
    for (const ResourceToken& token : data.target.colors) colours.push_back(registry->texture(token));
    std::shared_ptr<Texture> depth;
    if (data.target.depth) depth = registry->texture(*data.target.depth);
    // The binder may end with this call, because Direct3D keeps its own references to the views
    // set on a context.
    TargetBinder binder(*device, pipeline, flags);
    binder.bind(context, colours, depth);
}

}  // namespace velmar::backend
