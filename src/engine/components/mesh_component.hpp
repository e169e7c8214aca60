#pragma once
// The meshes of an object, in a list that clones share.
#include "backend/wrappers/mesh_wrapper.hpp"
#include "engine/core/component.hpp"

#include <memory>
#include <vector>

namespace velmar::engine {

class MeshComponent final : public IComponent {
public:
    using MeshList = std::vector<std::shared_ptr<backend::MeshWrapper>>;

    // The copy shares this component's list: a mesh added to one shows in the other.
    std::shared_ptr<IComponent> clone() override;

    std::shared_ptr<MeshList> meshes = std::make_shared<MeshList>();
};

}  // namespace velmar::engine
