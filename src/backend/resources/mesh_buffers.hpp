#pragma once
// The GPU buffers of one mesh, and the jobs through which a deferred context updates them.
#include "backend/core/async_scheduler.hpp"
#include "backend/core/mesh.hpp"
#include "backend/core/resource_tank.hpp"
#include "platform/gpu/d3d11.hpp"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace velmar::backend {

struct VertexStream {
    gpu::ComPtr<gpu::ID3D11Buffer> buffer;
    std::uint32_t stride = 0;      // bytes per element
    std::uint32_t components = 0;  // scalars per element
};

struct IndexBuffer {
    gpu::ComPtr<gpu::ID3D11Buffer> buffer;  // empty until the first index data
    std::uint32_t stride = 0;
    std::uint32_t components = 0;  // indices per primitive
};

struct MeshData {
    std::weak_ptr<Mesh> mesh;
    std::map<std::uint32_t, VertexStream> streams;
    IndexBuffer index;
    std::mutex lock;
    // A draw found a stream missing and logged it; a new stream lets the next one log again.
    mutable std::atomic<bool> missing_stream_logged{false};
};

// Entries are shared: one handed out stays valid after its mesh is removed.
using MeshRecords = std::map<std::int32_t, std::shared_ptr<MeshData>>;

// Inserts an empty entry for `id` unless one exists.
std::pair<MeshRecords::iterator, bool> insert_mesh_record(MeshRecords& records, std::int32_t id,
                                                          const std::shared_ptr<Mesh>& mesh);

// (Re)creates the buffer of one stream or of the index; the old buffer is released.
void set_vertex_stream(gpu::ID3D11Device* device, MeshData& data, std::uint32_t attribute, std::uint32_t byte_width,
                       std::uint32_t stride, std::uint32_t components);
void set_index_buffer(gpu::ID3D11Device* device, MeshData& data, std::uint32_t byte_width, std::uint32_t stride,
                      std::uint32_t components);

// What a deferred mesh update copies: the whole buffer from `data`.
struct BufferUpdate {
    gpu::D3D11_BOX box{};
    const void* data = nullptr;
    std::uint32_t byte_width = 0;
    std::uint32_t stride = 0;
};
// The name the deferred context's mesh commands know it by.
using BufferData = BufferUpdate;

class AsyncMeshUpdateIndex final : public IAsyncScheduler {
public:
    AsyncMeshUpdateIndex(gpu::ComPtr<gpu::ID3D11Device> device, ResourceTank* tank, MeshData* record,
                         const BufferUpdate& update, std::uint64_t element_size, std::uint64_t element_bytes);
    void run(gpu::ID3D11DeviceContext* ctx) override;

private:
    ResourceTank* tank_;
    gpu::ComPtr<gpu::ID3D11Device> device_;
    MeshData* record_;
    BufferUpdate update_;
    std::uint64_t element_size_;
    std::uint64_t element_bytes_;
};

class AsyncMeshUpdateResource final : public IAsyncScheduler {
public:
    AsyncMeshUpdateResource(gpu::ComPtr<gpu::ID3D11Device> device, ResourceTank* tank, MeshData* record,
                            std::int32_t attribute, const BufferUpdate& update, std::uint64_t element_size,
                            std::uint64_t element_bytes);
    void run(gpu::ID3D11DeviceContext* ctx) override;

private:
    ResourceTank* tank_;
    gpu::ComPtr<gpu::ID3D11Device> device_;
    MeshData* record_;
    std::int32_t attribute_;
    BufferUpdate update_;
    std::uint64_t element_size_;
    std::uint64_t element_bytes_;
};

}  // namespace velmar::backend
