#include "media/core/frame_flip.hpp"

namespace velmar::media {

void flip_frame_vertically(VideoFrame& frame) {
    if (!frame.payload) return;
    ResourcePtr<utils::Image> target = frame.payload.clone();
    if (!target) target = make_default_clone_resource(std::make_unique<utils::Image>(*frame.payload));
    utils::flip_vertical(*frame.payload, *target);
    frame.payload = std::move(target);
}

}  // namespace velmar::media
