#pragma once
// The second crop filter: the rectangle becomes the whole frame, so what follows sees only it.
#include "filter_framework/crop_rect.hpp"

namespace velmar::v_filter {

class Kadrel2 : public CropFilter {
public:
    void apply(utils::Image& frame) override;
};

}  // namespace velmar::v_filter
