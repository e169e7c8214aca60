/*
 * Keeps the map from mesh id to shared record and moves vertex and index bytes between the CPU and
 * the GPU buffers in those records. Writes first fit the buffer to the data, then go through
 * upload, which updates in place or copies from a staging buffer; reads copy to a staging buffer
 * and map that. Two locks divide the work: mutex_ guards the map and the id counter, while each
 * record's own lock guards its streams and index buffer. Neither is recursive, so a method must
 * release its lock before calling another that takes the same one.
 */
#include "backend/resources/mesh_manager.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/core/backend_logger.hpp"
#include "backend/core/device_logger.hpp"
#include "backend/core/gpu_resources.hpp"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace velmar::backend {

using namespace velmar::gpu;

namespace {

// One error serves for an unknown mesh id, a missing stream and a missing index buffer.
[[noreturn]] void missing_key() { throw std::out_of_range("invalid map<K, T> key"); }

// The context takes the bytes at once; no staging buffer is made, filled and copied per write.
bool update_in_place(ID3D11DeviceContext& ctx, ID3D11Buffer* buffer, gsl::span<const std::byte> bytes,
                     const std::shared_ptr<const void>& owner) {
    D3D11_BUFFER_DESC d{};
    buffer->GetDesc(&d);
    // With a null box the context reads exactly ByteWidth bytes from the source, so a shorter span
    // would be read past its end. Other usages and sizes are left to the caller's staging path.
    if (d.Usage != D3D11_USAGE_DEFAULT || d.ByteWidth != bytes.size()) return false;
    if (owner)
        update_buffer_held(ctx, buffer, bytes.data(), owner);
    else
        ctx.UpdateSubresource(buffer, 0, nullptr, bytes.data(), 0, 0);
    return true;
}

}  // namespace

MeshManager::MeshManager(ID3D11Device* device) : device_(device) {}

std::shared_ptr<Mesh> MeshManager::create_mesh(const Mesh::DrawMode& mode) {
    // Declared outside the locked block so that, if the insertion below throws, mutex_ is already
    // free when the mesh's deleter calls remove, which locks it again.
    std::shared_ptr<Mesh> mesh;
    {
        std::unique_lock lock(mutex_);
        const std::int32_t id = ++count_;
        // The deleter captures this, so the manager must outlive the meshes it hands out. The
        // record holds the mesh only weakly; a strong reference there would keep the deleter from
        // ever running.
        mesh = std::shared_ptr<Mesh>(new Mesh{id, mode, {}}, [this](Mesh* record) {
            remove(record->id);
            delete record;
        });
        insert_mesh_record(meshes_, id, mesh);
    }
    device_logger()->debug("Create Mesh");
    return mesh;
}

void MeshManager::remove(std::int32_t id) {
    device_logger()->debug("Remove Mesh");
    std::shared_ptr<MeshData> entry;  // a holder elsewhere may keep it; otherwise it goes unlocked
    // Locked after entry is declared, so the map is free again before a last reference to the
    // record is dropped and its buffers are released.
    std::unique_lock lock(mutex_);
    const auto found = meshes_.find(id);
    if (found == meshes_.end()) return;
    entry = std::move(found->second);
    meshes_.erase(found);
    lock.unlock();
}

std::shared_ptr<MeshData> MeshManager::mesh_data(std::int32_t id) {
    // Lookups share the lock with each other but exclude create_mesh and remove. The returned
    // pointer is copied before the lock is released, so a removal right after cannot free the
    // record.
    std::shared_lock lock(mutex_);
    const auto found = meshes_.find(id);
    if (found == meshes_.end()) missing_key();
    return found->second;
}

ComPtr<ID3D11Buffer> MeshManager::create_stage_buffer(std::uint32_t bytes) {
    return create_read_stage_buffer(device_, bytes);
}

ComPtr<ID3D11Buffer> MeshManager::make_upload_buffer(ID3D11DeviceContext& ctx, gsl::span<const std::byte> bytes) {
    auto stage = create_write_stage_buffer(device_, static_cast<std::uint32_t>(bytes.size()));
    D3D11_MAPPED_SUBRESOURCE mapped{};
    if (FAILED(ctx.Map(stage.get(), 0, D3D11_MAP_WRITE, 0, &mapped))) {
        backend_logger()->error("Cannot Map Stage Buffer Write");
        throw excpt::MemoryAccessError("Cannot Map Stage Buffer Write");
    }
    std::memcpy(mapped.pData, bytes.data(), bytes.size());
    // A mapped resource cannot serve as a copy source, so the stage is unmapped before it is
    // handed back.
    ctx.Unmap(stage.get(), 0);
    return stage;
}

