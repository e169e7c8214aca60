#pragma once
// The deferred kind's mesh stream writes: the deferred device context forwards its mesh updates
// here with its recording's resource tank and GPU deferred context.
#include "backend/core/resource_tank.hpp"
#include "platform/gpu/d3d11.hpp"

#include <any>
#include <cstdint>

namespace velmar::backend {

class MeshManager;

// `data` holds std::vector<std::array<T, N>> by value (T float for kind 0, unsigned for kind 1,
// N = element_size / scalar_size); it is consumed. Unknown id: std::out_of_range; an N other than
// 2, 3 or 4 or another kind: excpt::InvalidConfigError "Point Type not handled"; another element
// type: std::bad_any_cast. The copy is recorded on `deferred`; the buffers it touches stay in
// `tank`.
void update_mesh_stream(MeshManager& meshes, ResourceTank& tank, gpu::ID3D11DeviceContext* deferred,
                        std::uint32_t mesh_id, std::any&& data, std::int32_t kind, std::uint64_t scalar_size,
                        std::uint64_t element_size, std::int32_t attribute);
void update_mesh_index(MeshManager& meshes, ResourceTank& tank, gpu::ID3D11DeviceContext* deferred,
                       std::uint32_t mesh_id, std::any&& data, std::uint64_t scalar_size, std::uint64_t element_size);

}  // namespace velmar::backend
