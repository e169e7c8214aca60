/*
 * Applies one chain element's plug-in filter to an image in place while the element is enabled.
 */
#include "video_filters/video_filter.hpp"

#include <cassert>

namespace velmar::vosk::vid {

TVideoFilter::TVideoFilter(std::string name, std::unique_ptr<v_filter::ImageFilter> filter, bool enabled)
    : name(std::move(name)), filter(std::move(filter)), enabled(enabled) {
    // Names the member, because the parameter has been moved from and is null here.
    assert(this->filter);
}

void TVideoFilter::apply(utils::Image* image) {
    if (enabled) filter->apply(*image);
}

}  // namespace velmar::vosk::vid
