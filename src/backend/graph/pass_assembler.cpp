/*
 * Computes the order in which passes run and decides which transient textures can share memory.
 * build_order turns the access records of the builder into a dependency graph, sorts it into
 * order, and then measures each transient token's lifetime as a range of positions in that order.
 * Tokens with matching descriptions and disjoint ranges land in one group. allocate_textures then
 * takes a pooled texture for each group and hands the token map to the registry, so it has to run
 * after build_order.
 */
#include "backend/graph/pass_assembler.hpp"

#include "backend/core/device_logger.hpp"
#include "backend/graph/transient_texture_pool.hpp"

#include <boost/graph/topological_sort.hpp>

#include <algorithm>
#include <iterator>
#include <map>
#include <stdexcept>

namespace velmar::backend {

// The device, pool, registry and target table are kept as plain pointers and must outlive the
// assembler.
PassAssembler::PassAssembler(DeviceDX11* device, TransientTexturePool& pool, TextureRegistry& registry,
                             TargetTable& targets)
    : order(std::make_unique<std::vector<std::string>>()),
      device_(device),
      pool_(&pool),
      registry_(&registry),
      targets_(&targets) {}

// Starts from an empty graph each time, so it can be called once per frame. The order has to be
// filled before order_textures runs, since lifetimes are positions in it.
void PassAssembler::build_order(const PassBuilder& builder, const PassTable& passes) {
    graph_.clear();
    groups_.clear();
    order->clear();
    add_ordering_edges(builder, passes);
    *order = sorted_pass_names();
    order_textures(builder, passes);
}

std::optional<PassAssembler::Vertex> PassAssembler::find_vertex(const std::string& name) const {
    const auto count = boost::num_vertices(graph_);
    for (Vertex v = 0; v < count; ++v)
        if (graph_[v] == name) return v;
    return std::nullopt;
}

// The edge is stored from the later pass to the earlier one. Returns false both for an unknown
// name and for an edge that already exists; the check is needed because the vecS edge list would
// accept parallel edges. A pass ordered against itself becomes a loop, which the sort rejects as a
// cycle.
bool PassAssembler::add_edge(const std::string& before, const std::string& after) {
    const auto to = find_vertex(after);
    const auto from = find_vertex(before);
    if (!to || !from) {
        device_logger()->warn("Pass Assembler Add Edge, Vertexes not present");
        return false;
    }
    if (boost::edge(*to, *from, graph_).second) return false;
    boost::add_edge(*to, *from, graph_);
    return true;
}

void PassAssembler::add_ordering_edges(const PassBuilder& builder, const PassTable& passes) {
    // Every pass gets a vertex up front, so passes without any dependency still appear in the
    // order.
    for (const auto& [name, pass] : passes) boost::add_vertex(name, graph_);
    // The pass that declared its access later runs first.
    const auto pair_edge = [this](const AccessEntry& reader, const AccessEntry& writer) {
        // Example: if pass A reads as number 0 and pass B writes as number 1, B runs before A.
        // Numbers within one record are distinct, so there is no tie to settle.
        if (reader.number > writer.number)
            add_edge(reader.pass, writer.pass);
        else
            add_edge(writer.pass, reader.pass);
    };
    for (const ResourceAccess& access : builder.accesses) {
        // The producer runs before every pass that reads or writes its node, whatever their
        // numbers are.
        if (access.producer) {
            for (const auto& e : access.reads) add_edge(*access.producer, e.pass);
            for (const auto& e : access.writes) add_edge(*access.producer, e.pass);
        }
        const std::size_t r = access.reads.size();
        const std::size_t w = access.writes.size();
        // With only readers or only writers there is nothing to pair, and those passes stay
        // unordered among themselves.
        if (r == 0 || w == 0) continue;
        if (r == 1 && w == 1) {
            device_logger()->debug("Condition 3 for {} W->R", access.node);
            pair_edge(access.reads[0], access.writes[0]);
        } else if (r == 1) {
            device_logger()->debug("Condition 1 for {} R | W,W,...", access.node);
            for (const auto& writer : access.writes) pair_edge(access.reads[0], writer);
        } else if (w == 1) {
            device_logger()->debug("Condition 2 for {} W->R,R,...", access.node);
            for (const auto& reader : access.reads) pair_edge(reader, access.writes[0]);
        } else {
            device_logger()->error("Read {} passes and Write {} passes of resource is not valid", r, w);
            throw std::runtime_error("Read Pass & Write Pass resources wrong config");
        }
    }
}

std::vector<std::string> PassAssembler::sorted_pass_names() {
    std::vector<Vertex> sorted;
    // topological_sort emits a vertex after all the vertices its edges point to. As edges point to
    // earlier passes, the output is already in running order and needs no reversal.
    boost::topological_sort(graph_, std::back_inserter(sorted));
    std::vector<std::string> names;
    names.reserve(sorted.size());
    std::string line;
    for (Vertex v : sorted) {
        names.push_back(graph_[v]);
        line += graph_[v];
        line += " -> ";
    }
    device_logger()->debug("{}", line);
    return names;
}

void PassAssembler::order_textures(const PassBuilder& builder, const PassTable& passes) {
    (void)passes;
    const auto position = [this](const std::string& name) {
        const auto it = std::find(order->begin(), order->end(), name);
        if (it == order->end()) throw std::runtime_error("Pass Id Not found while texture Ordering");
        return static_cast<std::size_t>(it - order->begin());
    };
    const auto& descs = registry_->descs();
    std::map<std::uint32_t, TextureUse> lifetimes;
    for (const ResourceAccess& access : builder.accesses) {
        // SIZE_MAX marks a record that no pass has touched; such a record is skipped below.
        std::size_t first = SIZE_MAX, last = 0;
        const auto extend = [&](const std::string& name) {
            const std::size_t p = position(name);
            first = std::min(first, p);
            last = std::max(last, p);
        };
        if (access.producer) extend(*access.producer);
        for (const auto& e : access.reads) extend(e.pass);
        for (const auto& e : access.writes) extend(e.pass);
        if (first == SIZE_MAX) continue;
        // A node id without a table entry has no textures to place.
        const auto node = targets_->nodes.find(access.node);
        if (node == targets_->nodes.end()) continue;
        for (const ResourceToken& token : node->second.resources) {
            // Imported textures already exist, so only transient ones take part in sharing.
            if (!descs.at(token.id).transient) continue;
            // One token can sit in several nodes, as a combined read copies tokens into a new
            // node. Its ranges are merged into one that spans them all: 0 to 1 and 3 to 4 become 0
            // to 4.
            auto [it, fresh] = lifetimes.try_emplace(token.id, TextureUse{token.id, first, last});
            if (!fresh) {
                it->second.first = std::min(it->second.first, first);
                it->second.last = std::max(it->second.last, last);
            }
        }
    }

    std::vector<TextureBucket> colour, depth;
    for (const auto& entry : lifetimes) {
        const auto& use = entry.second;  // a named reference: clang 14 cannot capture bindings
        const auto& desc = descs.at(entry.first);
        std::vector<TextureBucket>* set = nullptr;
        if (desc.kind == AttachmentKind::color)
            set = &colour;
        else if (desc.kind == AttachmentKind::depth || desc.kind == AttachmentKind::depth_stencil)
            set = &depth;
        else
            continue;
        // A bucket accepts a texture only if the description is identical and no use in it
        // overlaps. Both ends are inclusive, so a range ending at position 2 clashes with one
        // starting at 2.
        const auto takes = [&](const TextureBucket& b) {
            if (!same_image_layout(b.meta, desc.meta) || b.target_type != desc.target_type || b.kind != desc.kind ||
                b.samples != desc.samples)
                return false;
            return std::none_of(b.uses.begin(), b.uses.end(), [&](const TextureUse& u) {
                return u.first <= use.last && u.last >= use.first;
            });
        };
        // First fit in token order. With equal descriptions and the ranges 0-1, 1-2 and 2-3, the
        // first opens bucket 1, the second overlaps it and opens bucket 2, and the third fits
        // bucket 1 again: two textures serve three tokens.
        const auto bucket = std::find_if(set->begin(), set->end(), takes);
        if (bucket != set->end()) {
            bucket->uses.push_back(use);
        } else {
            set->push_back(TextureBucket{static_cast<std::uint32_t>(set->size() + 1), {use}, desc.meta,
                                         desc.target_type, desc.kind, desc.samples});
        }
    }
    for (const auto* set : {&colour, &depth})
        for (const TextureBucket& b : *set) {
            TextureGroup group{b.meta, b.target_type, b.kind, b.samples, {}};
            for (const auto& u : b.uses) group.tokens.insert(u.token);
            groups_.push_back(std::move(group));
        }
}

void PassAssembler::allocate_textures(const PassTable& passes) {
    (void)passes;
    TextureRegistry::TextureMap textures;
    for (const TextureGroup& group : groups_) {
        auto texture = pool_->get_texture(group.meta, group.target_type, group.samples);
        // All tokens of a group map to the same texture, which works because their uses never
        // overlap in the order.
        for (std::uint32_t token : group.tokens) textures[token] = texture;
    }
    registry_->set_transient_textures(std::move(textures));
}

}  // namespace velmar::backend
