/*
 * Makes meshes through a render back end held by reference, which must outlive it.
 */
#include "model_io/import/mesh_create.hpp"

#include "backend/system/render_backend.hpp"

namespace velmar::modelIO {

std::shared_ptr<backend::MeshWrapper> MeshCreate::create_mesh() { return backend_.create_mesh(); }

}  // namespace velmar::modelIO
