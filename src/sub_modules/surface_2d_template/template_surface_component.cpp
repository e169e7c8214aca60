#include "sub_modules/surface_2d_template/template_surface_component.hpp"

#include <cassert>

namespace velmar::vosk {

TemplateSurfaceComponent::TemplateSurfaceComponent(I2DSourceTemplate* source) : source_(source) {
    assert(source_ != nullptr);
}

I2DSourceTemplate* TemplateSurfaceComponent::src_template() const {
    assert(source_ != nullptr);
    return source_;
}

}  // namespace velmar::vosk