void MeshManager::upload(ID3D11DeviceContext& ctx, ID3D11Buffer* buffer, gsl::span<const std::byte> bytes,
                         const std::shared_ptr<const void>& owner) {
    if (update_in_place(ctx, buffer, bytes, owner)) return;
    auto stage = make_upload_buffer(ctx, bytes);
    // CopyResource copies whole resources of equal size, which is why the bytes must cover the
    // entire target buffer.
    ctx.CopyResource(buffer, stage.get());
}

bool MeshManager::read_buffer(ID3D11DeviceContext& ctx, ID3D11Buffer* stage, gsl::span<std::byte> destination) {
    D3D11_MAPPED_SUBRESOURCE mapped{};
    // On the immediate context this waits until the GPU has finished the copies into the stage. A
    // failed map is reported as false, whereas make_upload_buffer throws.
    if (FAILED(ctx.Map(stage, 0, D3D11_MAP_READ, 0, &mapped))) return false;
    // The smaller size wins, so neither the mapped stage nor the destination is overrun.
    const std::size_t bytes = std::min<std::size_t>(byte_width_of(stage), destination.size());
    std::memcpy(destination.data(), mapped.pData, bytes);
    ctx.Unmap(stage, 0);
    return true;
}

void MeshManager::write_stream(ID3D11DeviceContext& ctx, MeshData& data, std::uint32_t attribute,
                               gsl::span<const std::byte> bytes, const std::shared_ptr<const void>& owner) {
    // Held through the upload, so a deferred update cannot swap the buffer between the lookup and
    // the write.
    std::lock_guard lock(data.lock);
    const auto found = data.streams.find(attribute);
    if (found == data.streams.end()) missing_key();
    upload(ctx, found->second.buffer.get(), bytes, owner);
}

void MeshManager::write_index_buffer(ID3D11DeviceContext& ctx, MeshData& data, gsl::span<const std::byte> bytes,
                                     const std::shared_ptr<const void>& owner) {
    std::lock_guard lock(data.lock);
    if (!data.index.buffer) missing_key();
    upload(ctx, data.index.buffer.get(), bytes, owner);
}

void MeshManager::write_vertex_data(ID3D11DeviceContext& ctx, MeshData& data, gsl::span<const std::byte> bytes,
                                    std::uint32_t element, std::uint32_t components, std::uint32_t attribute,
                                    const std::shared_ptr<const void>& owner) {
    // Rounds down to whole elements: 30 bytes of 12-byte elements become 24, and the last 6 are
    // dropped. The element size must not be zero.
    const auto size = static_cast<std::uint32_t>(bytes.size() / element * element);
    {
        // The stream check and re-creation run under the mesh's lock, as the deferred updates do.
        std::lock_guard lock(data.lock);
        const auto found = data.streams.find(attribute);
        // An existing stream of the same size is reused along with its stored stride and component
        // count; the new values take effect only when the stream is created again.
        if (found == data.streams.end() || byte_width_of(found->second.buffer.get()) != size)
            set_vertex_stream(device_, data, attribute, size, element, components);
    }
    // Called after the block above has released the record's lock, because write_stream takes it
    // again.
    write_stream(ctx, data, attribute, bytes.first(size), owner);
}

// The suffix fixes the element at 8 bytes, or two 4-byte scalars; components is stored as passed
// and not checked against that.
void MeshManager::write_vertex_data_2(ID3D11DeviceContext& ctx, MeshData& data, gsl::span<const std::byte> bytes,
                                      std::uint32_t components, std::uint32_t attribute,
                                      const std::shared_ptr<const void>& owner) {
    write_vertex_data(ctx, data, bytes, 8, components, attribute, owner);
}

void MeshManager::write_vertex_data_3(ID3D11DeviceContext& ctx, MeshData& data, gsl::span<const std::byte> bytes,
                                      std::uint32_t components, std::uint32_t attribute,
                                      const std::shared_ptr<const void>& owner) {
    write_vertex_data(ctx, data, bytes, 12, components, attribute, owner);
}

void MeshManager::write_vertex_data_4(ID3D11DeviceContext& ctx, MeshData& data, gsl::span<const std::byte> bytes,
                                      std::uint32_t components, std::uint32_t attribute,
                                      const std::shared_ptr<const void>& owner) {
    write_vertex_data(ctx, data, bytes, 16, components, attribute, owner);
}

void MeshManager::write_index_data(ID3D11DeviceContext& ctx, MeshData& data, gsl::span<const std::byte> bytes,
                                   std::uint32_t element, std::uint32_t components,
                                   const std::shared_ptr<const void>& owner) {
    // The same rounding as for vertices: 40 bytes of 12-byte triangles become 36, so a partial
    // primitive is not written.
    const auto size = static_cast<std::uint32_t>(bytes.size() / element * element);
    {
        std::lock_guard lock(data.lock);
        // The null test must come first, since a record has no index buffer until its first index
        // data arrives.
        if (!data.index.buffer || byte_width_of(data.index.buffer.get()) != size)
            set_index_buffer(device_, data, size, element, components);
    }
    write_index_buffer(ctx, data, bytes.first(size), owner);
}

