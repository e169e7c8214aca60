#pragma once
// Pooled render targets and depth buffers for a render graph's transient textures. A handle
// gives its texture back to the pool when its last copy goes.
#include "backend/core/texture_types.hpp"

#include <memory>
#include <set>

namespace velmar::backend {

class TextureManager;

class TransientTexturePool {
public:
    explicit TransientTexturePool(TextureManager& textures);
    ~TransientTexturePool();
    TransientTexturePool(const TransientTexturePool&) = delete;
    TransientTexturePool& operator=(const TransientTexturePool&) = delete;

    // A free texture of this description, or a new one. Layouts 7, 9 and 10:
    // std::invalid_argument "Format not supported" (logged).
    std::shared_ptr<Texture> get_texture(const utils::ImageMetaData& meta, texture::target_type target,
                                         texture::sample_bits samples);

    std::size_t free_count() const { return free_.size(); }

private:
    std::shared_ptr<Texture> acquire(const utils::ImageMetaData& meta, texture::target_type target,
                                     texture::sample_bits samples);

    TextureManager* textures_;
    std::set<std::shared_ptr<Texture>> free_;
    std::shared_ptr<bool> alive_;
};

// Size, format and row steps; the cached first row step is not compared.
bool same_image_layout(const utils::ImageMetaData& a, const utils::ImageMetaData& b);

}  // namespace velmar::backend
