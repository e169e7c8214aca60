#pragma once
// The container of the 2D source templates and the maker of the surfaces that show them.
#include "sub_modules/surface_2d_template/source_template.hpp"
#include "sub_modules/surface_2d_template/template_surface_component.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace velmar::vosk {

class SurfTemplateCont {
public:
    SurfTemplateCont();
    ~SurfTemplateCont();
    SurfTemplateCont(const SurfTemplateCont&) = delete;
    SurfTemplateCont& operator=(const SurfTemplateCont&) = delete;

    // A new template of that name (names may repeat); the container keeps it.
    I2DSourceTemplate* create_template(std::string_view name);
    // A new template of that name and a component showing it; the caller adds the component.
    std::shared_ptr<TemplateSurfaceComponent> create_template_surface(std::string_view name);

    // In creation order.
    std::vector<I2DSourceTemplate*> templates() const;

private:
    std::vector<std::unique_ptr<I2DSourceTemplate>> templates_;
};

}  // namespace velmar::vosk
