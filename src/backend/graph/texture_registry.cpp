/*
 * Hands out tokens for a frame's textures and resolves them again. A transient texture starts as a
 * description and gets its texture through set_transient_textures, while an imported one is stored
 * at once; the description decides which map a lookup uses. Both kinds draw ids from one counter,
 * which reset starts again, so a token kept across a reset may name a different texture.
 */
#include "backend/graph/texture_registry.hpp"

#include "backend/resources/texture_manager.hpp"

namespace velmar::backend {

using namespace velmar::gpu;

AttachmentKind attachment_kind(utils::pixel::Layout layout) {
    if (layout == utils::pixel::Layout::Depth) return AttachmentKind::depth;
    if (layout == utils::pixel::Layout::DepthStencil) return AttachmentKind::depth_stencil;
    return AttachmentKind::color;
}

ResourceToken TextureRegistry::add_transient(const std::string& name, const TextureDesc& desc) {
    const std::uint32_t token = ++counter_;
    // Id, name and the transient mark are set here; whatever the caller's description holds for
    // them is ignored.
    descs_[token] = TextureDesc{token, name, true, desc.meta, desc.target_type, desc.kind, desc.samples};
    return {token, name};
}

ResourceToken TextureRegistry::import_texture(const std::shared_ptr<Texture>& texture) {
    const auto resource = textures_->resource(texture->id);
    D3D11_TEXTURE2D_DESC d3d{};
    resource->GetDesc(&d3d);
    const utils::ImageMetaData& meta = texture->views.at(0).meta;
    // Taken only after the resource and view lookups, so that their exceptions leave the counter
    // and maps unchanged.
    const std::uint32_t token = ++counter_;
    descs_[token] = TextureDesc{token,
                                texture->name,
                                false,
                                meta,
                                texture->target,
                                attachment_kind(meta.format.layout),
                                to_sample_bits(d3d.SampleDesc.Count)};
    imported_[token] = texture;
    return {token, texture->name};
}

std::shared_ptr<Texture> TextureRegistry::texture(const ResourceToken& token) const {
    const TextureDesc& desc = descs_.at(token.id);
    return desc.transient ? transient_.at(token.id) : imported_.at(token.id);
}

void TextureRegistry::set_transient_textures(TextureMap&& textures) {
    // Given its own map, the clear below would empty it before the move.
    if (&textures == &transient_) return;
    transient_.clear();
    transient_ = std::move(textures);
    // A moved-from map has unspecified contents; this makes the caller's map surely empty.
    textures.clear();
}

void TextureRegistry::reset() {
    descs_.clear();
    transient_.clear();
    imported_.clear();
    counter_ = 0;
}

}  // namespace velmar::backend
