/*
 * Turns mesh draws into input-assembler calls on a device context. MeshBindState first brings its
 * drawer to the current pipeline's attributes, compares the request with the previous one to
 * decide whether buffers are bound again, then locks the mesh entry and draws through MeshDrawer.
 * After the draw it takes references to the mesh's buffers into kept_. A missing vertex stream
 * throws, while a missing index buffer or a range past its end only warns.
 */
#include "backend/contexts/mesh_drawer.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/core/backend_logger.hpp"
#include "backend/device/device.hpp"
#include "backend/core/device_logger.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <utility>

namespace velmar::backend {

using namespace velmar::gpu;

namespace {

std::uint32_t byte_width(ID3D11Buffer* buffer) {
    D3D11_BUFFER_DESC d{};
    buffer->GetDesc(&d);
    return d.ByteWidth;
}

}  // namespace

MeshDrawer::MeshDrawer(ComPtr<ID3D11DeviceContext> context, std::vector<VertexAttribute> attributes)
    : context_(std::move(context)) {
    set_attributes(attributes);
}

void MeshDrawer::set_attributes(const std::vector<VertexAttribute>& attributes) {
    attributes_ = attributes;
    // One stream per attribute: sized once, not grown draw by draw.
    streams_.buffers.reserve(attributes.size());
    streams_.strides.reserve(attributes.size());
    streams_.offsets.reserve(attributes.size());
}

// Index i of the three arrays belongs to attribute i, so a stream's input slot follows attribute
// order, not its location. The pointers are raw and the next call overwrites the arrays; callers
// use the result at once, under the entry's lock.
const MeshDrawer::Streams& MeshDrawer::collect(const MeshData& mesh) {
    Streams& streams = streams_;
    streams.buffers.clear();
    streams.strides.clear();
    streams.offsets.clear();
    for (const auto& attribute : attributes_) {
        const auto found = mesh.streams.find(attribute.location);
        if (found == mesh.streams.end() || !found->second.buffer) {
            const auto owner = mesh.mesh.lock();
            const auto message = fmt::format("Mesh {} Doesn't Have Resource Id {}", owner ? owner->id : -1,
                                             attribute.location);
            // Once per mesh: the passes skip it every frame.
            if (!mesh.missing_stream_logged.exchange(true)) log_backend_error(message);
            throw excpt::MissingStreamError(message);
        }
        streams.buffers.push_back(found->second.buffer.get());
        streams.strides.push_back(found->second.stride);
        streams.offsets.push_back(0);
    }
    return streams;
}

void MeshDrawer::set_vertex_buffers(const Streams& streams) {
    context_->IASetVertexBuffers(0, static_cast<UINT>(streams.buffers.size()), streams.buffers.data(),
                                 streams.strides.data(), streams.offsets.data());
}

void MeshDrawer::draw_mesh_indexed(const MeshData& mesh, std::uint32_t start, std::uint32_t count, bool rebind) {
    const Streams& streams = collect(mesh);
    if (streams.buffers.empty()) return;
    if (rebind) set_vertex_buffers(streams);
    if (!mesh.index.buffer) {
        device_logger()->warn("No Indices in Draw with Index");
        return;
    }
    if (rebind) context_->IASetIndexBuffer(mesh.index.buffer.get(), DXGI_FORMAT_R32_UINT, 0);
    // Indices are 32-bit, four bytes each: a 144-byte buffer holds 36, so start 30 with count 6
    // draws and count 7 warns.
    const std::uint32_t indices = byte_width(mesh.index.buffer.get()) / 4;
    // In 64 bits: a start near the top of the range would wrap back into the buffer.
    if (std::uint64_t{indices} >= std::uint64_t{start} + count) {
        context_->DrawIndexed(count, start, 0);
    } else {
        device_logger()->warn("Draw Index + offset doesn't match");
    }
}

void MeshDrawer::draw_mesh(const MeshData& mesh, bool rebind) {
    const Streams& streams = collect(mesh);
    if (streams.buffers.empty()) return;
    if (rebind) set_vertex_buffers(streams);
    if (mesh.index.buffer) {
        if (rebind) context_->IASetIndexBuffer(mesh.index.buffer.get(), DXGI_FORMAT_R32_UINT, 0);
        context_->DrawIndexed(byte_width(mesh.index.buffer.get()) / 4, 0, 0);
        return;
    }
    // Without indices the first stream sets the vertex count: 1200 bytes at stride 12 give 100
    // vertices. A zero stride draws none instead of dividing by zero.
    const UINT stride = streams.strides.front();
    context_->Draw(stride == 0 ? 0 : byte_width(streams.buffers.front()) / stride, 0);
}

// context_ is declared before drawer_, so it is copied before the parameter is moved into the
// drawer.
MeshBindState::MeshBindState(DeviceDX11& device, const PipelineProvider& provider, ComPtr<ID3D11DeviceContext> context,
                             ResourceTank& tank)
    : device_(&device), provider_(&provider), context_(context), tank_(&tank), drawer_(std::move(context), {}) {
    // A recording keeps a handful of buffers: one allocation instead of one per doubling.
    kept_.reserve(16);
}

MeshDrawer& MeshBindState::drawer() {
    // An empty provider throws std::bad_function_call.
    const auto pipeline = (*provider_)();
    if (!pipeline) throw std::out_of_range("invalid map<K, T> key");
    // A pipeline's attributes never change: they are copied only when the pipeline does.
    if (drawer_pipeline_ != pipeline->id) {
        drawer_.set_attributes(device_->pipelines.attributes(pipeline->id));
        // Recorded only after the attributes are set: if the lookup throws, the next draw tries
        // again.
        drawer_pipeline_ = pipeline->id;
    }
    return drawer_;
}

void MeshBindState::bind_mesh(const std::shared_ptr<Mesh>& mesh) {
    MeshDrawer& drawer = this->drawer();
    // A recorded range also forces a bind, even when the mesh is the same.
    const bool bind = mesh != last_mesh_ || last_first_.has_value() || last_count_.has_value();
    last_mesh_ = mesh;
    // Declared before the lock guard, so it is released after it and the mutex outlives the
    // unlock.
    const auto held_entry = device_->meshes.mesh_data(mesh->id);
    MeshData& entry = *held_entry;
    std::lock_guard lock(entry.lock);
    drawer.draw_mesh(entry, bind);
    // Still under the lock, so the buffers kept are those just drawn; a draw that throws keeps
    // nothing.
    keep(entry);
}

void MeshBindState::bind_mesh_range(const std::shared_ptr<Mesh>& mesh, std::uint32_t first_index,
                                    std::uint32_t index_count) {
    MeshDrawer& drawer = this->drawer();
    // An empty optional differs from every number, so the first range after whole-mesh draws
    // binds.
    const bool bind = mesh != last_mesh_ || last_first_ != first_index || last_count_ != index_count;
    last_first_ = first_index;
    last_count_ = index_count;
    last_mesh_ = mesh;
    const auto held_entry = device_->meshes.mesh_data(mesh->id);
    MeshData& entry = *held_entry;
    std::lock_guard lock(entry.lock);
    drawer.draw_mesh_indexed(entry, first_index, index_count, bind);
    keep(entry);
}

// Takes all streams of the mesh, including those the current pipeline does not read.
void MeshBindState::keep(const MeshData& entry) {
    for (const auto& [id, stream] : entry.streams)
        if (stream.buffer) keep(stream.buffer);
    if (entry.index.buffer) keep(entry.index.buffer);
}

void MeshBindState::keep(const ComPtr<ID3D11Buffer>& buffer) {
    // std::less gives a total order over unrelated pointers, which the built-in comparison does
    // not promise.
    const auto by_address = [](const ComPtr<ID3D11Buffer>& a, ID3D11Buffer* b) {
        return std::less<ID3D11Buffer*>()(a.get(), b);
    };
    const auto at = std::lower_bound(kept_.begin(), kept_.end(), buffer.get(), by_address);
    // lower_bound gives the first address not below this one: either the buffer itself, already
    // kept, or the place that preserves the order.
    if (at == kept_.end() || at->get() != buffer.get()) kept_.insert(at, buffer);
}

}  // namespace velmar::backend
