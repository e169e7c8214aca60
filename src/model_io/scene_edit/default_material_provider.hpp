#pragma once
// The material "Default" that the mesh primitives share, made again once its manager has dropped it.
#include "backend/wrappers/material.hpp"
#include "backend/passes/material_manager.hpp"

#include <functional>
#include <memory>

namespace velmar::vosk {

class DefaultMaterialProvider {
public:
    using ManagerAccess = std::function<backend::MaterialManager&()>;

    // Without an accessor: the installed render back end's manager.
    DefaultMaterialProvider();
    explicit DefaultMaterialProvider(ManagerAccess manager);

    // The cached material while it lives, else a new default material named "Default" (the
    // manager may make the name unique).
    std::weak_ptr<backend::Material> default_material();

private:
    ManagerAccess manager_;
    std::weak_ptr<backend::Material> default_;
};

}  // namespace velmar::vosk
