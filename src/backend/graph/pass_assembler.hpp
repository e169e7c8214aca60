#pragma once
// Pass ordering for the render graph: execution order from the nodes the passes read and write
// (a topological sort), and the sharing of pooled textures between transient textures whose uses
// do not overlap in that order.
#include "backend/graph/pass_builder.hpp"
#include "backend/graph/texture_registry.hpp"

#include <boost/graph/adjacency_list.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmar::backend {

class DeviceDX11;
class TransientTexturePool;

struct TextureUse {
    std::uint32_t token = 0;
    std::size_t first = 0;  // positions in the order
    std::size_t last = 0;
};

struct TextureBucket {
    std::uint32_t key = 0;
    std::vector<TextureUse> uses;
    utils::ImageMetaData meta;
    texture::target_type target_type = texture::target_type::texture_2d;
    AttachmentKind kind = AttachmentKind::color;
    texture::sample_bits samples = texture::sample_bits::x1;
};

// One physical texture and the transient tokens that share it.
struct TextureGroup {
    utils::ImageMetaData meta;
    texture::target_type target_type = texture::target_type::texture_2d;
    AttachmentKind kind = AttachmentKind::color;
    texture::sample_bits samples = texture::sample_bits::x1;
    std::set<std::uint32_t> tokens;
};

class PassAssembler {
public:
    // An edge X → Y means Y runs before X.
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, std::string>;
    using Vertex = Graph::vertex_descriptor;

    PassAssembler(DeviceDX11* device, TransientTexturePool& pool, TextureRegistry& registry, TargetTable& targets);

    // A cycle throws boost::not_a_dag; a node with two or more readers and writers
    // std::runtime_error "Read Pass & Write Pass resources wrong config".
    void build_order(const PassBuilder& builder, const PassTable& passes);
    // One pooled texture per group, installed in the registry once all are taken.
    void allocate_textures(const PassTable& passes);

    bool add_edge(const std::string& before, const std::string& after);
    std::optional<Vertex> find_vertex(const std::string& name) const;

    const std::vector<TextureGroup>& groups() const { return groups_; }

    std::unique_ptr<std::vector<std::string>> order;

private:
    void add_ordering_edges(const PassBuilder& builder, const PassTable& passes);
    std::vector<std::string> sorted_pass_names();
    void order_textures(const PassBuilder& builder, const PassTable& passes);

    DeviceDX11* device_;
    TransientTexturePool* pool_;
    TextureRegistry* registry_;
    TargetTable* targets_;
    Graph graph_;
    std::vector<TextureGroup> groups_;
};

}  // namespace velmar::backend
