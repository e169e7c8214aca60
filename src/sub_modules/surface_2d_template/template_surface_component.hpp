#pragma once
// Shows a 2D source template on an object's surface. The template is owned by the container
// that made it.
#include "engine/component.hpp"
#include "sub_modules/surface_2d_template/source_template.hpp"

#include <memory>

namespace velmar::vosk {

class TemplateSurfaceComponent final : public engine::IComponent, public engine::CompServiceHandle {
public:
    explicit TemplateSurfaceComponent(I2DSourceTemplate* source);

    // Not copied: an empty pointer.
    std::shared_ptr<engine::IComponent> clone() override { return nullptr; }

    I2DSourceTemplate* src_template() const;
    bool is_primary() const { return primary_; }
    // Touches no other component.
    void set_primary(bool value) { primary_ = value; }

private:
    I2DSourceTemplate* source_;
    bool primary_ = false;
};

}  // namespace velmar::vosk
