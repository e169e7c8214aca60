/*
 * Creates a light record in the render back end's light service and reads and writes the light
 * through it. The component itself holds just the id; the constructor obtains it, each accessor
 * goes through record() to find the data again, and the destructor erases the record. Values set
 * here are therefore stored directly in the service's record, with no second copy in the component
 * to keep in step.
 */
#include "engine/components/light_component.hpp"

#include "engine/core/logger.hpp"
#include "engine/core/render_backend_holder.hpp"

namespace velmar::engine {

namespace {
backend::IObjService<backend::Light>& lights() { return render_backend()->render_system().light_service(); }
}  // namespace

LightComponent::LightComponent() {
    // The service hands back the id and a reference to the new record; the id is kept for later
    // look-ups, while the reference is used just to fill in the defaults.
    auto [new_id, light] = lights().create();
    id = new_id;
    backend::Light& r = light.get();
    r.color = {1.0f, 1.0f, 1.0f};
    r.intensity = 1.0f;
    r.type = backend::Light::Directional;
    r.direction = {0.0f, 0.0f, 1.0f};
    r.constant_factor = 1.0f;
    r.linear_factor = 0.05f;
    r.quadratic_factor = 0.0f;
    r.cutoff = 0.3925f;
    r.outer_cutoff = 0.628f;
    r.light_on = true;
    r.shadow_enabled = true;
}

LightComponent::~LightComponent() {
    logger()->info("Light Component Destroy");
    // The component can outlive the back end. Once the holder's slot is empty there is no light
    // service to reach, and lights() would go through a null pointer.
    if (!*render_backend_slot()) return;
    logger()->info("Light {} removed", id);
    lights().erase(id);
}

std::shared_ptr<IComponent> LightComponent::clone() {
    auto copy = std::make_shared<LightComponent>();
    backend::Light fields = record();
    // The whole struct is copied, id included, so the copy's own id is put back before the write.
    // With source 3 and copy 7, record 7 would otherwise claim to be light 3.
    fields.id = copy->id;
    copy->record() = fields;
    return copy;
}

// Searches by id on every call instead of caching an address. The record must still be in the
// service, and changing the public id redirects every accessor.
backend::Light& LightComponent::record() { return lights().find(id)->get(); }

// Returns a reference into the record, as type() does, so a caller can change the light without a
// setter; the other getters return copies.
std::array<float, 3>& LightComponent::color() { return record().color; }
float LightComponent::intensity() { return record().intensity; }
std::int32_t& LightComponent::type() { return record().type; }
std::array<float, 3> LightComponent::direction() { return record().direction; }
float LightComponent::constant_factor() { return record().constant_factor; }
float LightComponent::linear_factor() { return record().linear_factor; }
float LightComponent::quadratic_factor() { return record().quadratic_factor; }
float LightComponent::cutoff() { return record().cutoff; }
float LightComponent::outer_cutoff() { return record().outer_cutoff; }
bool LightComponent::light_on() { return record().light_on; }
bool LightComponent::shadow_enabled() { return record().shadow_enabled; }

void LightComponent::set_color(const std::array<float, 3>& value) { record().color = value; }
void LightComponent::set_intensity(float value) { record().intensity = value; }
void LightComponent::set_type(std::int32_t value) { record().type = value; }
void LightComponent::set_direction(const std::array<float, 3>& value) { record().direction = value; }
void LightComponent::set_constant_factor(float value) { record().constant_factor = value; }
void LightComponent::set_linear_factor(float value) { record().linear_factor = value; }
void LightComponent::set_quadratic_factor(float value) { record().quadratic_factor = value; }
void LightComponent::set_cutoff(float value) { record().cutoff = value; }
void LightComponent::set_outer_cutoff(float value) { record().outer_cutoff = value; }
void LightComponent::set_light_on(bool value) { record().light_on = value; }
void LightComponent::set_shadow_enabled(bool value) { record().shadow_enabled = value; }

}  // namespace velmar::engine
