#include "model_io/mesh_create.hpp"

#include "backend/render_backend.hpp"

namespace velmar::modelIO {

std::shared_ptr<backend::MeshWrapper> MeshCreate::create_mesh() { return backend_.create_mesh(); }

}  // namespace velmar::modelIO
