/*
 * Recycles textures through two layers of shared ownership. get_texture takes a matching free
 * texture or creates one, then wraps it in a second shared_ptr whose deleter puts the real owner
 * back into free_. The set has no lock, so requests and the release of handles must not overlap on
 * different threads.
 */
#include "backend/graph/transient_texture_pool.hpp"

#include "backend/core/device_logger.hpp"
#include "backend/resources/texture_manager.hpp"

#include <stdexcept>

namespace velmar::backend {

bool same_image_layout(const utils::ImageMetaData& a, const utils::ImageMetaData& b) {
    return a.size == b.size && a.format == b.format && a.steps == b.steps;
}

// The bool's value is never read; only its lifetime matters, as a sign to the deleters that the
// pool exists.
TransientTexturePool::TransientTexturePool(TextureManager& textures)
    : textures_(&textures), alive_(std::make_shared<bool>(false)) {}

TransientTexturePool::~TransientTexturePool() {
    // Expires before the set is cleared, so a handle released from here on no longer inserts into
    // it.
    alive_.reset();
    free_.clear();
}

std::shared_ptr<Texture> TransientTexturePool::acquire(const utils::ImageMetaData& meta, texture::target_type target,
                                                       texture::sample_bits samples) {
    for (auto it = free_.begin(); it != free_.end(); ++it) {
        const Texture& t = **it;
        if (t.target != target || t.samples != samples) continue;
        if (!same_image_layout(t.views.at(0).meta, meta)) continue;
        // Copied before the erase, which destroys the set's pointer and with it what t refers to.
        std::shared_ptr<Texture> found = *it;
        free_.erase(it);
        return found;
    }
    device_logger()->debug("Creating Pool Tex {} X {}", meta.size.width, meta.size.height);
    const TextureDesc desc{false, meta, target, samples};
    switch (static_cast<std::int32_t>(meta.format.layout)) {
    case 6:
    case 8:
        return textures_->create_depth_texture("Transient", desc);
    case 7:
    case 9:
    case 10:
        device_logger()->error("Image Format not Supported for texture");
        throw std::invalid_argument("Format not supported");
    default:
        return textures_->create_render_texture("Transient", desc);
    }
}

std::shared_ptr<Texture> TransientTexturePool::get_texture(const utils::ImageMetaData& meta,
                                                           texture::target_type target, texture::sample_bits samples) {
    std::shared_ptr<Texture> owner = acquire(meta, target, samples);
    Texture* raw = owner.get();
    std::weak_ptr<bool> alive = alive_;
    // The deleter does not delete the texture; it moves owner back into the pool, which is why the
    // lambda is mutable. If the pool is gone, owner goes with the deleter instead. The raw pointer
    // had to be read before owner was moved in.
    return std::shared_ptr<Texture>(raw, [owner = std::move(owner), pool = this, alive](Texture*) mutable {
        if (!alive.lock()) {
            device_logger()->warn("Cannot Lock Transient Texture Pool");
            return;
        }
        pool->free_.insert(std::move(owner));
    });
}

}  // namespace velmar::backend
