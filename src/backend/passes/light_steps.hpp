#pragma once
// The recorded steps of the light passes: each draws the camera's command list once more through
// one light's Phong program, adding that light onto the ambient image.
#include "backend/contexts/command_list.hpp"
#include "backend/binders/light_packs.hpp"
#include "backend/graph/render_pass.hpp"
#include "backend/binders/render_records.hpp"

#include <memory>

namespace velmar::backend {

struct Sampler;
struct Texture;

// A light's shadow map in one frame: the depth target its shadow pass writes, which the light
// step samples as its pass runs, so its draws read the depth of this frame's shadow pass.
struct ShadowMap {
    std::shared_ptr<Texture> depth;

    bool present() const { return depth != nullptr; }
};

RecordFunction create_dir_light_exec_queue(const PhongDirLight::Light& light, const Camera& camera, ShadowMap shadow,
                                           std::shared_ptr<Sampler> sampler, std::shared_ptr<PhongDirLight> binder,
                                           std::shared_ptr<const CommandList> commands);
// A shadow map is used only with its sampler.
RecordFunction create_spot_light_exec_queue(const mat_internal::SpotLightPack& pack, const Camera& camera,
                                            ShadowMap shadow, std::shared_ptr<Sampler> sampler,
                                            std::shared_ptr<PhongSpotLight> binder,
                                            std::shared_ptr<const CommandList> commands);
RecordFunction create_point_light_exec_queue(const PhongPointLight::Light& light, const Camera& camera,
                                             ShadowMap shadow, std::shared_ptr<Sampler> sampler,
                                             std::shared_ptr<PhongPointLight> binder,
                                             std::shared_ptr<const CommandList> commands);

}  // namespace velmar::backend
