#pragma once
// The materials of an object, the n-th drawn with its n-th mesh.
#include "backend/wrappers/material.hpp"
#include "engine/core/component.hpp"

#include <memory>
#include <vector>

namespace velmar::engine {

class MaterialComponent final : public IComponent {
public:
    // Copies the references; the materials themselves are shared.
    std::shared_ptr<IComponent> clone() override;

    std::vector<std::weak_ptr<backend::Material>> materials;
};

}  // namespace velmar::engine
