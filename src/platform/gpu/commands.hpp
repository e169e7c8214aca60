#pragma once
// The commands a context records and the GL thread executes.
#include "platform/gpu/d3d11_types.hpp"

#include <cstdint>

namespace velmar::gpu {

class BufferImpl;
class TextureImpl;
class SrvImpl;
class RtvImpl;
class DsvImpl;
class SamplerImpl;
class RasterizerImpl;
class DepthStateImpl;
class BlendImpl;
class ShaderImpl;
class LayoutImpl;
class CommandListImpl;
class ResourceBase;

enum Op : std::uint32_t {
    op_data = 0,
    op_set_cbs,
    op_set_srvs,
    op_set_samplers,
    op_set_shader,
    op_set_layout,
    op_set_vbs,
    op_set_ib,
    op_set_topology,
    op_set_targets,
    op_set_blend,
    op_set_depth,
    op_set_raster,
    op_set_viewports,
    op_set_scissors,
    op_draw,
    op_update,
    op_copy,
    op_copy_region,
    op_clear_rtv,
    op_clear_dsv,
    op_execute,
    op_clear_state,
    // Work the device and other objects hand to the GL thread.
    op_task,
    // The state a list left behind, for the recording that continues after FinishCommandList(TRUE).
    op_inherit,
};

enum Stage : std::uint32_t { stage_vs = 0, stage_ps = 1, stage_gs = 2, stage_count = 3 };

struct alignas(8) CmdSlots {  // followed by `count` object pointers
    std::uint32_t stage;
    std::uint32_t start;
    std::uint32_t count;
};
static_assert(sizeof(CmdSlots) % alignof(void*) == 0);

struct CmdShader {
    std::uint32_t stage;
    ShaderImpl* shader;
    IUnknown* object;  // the shader object that owns `shader`
};

struct CmdLayout {
    LayoutImpl* layout;
};

struct CmdVertexBuffers {  // followed by `count` entries
    std::uint32_t start;
    std::uint32_t count;
    struct Entry {
        BufferImpl* buffer;
        std::uint32_t stride;
        std::uint32_t offset;
    } entries[1];
};

struct CmdIndexBuffer {
    BufferImpl* buffer;
    DXGI_FORMAT format;
    std::uint32_t offset;
};

struct CmdTopology {
    D3D11_PRIMITIVE_TOPOLOGY topology;
};

struct CmdTargets {
    std::uint32_t count;
    RtvImpl* colours[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT];
    DsvImpl* depth;
};

struct CmdBlend {
    BlendImpl* state;
    float factor[4];
    std::uint32_t sample_mask;
};

struct CmdDepth {
    DepthStateImpl* state;
    std::uint32_t stencil_ref;
};

struct CmdRaster {
    RasterizerImpl* state;
};

struct CmdViewports {
    std::uint32_t count;
    D3D11_VIEWPORT viewports[D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE];
};

struct CmdScissors {
    std::uint32_t count;
    D3D11_RECT rects[D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE];
};

struct CmdDraw {
    bool indexed;
    std::uint32_t count;
    std::uint32_t instances;
    std::uint32_t start;
    std::int32_t base_vertex;
    std::uint32_t start_instance;
};

struct CmdUpdate {
    ResourceBase* resource;
    std::uint32_t subresource;
    bool has_box;
    D3D11_BOX box;
    const void* data;  // in the stream
    std::uint32_t row_pitch;
    std::uint32_t depth_pitch;
};

struct CmdCopy {
    ResourceBase* dst;
    ResourceBase* src;
};

struct CmdCopyRegion {
    ResourceBase* dst;
    std::uint32_t dst_subresource;
    std::uint32_t x, y, z;
    ResourceBase* src;
    std::uint32_t src_subresource;
    bool has_box;
    D3D11_BOX box;
};

struct CmdClearRtv {
    RtvImpl* view;
    float colour[4];
};

struct CmdClearDsv {
    DsvImpl* view;
    std::uint32_t flags;
    float depth;
    std::uint8_t stencil;
};

struct CmdInherit {
    CommandListImpl* list;
};

struct CmdExecute {
    CommandListImpl* list;
    bool restore;
};

class Executor;
struct CmdTask {  // followed by the task's payload
    void (*run)(Executor& executor, void* payload);
};

}  // namespace velmar::gpu
