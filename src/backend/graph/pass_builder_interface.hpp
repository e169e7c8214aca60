#pragma once
// What a render graph pass's set-up function declares through: the attachments it creates, the
// nodes it reads and the targets it writes with its write flags.
#include "backend/graph/render_graph_resource.hpp"
#include "backend/core/texture_types.hpp"
#include "backend/contexts/write_flags.hpp"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace velmar::backend {

class IPassBuilder {
public:
    using OutputState = pass_flags::OutputState;
    using WriteFlags = pass_flags::WriteFlags;

    struct AttachmentInfo {
        utils::ImgSize size;
        utils::pixel::Format color_format;
        std::uint32_t color_count = 0;
        texture::sample_bits color_samples = texture::sample_bits::x1;
        utils::pixel::Format depth_format;
        std::uint32_t depth_count = 0;  // 0 or 1
        texture::sample_bits depth_samples = texture::sample_bits::x1;
        texture::target_type target_type = texture::target_type::texture_2d;
    };

    virtual ~IPassBuilder() = default;
    // A new node of fresh transient textures, produced by the current pass.
    virtual const RenderGraphTarget& create_attachments(const AttachmentInfo& info, const WriteFlags& flags) = 0;
    // Reads every listed node; the result is a new node holding all their tokens in order.
    virtual RenderGraphResource read(const std::vector<RenderGraphResource>& resources) = 0;
    virtual RenderGraphResource read(std::initializer_list<RenderGraphResource> resources) = 0;
    virtual RenderGraphResource read(const RenderGraphResource& resource) = 0;
    virtual RenderGraphTarget write(const RenderGraphTarget& target, const WriteFlags& flags) = 0;
};

}  // namespace velmar::backend
