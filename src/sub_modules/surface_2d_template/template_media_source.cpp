#include "sub_modules/surface_2d_template/template_media_source.hpp"

#include "sub_modules/surface_2d_template/template_objects.hpp"
#include "utils/logging/app_logger.hpp"

#include <spdlog/spdlog.h>

namespace velmar::vosk {

void apply_media_source(SurfTemplateCont& templates, engine::IGameObject& object, const MSourceType& source) {
    auto log = utils::app_logger();
    auto wrap = templates.create_source_wrap(source);
    const auto surface = template_surface_of(object);
    if (auto* shown = surface ? surface->src_template() : nullptr) {
        log->debug("M Source {} Change in Template {} Add 3D Surface Component", source.name, shown->name());
        shown->set_source_wrap(std::move(wrap));
        return;
    }
    log->debug("Surface Component Has to be Added");
    auto created = templates.create_template_surface(object.name());
    created->src_template()->set_source_wrap(std::move(wrap));
    object.add_component(created);
}

}  // namespace velmar::vosk
