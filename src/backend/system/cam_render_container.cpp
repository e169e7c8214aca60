/*
 * Turns the live camera and light records into one frame's input for the material pass. Each
 * record is read under its own lock, and none of these locks is held when the pass runs on the
 * camera copy and the packs. The packs live in a member that is rebuilt by each record call, so
 * two calls on one container must not overlap. Lights are held by raw pointer, so a light must be
 * removed before its record goes away.
 */
#include "backend/system/cam_render_container.hpp"

#include "backend/binders/record_views.hpp"

#include <algorithm>
#include <cmath>

namespace velmar::backend {

namespace {

constexpr float degrees_to_radians = 0.017453292f;

// The fourth component is 1 for directions and colours as well as for positions.
std::array<float, 4> vec4(const std::array<float, 3>& v) { return {v[0], v[1], v[2], 1.0f}; }
std::array<float, 4> vec4(const glm::vec3& v) { return {v.x, v.y, v.z, 1.0f}; }

mat_internal::LightMetaData meta_of(const Light& light) { return {1, light.shadow_enabled, 1}; }

}  // namespace

mat_internal::DirLightPack make_dir_light_pack(const Light& light) {
    return {{vec4(light.position), vec4(light_world_direction(light)), vec4(light.color), light.intensity},
            meta_of(light)};
}

// The cutoffs are full cone angles in degrees: each is halved, converted to radians and stored as
// a cosine, so 90 gives the cosine of 45 degrees, about 0.707.
mat_internal::SpotLightPack make_spot_light_pack(const Light& light) {
    return {{vec4(light.position), vec4(light_world_direction(light)), vec4(light.color), light.intensity,
             std::cos(light.cutoff * 0.5f * degrees_to_radians), std::cos(light.outer_cutoff * 0.5f * degrees_to_radians),
             light.linear_factor, light.constant_factor, light.quadratic_factor},
            meta_of(light)};
}

mat_internal::PointLightPack make_point_light_pack(const Light& light) {
    return {{vec4(light.position), vec4(light.color), vec4(light_world_direction(light)), light.intensity,
             light.linear_factor, 0.0f, light.quadratic_factor},
            meta_of(light)};
}

CamRenderContainer::CamRenderContainer(Camera& camera, Device& device, const PipelineLookup& pipelines,
                                       const MaterialPass::FBStyle& style)
    : camera_(&camera),
      camera_mutex_(std::make_unique<std::mutex>()),
      pass_(std::make_unique<MaterialPass>(device, pipelines, style)) {}

// The mutex sits on the heap because std::mutex cannot be moved, while the vector moves its
// entries when it grows or erases.
void CamRenderContainer::add_light(Light* light) { lights_.push_back({light, std::make_unique<std::mutex>()}); }

void CamRenderContainer::remove_light(const Light* light) {
    std::erase_if(lights_, [light](const LightEntry& entry) { return entry.light == light; });
}

void CamRenderContainer::record(const std::shared_ptr<const CommandList>& commands,
                                const std::shared_ptr<Texture>& environment) {
    Camera camera;
    {
        std::lock_guard lock(*camera_mutex_);
        camera = *camera_;
    }
    // Without clearing, the lights of earlier frames would pile up in the lists.
    packs_.directional.clear();
    packs_.spot.clear();
    packs_.point.clear();
    for (const LightEntry& entry : lights_) {
        std::lock_guard lock(*entry.mutex);
        const Light& light = *entry.light;
        if (!light.light_on) continue;
        switch (light.type) {
        case Light::Directional: packs_.directional.push_back(make_dir_light_pack(light)); break;
        case Light::Spot: packs_.spot.push_back(make_spot_light_pack(light)); break;
        case Light::Point: packs_.point.push_back(make_point_light_pack(light)); break;
        default: break;
        }
    }
    pass_->render(camera, commands, packs_, environment);
}

}  // namespace velmar::backend
