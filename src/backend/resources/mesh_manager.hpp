#pragma once
// The device's registry of meshes: ids, vertex streams and index buffers.
#include "backend/core/mesh.hpp"
#include "backend/resources/mesh_buffers.hpp"
#include "platform/gpu/d3d11.hpp"

#include <gsl/span>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <vector>

namespace velmar::backend {

// Operations that touch buffers take the immediate context; the caller holds the device mutex.
class MeshManager {
public:
    explicit MeshManager(gpu::ID3D11Device* device);
    MeshManager(const MeshManager&) = delete;
    MeshManager& operator=(const MeshManager&) = delete;

    // Ids start at 1; the last owner's release removes the mesh and its buffers.
    std::shared_ptr<Mesh> create_mesh(const Mesh::DrawMode& mode);

    // The entry of `id`, kept alive while held even when the mesh goes meanwhile; throws
    // std::out_of_range "invalid map<K, T> key" when there is none.
    std::shared_ptr<MeshData> mesh_data(std::int32_t id);

    gpu::ComPtr<gpu::ID3D11Buffer> create_stage_buffer(std::uint32_t bytes);
    gpu::ComPtr<gpu::ID3D11Buffer> make_upload_buffer(gpu::ID3D11DeviceContext& ctx, gsl::span<const std::byte> bytes);
    // Writes the whole buffer: in place when it is a default-usage buffer of that size, else through a stage.
    // A non-empty `owner` keeps the bytes alive for the GPU side, which then does not copy them.
    void upload(gpu::ID3D11DeviceContext& ctx, gpu::ID3D11Buffer* buffer, gsl::span<const std::byte> bytes,
                const std::shared_ptr<const void>& owner = {});
    bool read_buffer(gpu::ID3D11DeviceContext& ctx, gpu::ID3D11Buffer* stage, gsl::span<std::byte> destination);

    // Replace the whole contents; the target must exist and have the span's size.
    void write_index_buffer(gpu::ID3D11DeviceContext& ctx, MeshData& data, gsl::span<const std::byte> bytes,
                            const std::shared_ptr<const void>& owner = {});
    void write_stream(gpu::ID3D11DeviceContext& ctx, MeshData& data, std::uint32_t attribute,
                      gsl::span<const std::byte> bytes, const std::shared_ptr<const void>& owner = {});

    // Create, resize or overwrite one stream of 8-, 12- or 16-byte elements.
    void write_vertex_data_2(gpu::ID3D11DeviceContext& ctx, MeshData& data, gsl::span<const std::byte> bytes,
                             std::uint32_t components, std::uint32_t attribute,
                             const std::shared_ptr<const void>& owner = {});
    void write_vertex_data_3(gpu::ID3D11DeviceContext& ctx, MeshData& data, gsl::span<const std::byte> bytes,
                             std::uint32_t components, std::uint32_t attribute,
                             const std::shared_ptr<const void>& owner = {});
    void write_vertex_data_4(gpu::ID3D11DeviceContext& ctx, MeshData& data, gsl::span<const std::byte> bytes,
                             std::uint32_t components, std::uint32_t attribute,
                             const std::shared_ptr<const void>& owner = {});

    // Creates the index buffer, or re-creates it when the size differs, then writes it.
    void write_index_data(gpu::ID3D11DeviceContext& ctx, MeshData& data, gsl::span<const std::byte> bytes,
                          std::uint32_t element, std::uint32_t components,
                          const std::shared_ptr<const void>& owner = {});

    // False, the vector untouched, when there is no index buffer.
    bool read_index_data_u2(gpu::ID3D11DeviceContext& ctx, MeshData& data,
                            std::vector<std::array<std::uint32_t, 2>>& out);
    bool read_index_data_u3(gpu::ID3D11DeviceContext& ctx, MeshData& data,
                            std::vector<std::array<std::uint32_t, 3>>& out);
    bool read_index_data_u4(gpu::ID3D11DeviceContext& ctx, MeshData& data,
                            std::vector<std::array<std::uint32_t, 4>>& out);

    // False, the vector untouched, when the stream does not exist.
    bool read_vertex_data_f2(gpu::ID3D11DeviceContext& ctx, MeshData& data, std::vector<std::array<float, 2>>& out,
                             std::uint32_t attribute);
    bool read_vertex_data_f3(gpu::ID3D11DeviceContext& ctx, MeshData& data, std::vector<std::array<float, 3>>& out,
                             std::uint32_t attribute);
    bool read_vertex_data_f4(gpu::ID3D11DeviceContext& ctx, MeshData& data, std::vector<std::array<float, 4>>& out,
                             std::uint32_t attribute);
    bool read_vertex_data_u2(gpu::ID3D11DeviceContext& ctx, MeshData& data,
                             std::vector<std::array<std::uint32_t, 2>>& out, std::uint32_t attribute);
    bool read_vertex_data_u3(gpu::ID3D11DeviceContext& ctx, MeshData& data,
                             std::vector<std::array<std::uint32_t, 3>>& out, std::uint32_t attribute);
    bool read_vertex_data_u4(gpu::ID3D11DeviceContext& ctx, MeshData& data,
                             std::vector<std::array<std::uint32_t, 4>>& out, std::uint32_t attribute);

    gpu::ID3D11Device* device() const { return device_; }

private:
    void write_vertex_data(gpu::ID3D11DeviceContext& ctx, MeshData& data, gsl::span<const std::byte> bytes,
                           std::uint32_t element, std::uint32_t components, std::uint32_t attribute,
                           const std::shared_ptr<const void>& owner);
    template <class T, std::size_t N>
    bool read_vertex_data(gpu::ID3D11DeviceContext& ctx, MeshData& data, std::vector<std::array<T, N>>& out,
                          std::uint32_t attribute);
    template <std::size_t N>
    bool read_index_data(gpu::ID3D11DeviceContext& ctx, MeshData& data, std::vector<std::array<std::uint32_t, N>>& out);
    template <class T, std::size_t N>
    bool read_elements(gpu::ID3D11DeviceContext& ctx, gpu::ID3D11Buffer* buffer, std::vector<std::array<T, N>>& out);
    void remove(std::int32_t id);

    gpu::ID3D11Device* device_;
    MeshRecords meshes_;
    std::int32_t count_ = 0;
    // Recording threads look entries up while the main thread creates and removes meshes.
    mutable std::shared_mutex mutex_;
};

}  // namespace velmar::backend