template <class T, std::size_t N>
bool MeshManager::read_elements(ID3D11DeviceContext& ctx, ID3D11Buffer* buffer, std::vector<std::array<T, N>>& out) {
    const UINT width = byte_width_of(buffer);
    // Only whole elements are returned: a 28-byte buffer read as three floats gives 2 elements,
    // and read_buffer then copies 24 bytes. The resize precedes the map, so after a failed map the
    // vector has its new size but not the buffer's data.
    out.resize(width / sizeof(std::array<T, N>));
    auto stage = create_stage_buffer(width);
    ctx.CopyResource(stage.get(), buffer);
    return read_buffer(ctx, stage.get(), gsl::as_writable_bytes(gsl::span(out)));
}

template <class T, std::size_t N>
bool MeshManager::read_vertex_data(ID3D11DeviceContext& ctx, MeshData& data, std::vector<std::array<T, N>>& out,
                                   std::uint32_t attribute) {
    ComPtr<ID3D11Buffer> buffer;
    {
        std::lock_guard lock(data.lock);
        const auto found = data.streams.find(attribute);
        if (found == data.streams.end()) return false;
        // Takes a reference of its own, so the buffer survives a replacement by another thread and
        // the slow copy and map can run without the record's lock.
        buffer = found->second.buffer;
    }
    return read_elements(ctx, buffer.get(), out);
}

template <std::size_t N>
bool MeshManager::read_index_data(ID3D11DeviceContext& ctx, MeshData& data,
                                  std::vector<std::array<std::uint32_t, N>>& out) {
    ComPtr<ID3D11Buffer> buffer;
    {
        std::lock_guard lock(data.lock);
        if (!data.index.buffer) return false;
        // As with vertex streams, the extra reference lets the read go on after the lock is
        // released.
        buffer = data.index.buffer;
    }
    return read_elements(ctx, buffer.get(), out);
}

// N is deduced from the vector's type and should match the indices per primitive; the stored
// component count is not consulted.
bool MeshManager::read_index_data_u2(ID3D11DeviceContext& ctx, MeshData& data,
                                     std::vector<std::array<std::uint32_t, 2>>& out) {
    return read_index_data(ctx, data, out);
}
bool MeshManager::read_index_data_u3(ID3D11DeviceContext& ctx, MeshData& data,
                                     std::vector<std::array<std::uint32_t, 3>>& out) {
    return read_index_data(ctx, data, out);
}
bool MeshManager::read_index_data_u4(ID3D11DeviceContext& ctx, MeshData& data,
                                     std::vector<std::array<std::uint32_t, 4>>& out) {
    return read_index_data(ctx, data, out);
}

bool MeshManager::read_vertex_data_f2(ID3D11DeviceContext& ctx, MeshData& data,
                                      std::vector<std::array<float, 2>>& out, std::uint32_t attribute) {
    return read_vertex_data(ctx, data, out, attribute);
}
bool MeshManager::read_vertex_data_f3(ID3D11DeviceContext& ctx, MeshData& data,
                                      std::vector<std::array<float, 3>>& out, std::uint32_t attribute) {
    return read_vertex_data(ctx, data, out, attribute);
}
bool MeshManager::read_vertex_data_f4(ID3D11DeviceContext& ctx, MeshData& data,
                                      std::vector<std::array<float, 4>>& out, std::uint32_t attribute) {
    return read_vertex_data(ctx, data, out, attribute);
}
// The unsigned variants copy the same raw bytes without conversion, so a stream holding the float
// 1.0 reads back as 0x3F800000.
bool MeshManager::read_vertex_data_u2(ID3D11DeviceContext& ctx, MeshData& data,
                                      std::vector<std::array<std::uint32_t, 2>>& out, std::uint32_t attribute) {
    return read_vertex_data(ctx, data, out, attribute);
}
bool MeshManager::read_vertex_data_u3(ID3D11DeviceContext& ctx, MeshData& data,
                                      std::vector<std::array<std::uint32_t, 3>>& out, std::uint32_t attribute) {
    return read_vertex_data(ctx, data, out, attribute);
}
bool MeshManager::read_vertex_data_u4(ID3D11DeviceContext& ctx, MeshData& data,
                                      std::vector<std::array<std::uint32_t, 4>>& out, std::uint32_t attribute) {
    return read_vertex_data(ctx, data, out, attribute);
}

}  // namespace velmar::backend
