/*
 * Uploads vertex streams and indices that arrive type-erased in a std::any. The scalar and element
 * sizes give the component count, which becomes a template argument so the exact vector type can
 * be taken out; a job then records the update of the mesh's entry on the deferred context.
 */
#include "backend/resources/deferred_mesh_update.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/resources/mesh_manager.hpp"

#include <array>
#include <vector>

namespace velmar::backend {

using namespace velmar::gpu;

namespace {

// Describes the values without copying them, so the vector must outlive the use of the result.
// Four elements of three floats give a byte width of 48 and a stride of 12.
template <class T, std::size_t N>
BufferData to_buffer_data(const std::vector<std::array<T, N>>& values) {
    BufferData update;
    update.byte_width = static_cast<std::uint32_t>(values.size() * sizeof(values[0]));
    update.box = D3D11_BOX{0, 0, 0, update.byte_width, 1, 1};
    update.data = values.data();
    update.stride = static_cast<std::uint32_t>(sizeof(values[0]));
    return update;
}

[[noreturn]] void point_type_not_handled() { throw excpt::InvalidConfigError("Point Type not handled"); }

template <class Run>
void with_components(std::uint64_t scalar_size, std::uint64_t element_size, Run&& run) {
    // Sizes 12 and 4 give three components. A zero scalar size is mapped to 0, which avoids the
    // division and ends in the default case's exception.
    switch (scalar_size == 0 ? 0 : element_size / scalar_size) {
        case 2: run.template operator()<2>(); break;
        case 3: run.template operator()<3>(); break;
        case 4: run.template operator()<4>(); break;
        default: point_type_not_handled();
    }
}

}  // namespace

void update_mesh_stream(MeshManager& meshes, ResourceTank& tank, ID3D11DeviceContext* deferred, std::uint32_t mesh_id,
                        std::any&& data, std::int32_t kind, std::uint64_t scalar_size, std::uint64_t element_size,
                        std::int32_t attribute) {
    const auto held_entry = meshes.mesh_data(static_cast<std::int32_t>(mesh_id));
    MeshData& entry = *held_entry;
    auto record = [&]<class T, std::size_t N>() {
        // The cast needs exactly this vector type, otherwise it throws std::bad_any_cast. Declared
        // before the job, the values are destroyed after it, which keeps the job's data pointer
        // valid.
        const auto values = std::any_cast<std::vector<std::array<T, N>>>(std::move(data));
        AsyncMeshUpdateResource job(ComPtr<ID3D11Device>::share(meshes.device()), &tank, &entry, attribute,
                                    to_buffer_data(values), scalar_size, element_size);
        job.run(deferred);
    };
    with_components(scalar_size, element_size, [&]<std::size_t N>() {
        if (kind == scalar_float)
            record.template operator()<float, N>();
        else if (kind == scalar_uint)
            record.template operator()<std::uint32_t, N>();
        else
            point_type_not_handled();
    });
    data.reset();
}

void update_mesh_index(MeshManager& meshes, ResourceTank& tank, ID3D11DeviceContext* deferred, std::uint32_t mesh_id,
                       std::any&& data, std::uint64_t scalar_size, std::uint64_t element_size) {
    const auto held_entry = meshes.mesh_data(static_cast<std::int32_t>(mesh_id));
    MeshData& entry = *held_entry;
    with_components(scalar_size, element_size, [&]<std::size_t N>() {
        // Indices have no kind argument: they must be 32-bit unsigned, in groups of two to four.
        const auto values = std::any_cast<std::vector<std::array<std::uint32_t, N>>>(std::move(data));
        AsyncMeshUpdateIndex job(ComPtr<ID3D11Device>::share(meshes.device()), &tank, &entry, to_buffer_data(values),
                                 scalar_size, element_size);
        job.run(deferred);
    });
    // Reached only on success; it empties the caller's std::any, which still holds a moved-from
    // vector.
    data.reset();
}

}  // namespace velmar::backend
