/*
 * Saves a template surface as its two flags and the name of its source template, and on reading
 * finds that template again in the current manager. The templates must therefore be loaded before
 * the surfaces are read. Holds taken on the manager let successive reads share out templates of
 * the same name.
 */
#include "workspace/objects/template_serializers.hpp"

#include "utils/logging/app_logger.hpp"

#include <spdlog/spdlog.h>

namespace velmar::workspace {

nlohmann::json TemplateCompSerializer::write(const std::shared_ptr<vosk::TemplateSurfaceComponent>& component) {
    return {{"clear_text", component->is_text_cleared()},
            {"is_primary", component->is_primary()},
            {"src_name", component->src_template()->name()}};
}

std::shared_ptr<vosk::TemplateSurfaceComponent> TemplateCompSerializer::read(const nlohmann::json& value) {
    auto log = utils::app_logger();
    if (!value.is_object() || !value.contains("src_name"))
        log->error("Template Component Serializer Doesn't contain Src Name");
    // For a value without the key, at() throws here, so the message logged above is followed by an
    // exception, not by an empty result.
    const auto& name = value.at("src_name");

    std::shared_ptr<vosk::TemplateSurfaceComponent> component;
    auto* manager = provider_ ? provider_() : nullptr;
    if (manager && name.is_string()) {
        // Objects of one name each saved a template of that name: each surface takes its own, the
        // first one no surface shows yet, else the first of the name.
        vosk::I2DSourceTemplate* chosen = nullptr;
        // With two templates "A", the first held, the loop notes the first, then takes the second
        // and stops; once both are held, the first is used again.
        for (auto* source : manager->templates()) {
            if (source->name() != name.get_ref<const std::string&>()) continue;
            if (!chosen) chosen = source;
            if (!manager->held(source)) {
                chosen = source;
                break;
            }
        }
        if (chosen) {
            component = std::make_shared<vosk::TemplateSurfaceComponent>(chosen);
            // The hold makes held() true for the next read, which then passes on to another
            // template of this name.
            component->set_template_hold(manager->hold(chosen));
            if (value.contains("clear_text")) component->clear_text(value["clear_text"].get<bool>());
            if (value.contains("is_primary")) component->set_primary(value["is_primary"].get<bool>());
            chosen->set_play_state(interf_2D::PlayState::Playing);
        }
    }
    if (!component) log->error("Template Surf Component Open Empty Comp");
    return component;
}

}  // namespace velmar::workspace
