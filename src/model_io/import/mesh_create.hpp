#pragma once
// The mesh factory the model import makes its meshes through.
#include "backend/wrappers/mesh_wrapper.hpp"

#include <memory>

namespace velmar::backend {
class RenderBackend;
}

namespace velmar::modelIO {

class IMeshCreate {
public:
    virtual ~IMeshCreate() = default;
    // A new empty mesh handle.
    virtual std::shared_ptr<backend::MeshWrapper> create_mesh() = 0;
};

// Meshes of the given render back end.
class MeshCreate final : public IMeshCreate {
public:
    explicit MeshCreate(backend::RenderBackend& backend) : backend_(backend) {}
    std::shared_ptr<backend::MeshWrapper> create_mesh() override;

private:
    backend::RenderBackend& backend_;
};

}  // namespace velmar::modelIO
