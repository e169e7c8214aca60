/*
 * Moves pictures from an image source into a 2D texture, one per call of upload_next_image. The
 * target is either created at the source's size by allocate_texture, which needs a source set
 * first, or handed in through set_target_texture.
 */
#include "backend/system/video_player.hpp"

#include "backend/core/backend_logger.hpp"
#include "backend/core/texture_handles.hpp"

#include <stdexcept>

namespace velmar::backend {

std::shared_ptr<ITexture2DWrap> VideoPlayer2Impl::allocate_texture() {
    if (!source_) {
        backend_logger()->warn("No Texture Allocated in Video Player");
        return {};
    }
    const utils::ImageMetaData meta(source_->size(), utils::pixel::RGBA8);
    target_ = allocator_("Video Player Tex", meta);
    backend_logger()->info("Texture Allocated for Video Player");
    return target_;
}

void VideoPlayer2Impl::set_target_texture(const std::shared_ptr<ITexture2DWrap>& texture) {
    if (!texture) {
        target_.reset();
        return;
    }
    if (texture->is_cube_map()) {
        backend_logger()->error("Video Player Texture Target Not 2D");
        throw std::invalid_argument("Video Player Texture Target Not 2D");
    }
    target_ = texture;
}

bool upload_next_image(IVideoPlayer2& player) {
    if (!player.is_active()) return false;
    auto source = player.image_source();
    auto target = player.target();
    if (!source || !target) return false;
    // Asked for last, so an inactive player or one without a target takes no picture from the
    // source. The local source pointer keeps the picture's owner alive during the update.
    const utils::Image* image = source->next_image();
    if (!image) return false;
    target->update(*image);
    return true;
}

}  // namespace velmar::backend
