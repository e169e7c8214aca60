#include "sub_modules/surface_2d_template/surf_template_cont.hpp"

#include "sub_modules/surface_2d_template/filter_service.hpp"

#include <string>

namespace velmar::vosk {

namespace {

class NamedTemplate final : public I2DSourceTemplate {
public:
    explicit NamedTemplate(std::string_view name) : name_(name) {}
    const std::string& name() const override { return name_; }
    IFilterService& filter_service() override { return filter_service_; }

private:
    std::string name_;
    // The chain goes before its view and outlives it.
    FilterChain filters_;
    ImplFilterService filter_service_{&filters_};
};

}  // namespace

SurfTemplateCont::SurfTemplateCont() = default;
SurfTemplateCont::~SurfTemplateCont() = default;

I2DSourceTemplate* SurfTemplateCont::create_template(std::string_view name) {
    templates_.push_back(std::make_unique<NamedTemplate>(name));
    return templates_.back().get();
}

std::shared_ptr<TemplateSurfaceComponent> SurfTemplateCont::create_template_surface(std::string_view name) {
    return std::make_shared<TemplateSurfaceComponent>(create_template(name));
}

std::vector<I2DSourceTemplate*> SurfTemplateCont::templates() const {
    std::vector<I2DSourceTemplate*> list;
    list.reserve(templates_.size());
    for (const auto& entry : templates_) list.push_back(entry.get());
    return list;
}

}  // namespace velmar::vosk
