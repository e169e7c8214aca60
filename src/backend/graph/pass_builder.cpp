/*
 * Records what a pass declares while its set-up function runs. New attachments become transient
 * registry entries listed in a fresh target node, while reads and writes add numbered entries to
 * the access record of the node they touch. The current pass name must be set during these calls,
 * as it labels the entries and selects the pass whose flags are stored. PassAssembler later
 * derives the execution order and texture lifetimes from these records.
 */
#include "backend/graph/pass_builder.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/core/backend_logger.hpp"

#include <algorithm>
#include <stdexcept>

namespace velmar::backend {

namespace {

using utils::pixel::Layout;

// Logs the message before throwing it as an exception of type E.
template <class E>
[[noreturn]] void fail(const char* message) {
    log_backend_error(message);
    throw E(message);
}

}  // namespace

// Throws if no pass is being set up or the pass has no table entry yet. A later call for the same
// pass replaces the flags.
void PassBuilder::store_flags(const WriteFlags& flags) { passes.at(pass.value()).flags = flags; }

const RenderGraphTarget& PassBuilder::create_attachments(const AttachmentInfo& info, const WriteFlags& flags) {
    RenderGraphTarget& node = targets.add();
    store_flags(flags);
    const std::string& name = *pass;
    for (std::uint32_t i = 0; i < info.color_count; ++i) {
        const Layout layout = info.color_format.layout;
        if (layout == Layout::Depth || static_cast<std::int32_t>(layout) == 7 || layout == Layout::DepthStencil)
            fail<std::invalid_argument>("Pixel Type not suited for Color Attachment");
        TextureRegistry::TextureDesc desc;
        desc.meta = utils::ImageMetaData(info.size, info.color_format);
        desc.target_type = info.target_type;
        desc.kind = AttachmentKind::color;
        desc.samples = info.color_samples;
        // Names are built from the pass name and index, so the first colour texture of a pass
        // "blur" is "blur_c_0".
        const ResourceToken token = registry.add_transient(name + "_c_" + std::to_string(i), desc);
        node.resources.push_back(token);
        node.colors.push_back(token);
    }
    if (info.depth_count > 1) fail<excpt::InvalidConfigError>("Depth Attachment > 1 not supported in Render Pass now");
    if (info.depth_count == 1) {
        TextureRegistry::TextureDesc desc;
        if (info.depth_format.layout == Layout::Depth)
            desc.kind = AttachmentKind::depth;
        else if (info.depth_format.layout == Layout::DepthStencil)
            desc.kind = AttachmentKind::depth_stencil;
        else
            fail<std::invalid_argument>("Pixel Type not suited for Depth Attachment");
        desc.meta = utils::ImageMetaData(info.size, info.depth_format);
        desc.target_type = info.target_type;
        desc.samples = info.depth_samples;
        const ResourceToken token = registry.add_transient(name + "_d_0", desc);
        node.resources.push_back(token);
        node.depth = token;
    }
    // The creating pass is stored as producer, not as a writer, so it gets no number and is
    // ordered before all other users of the node.
    accesses.push_back(ResourceAccess{node.id, name, {}, {}});
    return node;
}

// The read is recorded on each source node, not on the new combined one, so ordering follows the
// passes that touch the sources. Nodes with tokens 1, 2 and 3 in lists {1, 2} and {3} give {1, 2,
// 3}; an empty range gives a node without tokens.
template <class It>
RenderGraphResource PassBuilder::read_all(It first, It last) {
    RenderGraphTarget& node = targets.add();
    for (It it = first; it != last; ++it) {
        declare(it->id, false);
        node.resources.insert(node.resources.end(), it->resources.begin(), it->resources.end());
    }
    RenderGraphResource result;
    result.resources = node.resources;
    result.id = node.id;
    return result;
}

RenderGraphResource PassBuilder::read(const std::vector<RenderGraphResource>& resources) {
    return read_all(resources.begin(), resources.end());
}

RenderGraphResource PassBuilder::read(std::initializer_list<RenderGraphResource> resources) {
    return read_all(resources.begin(), resources.end());
}

RenderGraphResource PassBuilder::read(const RenderGraphResource& resource) {
    declare(resource.id, false);
    return resource;
}

RenderGraphTarget PassBuilder::write(const RenderGraphTarget& target, const WriteFlags& flags) {
    store_flags(flags);
    declare(target.id, true);
    return target;
}

// Appends the current pass to the node's record, creating the record on first use. Repeats are
// kept: a pass that reads a node twice counts as two readers when edges are built.
void PassBuilder::declare(std::uint32_t node, bool write) {
    const std::string& name = pass.value();
    const auto found =
        std::find_if(accesses.begin(), accesses.end(), [&](const ResourceAccess& a) { return a.node == node; });
    if (found == accesses.end()) {
        ResourceAccess access{node, std::nullopt, {}, {}};
        (write ? access.writes : access.reads).push_back({0, name});
        accesses.push_back(std::move(access));
        return;
    }
    // Reads and writes share one numbering, so their declaration order can be compared. A read
    // numbered 0 followed by a write gives the write 1. A record made by create_attachments starts
    // at 1 instead, which is harmless as only the relative order counts.
    std::uint32_t largest = 0;
    for (const auto& e : found->reads) largest = std::max(largest, e.number);
    for (const auto& e : found->writes) largest = std::max(largest, e.number);
    (write ? found->writes : found->reads).push_back({largest + 1, name});
}

}  // namespace velmar::backend
