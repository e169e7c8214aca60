#pragma once
// The mesh handle that application code holds, and typed stream functions over it.
#include "backend/core/mesh.hpp"

#include "backend/core/stream_values.hpp"

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace velmar::backend {

class Device;
class DeviceDX11;

class MeshWrapper {
public:
    virtual ~MeshWrapper() = default;
    virtual std::int32_t id() const = 0;
    virtual std::shared_ptr<Mesh> mesh() const = 0;
    virtual void set_dynamic() = 0;
    virtual void clear_dynamic() = 0;
    virtual bool is_dynamic() const = 0;
    virtual Mesh::DrawMode draw_mode() const = 0;
    // `data` holds std::vector<std::array<T, N>> by value, a gsl::span of such elements that stay
    // alive until the call returns, or HeldValues of them; T float for kind 0, unsigned for 1,
    // N = element_size / scalar_size. Another type throws std::bad_any_cast; another kind or N
    // does nothing.
    virtual void set_attribute(const std::any& data, const ScalarKind* kind, std::size_t scalar_size,
                               std::size_t element_size, std::uint32_t attribute) = 0;
    virtual void set_indices(const std::any& data, std::size_t scalar_size, std::size_t element_size) = 0;
    // `destination` holds a pointer to such a vector, resized and filled.
    virtual void get_attribute(const std::any& destination, const ScalarKind* kind, std::size_t scalar_size,
                               std::size_t element_size, std::uint32_t attribute) = 0;
    virtual void get_indices(const std::any& destination, std::size_t scalar_size, std::size_t element_size) = 0;
};

// Streams go through the immediate mesh operations on the device's mesh manager. The device must
// be a DeviceDX11 (std::bad_cast otherwise) and outlive the handle.
class MeshWrapperImpl final : public MeshWrapper {
public:
    MeshWrapperImpl(std::shared_ptr<Mesh> mesh, Device* device);

    std::int32_t id() const override { return mesh_->id; }
    std::shared_ptr<Mesh> mesh() const override { return mesh_; }
    void set_dynamic() override { dynamic_ = true; }
    void clear_dynamic() override { dynamic_ = false; }
    bool is_dynamic() const override { return dynamic_; }
    Mesh::DrawMode draw_mode() const override { return mesh_->draw_mode; }
    void set_attribute(const std::any& data, const ScalarKind* kind, std::size_t scalar_size,
                       std::size_t element_size, std::uint32_t attribute) override;
    void set_indices(const std::any& data, std::size_t scalar_size, std::size_t element_size) override;
    void get_attribute(const std::any& destination, const ScalarKind* kind, std::size_t scalar_size,
                       std::size_t element_size, std::uint32_t attribute) override;
    void get_indices(const std::any& destination, std::size_t scalar_size, std::size_t element_size) override;

private:
    std::shared_ptr<Mesh> mesh_;
    bool dynamic_ = false;
    Device* device_;
    DeviceDX11* dx_;
};

using Float2 = std::array<float, 2>;
using Float3 = std::array<float, 3>;
using Float4 = std::array<float, 4>;
using Triangle = std::array<std::uint32_t, 3>;

// The setters move the vector into the handle's std::any: pass a temporary to avoid a copy.
void set_mesh_vertices(MeshWrapper& mesh, std::vector<Float3> values);
void set_mesh_colors(MeshWrapper& mesh, std::vector<Float3> values);
void set_mesh_normals(MeshWrapper& mesh, std::vector<Float3> values);
void set_mesh_tex_coords(MeshWrapper& mesh, std::vector<Float2> values);
void set_mesh_tangents(MeshWrapper& mesh, std::vector<Float3> values);
void set_mesh_bitangents(MeshWrapper& mesh, std::vector<Float3> values);
void set_mesh_indices(MeshWrapper& mesh, std::vector<Triangle> values);
// The same from values handed over with their storage, which the GPU side keeps until it has
// read them instead of copying them; `attribute` is a MeshAttribute.
void set_mesh_values(MeshWrapper& mesh, std::uint32_t attribute, HeldValues<Float3> values);
void set_mesh_values(MeshWrapper& mesh, std::uint32_t attribute, HeldValues<Float2> values);
void set_mesh_index_values(MeshWrapper& mesh, HeldValues<Triangle> values);

void get_mesh_vertices(MeshWrapper& mesh, std::vector<Float3>& values);
void get_mesh_colors(MeshWrapper& mesh, std::vector<Float3>& values);
void get_mesh_normals(MeshWrapper& mesh, std::vector<Float3>& values);
void get_mesh_tex_coords(MeshWrapper& mesh, std::vector<Float2>& values);
void get_mesh_tangents(MeshWrapper& mesh, std::vector<Float3>& values);
void get_mesh_bitangents(MeshWrapper& mesh, std::vector<Float3>& values);
void get_mesh_indices(MeshWrapper& mesh, std::vector<Triangle>& values);

// 32-byte records: four unsigned values to attribute 5, then four floats to attribute 6; marks the
// mesh dynamic.
struct ExtraVertexAttributes {
    std::array<std::uint32_t, 4> ids;
    std::array<float, 4> weights;
};
static_assert(sizeof(ExtraVertexAttributes) == 32);
void set_mesh_extra_attributes(MeshWrapper& mesh, const std::vector<ExtraVertexAttributes>& records);

}  // namespace velmar::backend
