#pragma once
// Mesh draws of a deferred recording: MeshBindState remembers what the last draw of
// a recording bound, so consecutive draws of one mesh do not bind its buffers again; MeshDrawer
// binds a mesh's streams in the current pipeline's attribute order and issues one draw.
#include "backend/resources/graphics_pipeline_desc.hpp"
#include "backend/core/mesh.hpp"
#include "backend/resources/mesh_buffers.hpp"
#include "backend/core/resource_tank.hpp"
#include "platform/gpu/d3d11.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmar::backend {

class DeviceDX11;

// Gives the pipeline of the pass being recorded.
using PipelineProvider = std::function<std::shared_ptr<GraphicsPipeline>()>;

class MeshDrawer {
public:
    MeshDrawer(gpu::ComPtr<gpu::ID3D11DeviceContext> context, std::vector<VertexAttribute> attributes);
    // The attributes of the next draws; the drawer's arrays keep their capacity.
    void set_attributes(const std::vector<VertexAttribute>& attributes);

    // The whole mesh: indexed when it has indices, else as many vertices as the first stream
    // holds. A stream the attributes need and the mesh lacks: excpt::MissingStreamError
    // "Mesh {} Doesn't Have Resource Id {}" (logged on "backend" the first time for that mesh),
    // nothing bound.
    void draw_mesh(const MeshData& mesh, bool rebind);
    // `count` indices from `start`; warnings "No Indices in Draw with Index" and
    // "Draw Index + offset doesn't match" (device logger) skip the draw.
    void draw_mesh_indexed(const MeshData& mesh, std::uint32_t start, std::uint32_t count, bool rebind);

private:
    struct Streams {
        std::vector<gpu::ID3D11Buffer*> buffers;
        std::vector<gpu::UINT> strides;
        std::vector<gpu::UINT> offsets;
    };
    // Fills streams_, which is reused from draw to draw so a draw allocates nothing.
    const Streams& collect(const MeshData& mesh);
    void set_vertex_buffers(const Streams& streams);

    gpu::ComPtr<gpu::ID3D11DeviceContext> context_;
    std::vector<VertexAttribute> attributes_;
    Streams streams_;
};

class MeshBindState {
public:
    // `provider` and `tank` are referred to, not copied: they belong to the recording.
    MeshBindState(DeviceDX11& device, const PipelineProvider& provider, gpu::ComPtr<gpu::ID3D11DeviceContext> context,
                  ResourceTank& tank);

    // Empty provider: std::bad_function_call; unknown pipeline or mesh id: std::out_of_range.
    void bind_mesh(const std::shared_ptr<Mesh>& mesh);
    void bind_mesh_range(const std::shared_ptr<Mesh>& mesh, std::uint32_t first_index, std::uint32_t index_count);

    std::size_t kept_buffer_count() const { return kept_.size(); }

private:
    // The drawer set to the current pipeline's attributes.
    MeshDrawer& drawer();
    void keep(const MeshData& entry);
    void keep(const gpu::ComPtr<gpu::ID3D11Buffer>& buffer);

    DeviceDX11* device_;
    const PipelineProvider* provider_;
    gpu::ComPtr<gpu::ID3D11DeviceContext> context_;
    ResourceTank* tank_;
    std::shared_ptr<Mesh> last_mesh_;
    std::optional<std::uint32_t> last_first_;
    std::optional<std::uint32_t> last_count_;
    MeshDrawer drawer_;
    std::optional<std::int32_t> drawer_pipeline_;
    // Sorted by address: each buffer once, without a node per buffer.
    std::vector<gpu::ComPtr<gpu::ID3D11Buffer>> kept_;
};

}  // namespace velmar::backend
