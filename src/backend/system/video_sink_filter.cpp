/*
 * Hands a target's first colour to write_texture, skipping an empty list or a null first entry.
 */
#include "backend/system/video_sink_filter.hpp"

namespace velmar::backend {

Filter::PassTarget IVideoSinkFilter::process(const Camera&, const Screen&, const PassTarget& target) {
    if (!target.colors.empty() && target.colors.front()) write_texture(target.colors.front());
    return target;
}

}  // namespace velmar::backend
