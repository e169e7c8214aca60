/*
 * Carries typed vertex and index arrays between callers and a mesh's GPU streams through a
 * type-erased interface. The free functions pack a vector, held values or a destination pointer
 * into std::any, along with the scalar kind and the scalar and element sizes. MeshWrapperImpl uses
 * those numbers to recover the element type, then calls the stream read or write for the mesh's
 * id. The kind and sizes must therefore describe what the any really holds. Writes end by waking
 * the frame; reads do not.
 */
#include "backend/wrappers/mesh_wrapper.hpp"

#include "backend/core/frame_wake.hpp"
#include "backend/core/stream_values.hpp"
#include "backend/device/device.hpp"
#include "backend/resources/mesh_stream_io.hpp"

#include <cstring>

namespace velmar::backend {

namespace {

// What the mesh operations take: handed-over values as they are (copying the any copies only
// the owner), any other form as a span, so no vector is copied.
template <class T, std::size_t N>
std::any passed_on(const std::any& data) {
    if (stream_storage<T, N>(data)) return data;
    return stream_values<T, N>(data);
}

// T and N are deduced from the vector, and the sizes follow from them: an array of three floats
// gives 4 and 12.
template <class T, std::size_t N>
void set_values(MeshWrapper& mesh, std::vector<std::array<T, N>>&& values, std::uint32_t attribute) {
    // Whatever is not float is labelled scalar_uint, so T should be float or an unsigned 32-bit
    // integer.
    const ScalarKind kind = std::is_same_v<T, float> ? scalar_float : scalar_uint;
    // Moving into the any hands over the vector's storage without copying elements. The kind is
    // passed as the address of a local, so it may be read during the call but not kept.
    mesh.set_attribute(std::any(std::move(values)), &kind, sizeof(T), sizeof(std::array<T, N>), attribute);
}

template <class T, std::size_t N>
void get_values(MeshWrapper& mesh, std::vector<std::array<T, N>>& values, std::uint32_t attribute) {
    const ScalarKind kind = std::is_same_v<T, float> ? scalar_float : scalar_uint;
    // The any holds just the vector's address; the caller's vector is filled in place and must
    // outlive the call.
    mesh.get_attribute(std::any(&values), &kind, sizeof(T), sizeof(std::array<T, N>), attribute);
}

}  // namespace

// The cast to a reference throws std::bad_cast for a device that is not a DeviceDX11, so a wrapper
// cannot be built on another backend. The device must not be null, as it is dereferenced here.
MeshWrapperImpl::MeshWrapperImpl(std::shared_ptr<Mesh> mesh, Device* device)
    : mesh_(std::move(mesh)), device_(device), dx_(&dynamic_cast<DeviceDX11&>(*device)) {}

void MeshWrapperImpl::set_attribute(const std::any& data, const ScalarKind* kind, std::size_t scalar_size,
                                    std::size_t element_size, std::uint32_t attribute) {
    // The lambda is instantiated for the element type chosen at run time from kind and component
    // count: scalar size 4 with element size 12 means three components.
    dispatch_stream_type(*kind, component_count(scalar_size, element_size), [&]<class T, std::size_t N>() {
        write_vertex_data(dx_->meshes, dx_->group, static_cast<std::uint32_t>(mesh_->id), passed_on<T, N>(data), *kind,
                          scalar_size, element_size, static_cast<int>(attribute));
    });
    // Reached after the write has returned, so a write that throws wakes nothing.
    wake_frame();
}

void MeshWrapperImpl::set_indices(const std::any& data, std::size_t scalar_size, std::size_t element_size) {
    // Indices have no kind argument; they are taken as unsigned integers.
    dispatch_stream_type(scalar_uint, component_count(scalar_size, element_size), [&]<class T, std::size_t N>() {
        write_index_data(dx_->meshes, dx_->group, static_cast<std::uint32_t>(mesh_->id), passed_on<T, N>(data), scalar_size,
                         element_size);
    });
    wake_frame();
}

void MeshWrapperImpl::get_attribute(const std::any& destination, const ScalarKind* kind, std::size_t scalar_size,
                                    std::size_t element_size, std::uint32_t attribute) {
    dispatch_stream_type(*kind, component_count(scalar_size, element_size), [&]<class T, std::size_t N>() {
        // The destination must hold exactly a pointer to a vector of this element type; anything
        // else throws std::bad_any_cast before the stream is read.
        auto* values = std::any_cast<std::vector<std::array<T, N>>*>(destination);
        read_vertex_data(dx_->meshes, dx_->group, static_cast<std::uint32_t>(mesh_->id), std::any(values), *kind,
                         scalar_size, element_size, static_cast<int>(attribute));
    });
}

void MeshWrapperImpl::get_indices(const std::any& destination, std::size_t scalar_size, std::size_t element_size) {
    dispatch_stream_type(scalar_uint, component_count(scalar_size, element_size), [&]<class T, std::size_t N>() {
        // The same exact match applies here: for Triangle the any must hold a
        // std::vector<Triangle>*.
        auto* values = std::any_cast<std::vector<std::array<T, N>>*>(destination);
        read_index_data(dx_->meshes, dx_->group, static_cast<std::uint32_t>(mesh_->id), std::any(values), scalar_size,
                        element_size);
    });
}

// These setters take the vector by value, so a caller that moves its vector in avoids copying the
// elements, and one that passes an lvalue keeps its own.
void set_mesh_vertices(MeshWrapper& mesh, std::vector<Float3> values) { set_values(mesh, std::move(values), Vertices); }
void set_mesh_colors(MeshWrapper& mesh, std::vector<Float3> values) { set_values(mesh, std::move(values), Colors); }
void set_mesh_normals(MeshWrapper& mesh, std::vector<Float3> values) { set_values(mesh, std::move(values), Normals); }
void set_mesh_tex_coords(MeshWrapper& mesh, std::vector<Float2> values) {
    set_values(mesh, std::move(values), TexCoords);
}
void set_mesh_tangents(MeshWrapper& mesh, std::vector<Float3> values) { set_values(mesh, std::move(values), Tangents); }
void set_mesh_bitangents(MeshWrapper& mesh, std::vector<Float3> values) {
    set_values(mesh, std::move(values), BiTangents);
}
void set_mesh_indices(MeshWrapper& mesh, std::vector<Triangle> values) {
    mesh.set_indices(std::any(std::move(values)), sizeof(std::uint32_t), sizeof(Triangle));
}

// Held values travel inside the any as they are. The kind and sizes are spelled out here because
// set_values accepts plain vectors.
void set_mesh_values(MeshWrapper& mesh, std::uint32_t attribute, HeldValues<Float3> values) {
    const ScalarKind kind = scalar_float;
    mesh.set_attribute(std::any(std::move(values)), &kind, sizeof(float), sizeof(Float3), attribute);
}
void set_mesh_values(MeshWrapper& mesh, std::uint32_t attribute, HeldValues<Float2> values) {
    const ScalarKind kind = scalar_float;
    mesh.set_attribute(std::any(std::move(values)), &kind, sizeof(float), sizeof(Float2), attribute);
}
void set_mesh_index_values(MeshWrapper& mesh, HeldValues<Triangle> values) {
    mesh.set_indices(std::any(std::move(values)), sizeof(std::uint32_t), sizeof(Triangle));
}

void get_mesh_vertices(MeshWrapper& mesh, std::vector<Float3>& values) { get_values(mesh, values, Vertices); }
void get_mesh_colors(MeshWrapper& mesh, std::vector<Float3>& values) { get_values(mesh, values, Colors); }
void get_mesh_normals(MeshWrapper& mesh, std::vector<Float3>& values) { get_values(mesh, values, Normals); }
void get_mesh_tex_coords(MeshWrapper& mesh, std::vector<Float2>& values) { get_values(mesh, values, TexCoords); }
void get_mesh_tangents(MeshWrapper& mesh, std::vector<Float3>& values) { get_values(mesh, values, Tangents); }
void get_mesh_bitangents(MeshWrapper& mesh, std::vector<Float3>& values) { get_values(mesh, values, BiTangents); }
// Bypasses get_values, since get_indices takes neither a kind nor an attribute.
void get_mesh_indices(MeshWrapper& mesh, std::vector<Triangle>& values) {
    mesh.get_indices(std::any(&values), sizeof(std::uint32_t), sizeof(Triangle));
}

// Splits the records into two parallel streams, so entry i of both comes from record i. The mesh
// is marked dynamic before either stream is written.
void set_mesh_extra_attributes(MeshWrapper& mesh, const std::vector<ExtraVertexAttributes>& records) {
    mesh.set_dynamic();
    std::vector<std::array<std::uint32_t, 4>> ids;
    std::vector<Float4> weights;
    ids.reserve(records.size());
    weights.reserve(records.size());
    for (const auto& r : records) {
        ids.push_back(r.ids);
        weights.push_back(r.weights);
    }
    // Attribute 5 receives the ids as unsigned integers and attribute 6 the weights. They are
    // separate writes, and an empty record list still issues both, with empty vectors.
    set_values(mesh, std::move(ids), 5);
    set_values(mesh, std::move(weights), 6);
}

}  // namespace velmar::backend
