#pragma once
// A video filter: changes the host's frame in place.
#include "utils/images/image.hpp"

namespace velmar::v_filter {

class ImageFilter {
public:
    virtual ~ImageFilter() = default;
    virtual void apply(utils::Image& frame) = 0;
};

}  // namespace velmar::v_filter
