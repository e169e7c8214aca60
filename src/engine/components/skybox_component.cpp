/*
 * Has the render system make the environment box and keeps the address of the one returned.
 */
#include "engine/components/skybox_component.hpp"

#include "engine/core/render_backend_holder.hpp"

namespace velmar::engine {

SkyboxComponent::SkyboxComponent(const std::shared_ptr<backend::ITextureWrapper>& cube_map)
    : skybox_(&render_backend()->render_system().create_env_box(cube_map)) {}

}  // namespace velmar::engine
