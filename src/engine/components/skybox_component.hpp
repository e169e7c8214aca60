#pragma once
// The scene's environment box: replaces the render system's box when made; left in place when
// destroyed.
#include "engine/core/component.hpp"

#include <memory>

namespace velmar::backend {
class ITextureWrapper;
struct EnvBox;
}  // namespace velmar::backend

namespace velmar::engine {

class SkyboxComponent final : public IComponent, public CompServiceHandle {
public:
    // A texture that is not a cube map throws std::invalid_argument; the box is left as it was.
    explicit SkyboxComponent(const std::shared_ptr<backend::ITextureWrapper>& cube_map);

    // Skyboxes are not copied: empty.
    std::shared_ptr<IComponent> clone() override { return {}; }
    backend::EnvBox& skybox() { return *skybox_; }

private:
    backend::EnvBox* skybox_;
};

}  // namespace velmar::engine
