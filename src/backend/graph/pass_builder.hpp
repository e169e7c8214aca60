#pragma once
// The render graph's pass builder: turns a pass's set-up declarations into target nodes,
// registry entries and per-node access records.
#include "backend/graph/pass_builder_interface.hpp"
#include "backend/graph/render_pass_wrap.hpp"
#include "backend/graph/target_table.hpp"
#include "backend/graph/texture_registry.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmar::backend {

struct AccessEntry {
    std::uint32_t number = 0;  // grows with declaration order within one record
    std::string pass;
};

// Who produced, read and wrote one target node during the frame.
struct ResourceAccess {
    std::uint32_t node = 0;
    std::optional<std::string> producer;
    std::vector<AccessEntry> reads;
    std::vector<AccessEntry> writes;
};

using PassTable = std::map<std::string, RenderPassWrap>;

class PassBuilder final : public IPassBuilder {
public:
    PassBuilder(TargetTable& targets, PassTable& passes, TextureRegistry& registry)
        : targets(targets), passes(passes), registry(registry) {}

    // Colour formats of layout 6, 7 or 8 and depth formats other than 6 or 8: std::invalid_argument;
    // more than one depth attachment: excpt::InvalidConfigError (all logged on "backend").
    const RenderGraphTarget& create_attachments(const AttachmentInfo& info, const WriteFlags& flags) override;
    RenderGraphResource read(const std::vector<RenderGraphResource>& resources) override;
    RenderGraphResource read(std::initializer_list<RenderGraphResource> resources) override;
    RenderGraphResource read(const RenderGraphResource& resource) override;
    RenderGraphTarget write(const RenderGraphTarget& target, const WriteFlags& flags) override;

    TargetTable& targets;
    PassTable& passes;
    TextureRegistry& registry;
    std::optional<std::string> pass;
    std::vector<ResourceAccess> accesses;

private:
    template <class It>
    RenderGraphResource read_all(It first, It last);
    void declare(std::uint32_t node, bool write);
    void store_flags(const WriteFlags& flags);
};

}  // namespace velmar::backend
