#pragma once
// The crop filter: blanks every pixel outside its rectangle; the frame keeps its size.
#include "filter_framework/crop_rect.hpp"

namespace velmar::v_filter {

class Kadrel : public CropFilter {
public:
    void apply(utils::Image& frame) override;
};

}  // namespace velmar::v_filter
