/*
 * Creates and replaces the GPU buffers held in a mesh's record, and runs the jobs that fill them
 * through a given context. A job locks the record, sees to it that a buffer fitting the update
 * exists, hands the tank a reference to the buffers it touches, and only then issues the copy.
 */
#include "backend/resources/mesh_buffers.hpp"

#include "backend/core/gpu_resources.hpp"

#include <tuple>

namespace velmar::backend {

using namespace velmar::gpu;

namespace {

// Gives scalars per element: 12 bytes made of 4-byte scalars are 3. A zero scalar size yields 0
// instead of a division by zero.
std::uint32_t components_of(std::uint64_t element_size, std::uint64_t element_bytes) {
    return element_size == 0 ? 0 : static_cast<std::uint32_t>(element_bytes / element_size);
}

}  // namespace

std::pair<MeshRecords::iterator, bool> insert_mesh_record(MeshRecords& records, std::int32_t id,
                                                          const std::shared_ptr<Mesh>& mesh) {
    // For a new id this adds a null pointer that is filled in below; for a known id the record and
    // its mesh stay as they are and the returned bool is false.
    auto result = records.try_emplace(id);
    if (result.second) {
        result.first->second = std::make_shared<MeshData>();
        result.first->second->mesh = mesh;
    }
    return result;
}

void set_vertex_stream(ID3D11Device* device, MeshData& data, std::uint32_t attribute, std::uint32_t byte_width,
                       std::uint32_t stride, std::uint32_t components) {
    // Made before the map entry is touched, so an exception here leaves the old stream in place.
    auto buffer = create_vertex_buffer(device, byte_width, stride);
    data.streams[attribute] = VertexStream{std::move(buffer), stride, components};
    data.missing_stream_logged = false;
}

void set_index_buffer(ID3D11Device* device, MeshData& data, std::uint32_t byte_width, std::uint32_t stride,
                      std::uint32_t components) {
    auto buffer = create_index_buffer(device, byte_width, stride);
    data.index = IndexBuffer{std::move(buffer), stride, components};
}

// The tank, the record and update.data are held as plain pointers and must outlive run; only the
// device is reference-counted.
AsyncMeshUpdateIndex::AsyncMeshUpdateIndex(ComPtr<ID3D11Device> device, ResourceTank* tank, MeshData* record,
                                           const BufferUpdate& update, std::uint64_t element_size,
                                           std::uint64_t element_bytes)
    : tank_(tank), device_(std::move(device)), record_(record), update_(update), element_size_(element_size),
      element_bytes_(element_bytes) {}

void AsyncMeshUpdateIndex::run(ID3D11DeviceContext* ctx) {
    std::lock_guard lock(record_->lock);
    const auto components = components_of(element_size_, element_bytes_);
    if (!record_->index.buffer)
        set_index_buffer(device_.get(), *record_, update_.byte_width, update_.stride, components);
    // Kept before a possible replacement, because earlier commands may still use this buffer when
    // set_index_buffer drops the record's reference.
    tank_->keep(ComPtr<ID3D11Buffer>(record_->index.buffer));
    // A buffer's size is fixed at creation, so 48 bytes for a 36-byte buffer need a new one, which
    // the tank must hold too.
    if (byte_width_of(record_->index.buffer.get()) != update_.byte_width) {
        set_index_buffer(device_.get(), *record_, update_.byte_width, update_.stride, components);
        tank_->keep(ComPtr<ID3D11Buffer>(record_->index.buffer));
    }
    ctx->UpdateSubresource(record_->index.buffer.get(), 0, &update_.box, update_.data, update_.byte_width, 1);
}

AsyncMeshUpdateResource::AsyncMeshUpdateResource(ComPtr<ID3D11Device> device, ResourceTank* tank, MeshData* record,
                                                 std::int32_t attribute, const BufferUpdate& update,
                                                 std::uint64_t element_size, std::uint64_t element_bytes)
    : tank_(tank), device_(std::move(device)), record_(record), attribute_(attribute), update_(update),
      element_size_(element_size), element_bytes_(element_bytes) {}

void AsyncMeshUpdateResource::run(ID3D11DeviceContext* ctx) {
    std::lock_guard lock(record_->lock);
    const auto attribute = static_cast<std::uint32_t>(attribute_);
    const auto components = components_of(element_size_, element_bytes_);
    auto found = record_->streams.find(attribute);
    if (found == record_->streams.end()) {
        set_vertex_stream(device_.get(), *record_, attribute, update_.byte_width, update_.stride, components);
        // The old iterator was end(), hence the second lookup. The replacement further down needs
        // none: assigning to an existing map key keeps its iterator valid.
        found = record_->streams.find(attribute);
    }
    tank_->keep(ComPtr<ID3D11Buffer>(found->second.buffer));
    if (byte_width_of(found->second.buffer.get()) != update_.byte_width) {
        set_vertex_stream(device_.get(), *record_, attribute, update_.byte_width, update_.stride, components);
        tank_->keep(ComPtr<ID3D11Buffer>(found->second.buffer));
    }
    ctx->UpdateSubresource(found->second.buffer.get(), 0, &update_.box, update_.data, update_.byte_width, 1);
}

}  // namespace velmar::backend
