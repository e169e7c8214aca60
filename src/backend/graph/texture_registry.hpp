#pragma once
// The render graph's textures of one frame by token: descriptions of the transient textures it
// allocates itself and the imported textures it was given.
#include "backend/graph/render_graph_resource.hpp"
#include "backend/core/texture_types.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace velmar::backend {

class TextureManager;

enum class AttachmentKind : std::uint32_t {
    color = 0,
    depth = 1,
    depth_stencil = 2,
};

class TextureRegistry {
public:
    struct TextureDesc {
        std::uint32_t id = 0;
        std::string name;
        bool transient = false;
        utils::ImageMetaData meta;
        texture::target_type target_type = texture::target_type::texture_2d;
        AttachmentKind kind = AttachmentKind::color;
        texture::sample_bits samples = texture::sample_bits::x1;
    };
    using TextureMap = std::map<std::uint32_t, std::shared_ptr<Texture>>;

    explicit TextureRegistry(TextureManager& textures) : textures_(&textures) {}

    ResourceToken add_transient(const std::string& name, const TextureDesc& desc);
    // std::out_of_range for a texture the manager does not hold or one without views; nothing
    // is registered then.
    ResourceToken import_texture(const std::shared_ptr<Texture>& texture);
    // std::out_of_range for an unknown token or a transient one not yet allocated.
    std::shared_ptr<Texture> texture(const ResourceToken& token) const;
    // Replaces the allocated textures; the old ones are released (pooled ones go back).
    void set_transient_textures(TextureMap&& textures);
    const std::map<std::uint32_t, TextureDesc>& descs() const { return descs_; }
    void reset();

private:
    TextureManager* textures_;
    std::map<std::uint32_t, TextureDesc> descs_;
    TextureMap transient_;
    TextureMap imported_;
    std::uint32_t counter_ = 0;
};

// 6 → depth, 8 → depth-stencil, anything else colour.
AttachmentKind attachment_kind(utils::pixel::Layout layout);

}  // namespace velmar::backend
