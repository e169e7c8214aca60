#pragma once
// Replaces a video frame's image by a vertically flipped copy.
#include "media/core/media_frame.hpp"

namespace velmar::media {

// The copy comes from the payload's pool when it has one, else it is allocated. A frame
// without an image is left as it is.
void flip_frame_vertically(VideoFrame& frame);

}  // namespace velmar::media
