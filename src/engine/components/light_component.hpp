#pragma once
// A light of the scene: its record lives in the render back end's light service.
#include "engine/core/component.hpp"

#include <array>
#include <cstdint>
#include <memory>

namespace velmar::backend {
struct Light;
}

namespace velmar::engine {

class LightComponent final : public IComponent {
public:
    LightComponent();
    ~LightComponent() override;
    LightComponent(const LightComponent&) = delete;
    LightComponent& operator=(const LightComponent&) = delete;

    // A new record with every field of this one's copied, the transform included.
    std::shared_ptr<IComponent> clone() override;

    std::array<float, 3>& color();
    float intensity();
    std::int32_t& type();
    std::array<float, 3> direction();
    float constant_factor();
    float linear_factor();
    float quadratic_factor();
    float cutoff();
    float outer_cutoff();
    bool light_on();
    bool shadow_enabled();

    void set_color(const std::array<float, 3>& value);
    void set_intensity(float value);
    void set_type(std::int32_t value);
    void set_direction(const std::array<float, 3>& value);
    void set_constant_factor(float value);
    void set_linear_factor(float value);
    void set_quadratic_factor(float value);
    void set_cutoff(float value);
    void set_outer_cutoff(float value);
    void set_light_on(bool value);
    void set_shadow_enabled(bool value);

    std::uint32_t id = 0;

private:
    backend::Light& record();
};

}  // namespace velmar::engine
