#pragma once
// The render graph's target nodes by id. Ids start at 1 and are never reused.
#include "backend/graph/render_graph_resource.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace velmar::backend {

struct TargetTable {
    std::map<std::uint32_t, RenderGraphTarget> nodes;
    std::uint32_t last_id = 0;
    std::vector<std::function<void(RenderGraphTarget&)>> listeners;

    // An empty node under the next id.
    RenderGraphTarget& add() {
        const std::uint32_t id = ++last_id;
        RenderGraphTarget& node = nodes[id];
        for (const auto& listener : listeners) listener(node);
        node.id = id;
        return node;
    }
};

}  // namespace velmar::backend
