#pragma once
// The render graph's names for textures and target nodes, and the data a pass carries from its
// set-up to its execution.
#include "utils/images/image_meta.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmar::backend {

// One texture of the current frame: its key in the texture registry and its name.
struct ResourceToken {
    std::uint32_t id = 0;
    std::string name;
};

// A node of the graph: its textures and its key in the target table.
struct RenderGraphResource {
    virtual ~RenderGraphResource() = default;
    RenderGraphResource() = default;
    RenderGraphResource(const RenderGraphResource&) = default;
    RenderGraphResource& operator=(const RenderGraphResource&) = default;
    RenderGraphResource(RenderGraphResource&&) = default;
    RenderGraphResource& operator=(RenderGraphResource&&) = default;

    std::vector<ResourceToken> resources;
    std::uint32_t id = 0;
};

// A render target node: colour tokens in binding order and an optional depth token.
struct RenderGraphTarget : RenderGraphResource {
    std::vector<ResourceToken> colors;
    std::optional<ResourceToken> depth;
};

struct PassData {
    RenderGraphResource inputs;  // resolved before the pass's execution function runs
    RenderGraphTarget target;    // bound as the pass's colour and depth targets
};

// Format and size of a registered texture.
struct TargetDesc {
    utils::pixel::Format format;
    utils::ImgSize size;
};

}  // namespace velmar::backend
