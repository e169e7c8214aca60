#include "sub_modules/surface_2d_template/template_surface_component.hpp"

#include "backend/wrappers/material.hpp"
#include "backend/core/texture_handles.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/components/material_component.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "sub_modules/surface_2d_template/input_setting.hpp"
#include "sub_modules/surface_2d_template/template_image_source.hpp"
#include "utils/logging/app_logger.hpp"

#include <spdlog/spdlog.h>

#include <cassert>

namespace velmar::vosk {

namespace {

void apply_clear_text(backend::Material& material, bool value) {
    auto diffuse = material.get_diffuse_tex();
    if (!diffuse || !*diffuse) return;
    auto sampler = (*diffuse)->get_sampler();
    assert(sampler && "diff_sampler");
    if (!sampler) return;
    auto desc = sampler->desc();
    desc.mag_filter = value ? 0 : 1;
    desc.min_filter = value ? 0 : 1;
    desc.mipmap_mode = 0;
    sampler->update(desc);
}

bool uses_material(engine::IGameObject& object, const backend::Material& material) {
    auto component = engine::component_of<engine::MaterialComponent>(object);
    if (!component) return false;
    for (const auto& entry : component->materials)
        if (entry.lock().get() == &material) return true;
    return false;
}

bool used_by_another(const std::vector<std::shared_ptr<engine::IGameObject>>& objects, const engine::IGameObject& self,
                     const backend::Material& material) {
    for (const auto& object : objects) {
        if (object.get() != &self && uses_material(*object, material)) return true;
        if (used_by_another(object->children(), self, material)) return true;
    }
    return false;
}

// A material the object alone uses and that bears its name ("Board", or "Board_2" where the name was
// taken): the one copied for its video before. Any other material, shared now or (like the
// primitives' "Default") shared with objects made later, is not the object's own.
bool is_own_material(engine::IGameObject& object, const backend::Material& material) {
    const std::string name = object.name();
    const std::string& material_name = material.name();
    const bool named = material_name == name ||
                       (material_name.size() > name.size() + 1 && material_name.compare(0, name.size(), name) == 0 &&
                        material_name[name.size()] == '_' &&
                        material_name.find_first_not_of("0123456789", name.size() + 1) == std::string::npos);
    return named && !used_by_another(object.scene().root_objects(), object, material);
}

}  // namespace

TemplateSurfaceComponent::TemplateSurfaceComponent(I2DSourceTemplate* source) : source_(source) {
    set_src_template(source);
    clear_text(false);
}

// The render player reads the template: it goes before the template can.
TemplateSurfaceComponent::~TemplateSurfaceComponent() {
    erase_player();
    pending_.clear();
    hold_.reset();
}

void TemplateSurfaceComponent::erase_player() {
    if (!player_id_) return;
    // At shutdown the back end may already be gone, and its players with it.
    if (auto* backend = engine::render_backend()) {
        auto& players = backend->render_system().player2_service();
        if (players.find(*player_id_)) players.erase(*player_id_);
    }
    player_id_.reset();
}

I2DSourceTemplate* TemplateSurfaceComponent::src_template() const {
    assert(source_ != nullptr && "_src_template != nullptr");
    return source_;
}

void TemplateSurfaceComponent::set_src_template(I2DSourceTemplate* source) {
    source_ = source;
    // A second call replaces the player rather than leaving the first one registered.
    erase_player();
    auto* backend = engine::render_backend();
    if (backend == nullptr) {
        utils::app_logger()->warn("No Render Backend for Template Surface");
    } else {
        make_player(*backend);
    }
    if (source_) source_->set_play_state(interf_2D::PlayState::Playing);
}

void TemplateSurfaceComponent::make_player(backend::RenderBackend& backend) {
    auto [id, player_ref] = backend.render_system().player2_service().create();
    player_id_ = id;
    backend::IVideoPlayer2* player = &player_ref.get();
    auto image_source = std::make_shared<IImageSource>(&source_, [this] { return bind_material(); });
    player->set_image_source(image_source);
    player->allocate_texture();
    player->set_active(true);
}

bool TemplateSurfaceComponent::has_material_component() const {
    auto object = owner().lock();
    return object && object->get_component(typeid(engine::MaterialComponent)) != nullptr;
}

std::shared_ptr<backend::Material> TemplateSurfaceComponent::first_material() const {
    auto object = owner().lock();
    if (!object) return nullptr;
    auto component =
        engine::component_of<engine::MaterialComponent>(*object);
    if (!component || component->materials.empty()) return nullptr;
    return component->materials.front().lock();
}

std::shared_ptr<backend::Material> TemplateSurfaceComponent::own_first_material(backend::RenderBackend& backend) {
    auto object = owner().lock();
    if (!object) return nullptr;
    auto component = engine::component_of<engine::MaterialComponent>(*object);
    if (!component || component->materials.empty()) return nullptr;
    auto material = component->materials.front().lock();
    if (!material || is_own_material(*object, *material)) return material;
    auto copy = backend.material_manager().copy_material(*material, object->name()).lock();
    if (!copy) return material;
    // White: the shader multiplies the picture by the diffuse colour.
    copy->set_diffuse({1.0f, 1.0f, 1.0f, 1.0f});
    component->materials.front() = copy;
    utils::app_logger()->info("Material {} of {} Copied as {} for its Video", material->name(), object->name(),
                              copy->name());
    return copy;
}

bool TemplateSurfaceComponent::bind_material() {
    if (!first_material() || !player_id_) return false;
    auto* backend = engine::render_backend();
    if (!backend) return false;
    auto material = own_first_material(*backend);
    if (!material) return false;
    auto player = backend->render_system().player2_service().find(*player_id_);
    if (!player) return false;
    auto texture = player->get().target();
    material->set_diffuse_tex(texture);
    material->set_specular_tex(texture);
    auto sampler = backend->create_sampler(backend::SamplerDesc{});
    if (auto diffuse = material->get_diffuse_tex(); diffuse && *diffuse) (*diffuse)->set_sampler(sampler);
    if (auto specular = material->get_specular_tex(); specular && *specular) (*specular)->set_sampler(sampler);
    auto log = utils::app_logger();
    while (!pending_.empty()) {
        log->debug("Pending Task Pop");
        auto task = std::move(pending_.front());
        pending_.pop_front();
        task();
    }
    return true;
}

void TemplateSurfaceComponent::clear_text(bool value) {
    auto apply = [this, value] {
        if (auto material = first_material()) apply_clear_text(*material, value);
    };
    if (has_material_component())
        apply();
    else
        pending_.push_back(std::move(apply));
}

bool TemplateSurfaceComponent::is_text_cleared() const {
    auto material = first_material();
    if (!material) return false;
    auto diffuse = material->get_diffuse_tex();
    if (!diffuse || !*diffuse) return false;
    auto sampler = (*diffuse)->get_sampler();
    if (!sampler) return false;
    const auto desc = sampler->desc();
    return desc.mag_filter == 0 && desc.min_filter == 0 && desc.mipmap_mode == 0;
}

std::optional<std::int32_t> TemplateSurfaceComponent::drag_input() const {
    auto* wrap = source_ ? source_->source_wrap() : nullptr;
    if (!wrap) return std::nullopt;
    return input_setting(wrap->source());
}

void TemplateSurfaceComponent::set_drag_input(std::int32_t value) {
    auto* wrap = source_ ? source_->source_wrap() : nullptr;
    if (wrap) set_input_setting(wrap->source(), value);
}

}  // namespace velmar::vosk
