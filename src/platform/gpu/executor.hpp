#pragma once
// The GL side of the layer: executes recorded commands on the GL thread, keeping the Direct3D
// pipeline state and turning it into GL state at each draw.
#include "platform/gpu/gl_context.hpp"
#include "platform/gpu/objects.hpp"
#include "platform/gpu/present_program.hpp"

#include <array>
#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

namespace velmar::gpu {

class Executor {
public:
    explicit Executor(IGlContext& context);
    ~Executor();
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;

    void run(const Stream& stream);
    IGlContext& context() { return context_; }
    std::string renderer() const;

    // Object set-up and tear-down, on the GL thread.
    void create_buffer(BufferImpl& buffer, const void* initial);
    void create_texture(TextureImpl& texture, const D3D11_SUBRESOURCE_DATA* initial);
    void create_srv(SrvImpl& view);
    void create_sampler(SamplerImpl& sampler);
    void create_program(ShaderImpl& shader);
    void create_layout(LayoutImpl& layout);
    void forget_buffer(BufferImpl& buffer);
    void forget_texture(TextureImpl& texture);
    void forget_view(std::uint64_t uid, GLuint own_texture, GLuint clear_fbo);
    void forget_sampler(SamplerImpl& sampler);
    void forget_program(ShaderImpl& shader);
    void forget_layout(LayoutImpl& layout);

    // Shows `back` in `window`, flipped once so that row 0 is the top; false when the context
    // cannot present there.
    bool present(TextureImpl& back, void* window);
    // Draws what a present draws once, into the context's own window (nothing shown).
    void prepare_present();

    // From now on draws, clears and presents are skipped, while copies, updates, read-backs and
    // object set-up and tear-down still run: for a device whose pictures nobody will see again.
    // Any thread may call it.
    void drop_drawing() { drop_drawing_.store(true, std::memory_order_relaxed); }
    bool drawing_dropped() const { return drop_drawing_.load(std::memory_order_relaxed); }

private:
    // The present's draw of a back buffer of the window's size into the bound window; false when
    // its program did not link.
    bool draw_to_window(GLuint texture, int width, int height);
    // Around a draw or blit into a window: no scissor, no sRGB encoding, every channel written;
    // after it, that state and the framebuffer are marked for the next draw to set again.
    void begin_window_output();
    void end_window_output();
    // What changed since the last draw.
    enum Dirty : std::uint32_t {
        d_targets = 1u << 0,
        d_pipeline = 1u << 1,
        d_vertex = 1u << 2,
        d_cbs = 1u << 3,
        d_textures = 1u << 4,
        d_raster = 1u << 5,
        d_blend = 1u << 6,
        d_depth = 1u << 7,
        d_viewports = 1u << 8,
        d_scissors = 1u << 9,
    };

    struct Vb {
        BufferImpl* buffer = nullptr;
        UINT stride = 0;
        UINT offset = 0;
    };
    struct StageState {
        ShaderImpl* shader = nullptr;
        IUnknown* object = nullptr;
        std::array<BufferImpl*, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT> cbs{};
        std::array<SrvImpl*, D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT> srvs{};
        std::array<SamplerImpl*, D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT> samplers{};
    };
    // The Direct3D state of the immediate context; every object in it holds a reference.
    struct State {
        StageState stages[stage_count];
        LayoutImpl* layout = nullptr;
        std::array<Vb, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT> vbs{};
        BufferImpl* ib = nullptr;
        DXGI_FORMAT ib_format = DXGI_FORMAT_UNKNOWN;
        UINT ib_offset = 0;
        D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
        std::array<RtvImpl*, D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT> rtvs{};
        DsvImpl* dsv = nullptr;
        BlendImpl* blend = nullptr;
        float blend_factor[4] = {1, 1, 1, 1};
        UINT sample_mask = 0xffffffffu;
        DepthStateImpl* depth = nullptr;
        UINT stencil_ref = 0;
        RasterizerImpl* raster = nullptr;
        UINT viewport_count = 0;
        D3D11_VIEWPORT viewports[D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE]{};
        UINT scissor_count = 0;
        D3D11_RECT scissors[D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE]{};
    };

    void execute(std::uint32_t op, const void* payload);
    void set_slots(const CmdSlots& c);
    void clear_state();
    void hold_all(State& s);
    void release_all(State& s);
    void draw(const CmdDraw& c);
    void flush_state();
    void apply_targets();
    void apply_pipeline();
    void apply_vertex_input();
    void apply_constant_buffers();
    void apply_textures();
    void apply_raster();
    void apply_blend();
    void apply_depth();
    void apply_viewports();
    void apply_scissors();
    void update(const CmdUpdate& c);
    void copy(const CmdCopy& c);
    void copy_subresource(TextureImpl& dst, UINT dst_sub, UINT x, UINT y, UINT z, TextureImpl& src, UINT src_sub,
                          const D3D11_BOX* box);
    // The framebuffer that clears a view: the bound one when the view is among the current
    // targets (`draw_buffer` its slot), else the view's own, made in `own_fbo` on first use.
    GLuint clear_target(const void* view, GLuint& own_fbo, GLenum attachment, TextureImpl& texture, UINT level,
                        UINT layer, GLint* draw_buffer);
    void clear_rtv(const CmdClearRtv& c);
    void clear_dsv(const CmdClearDsv& c);
    void execute_list(const CmdExecute& c);
    void inherit_state(const CommandListImpl& list);

    IGlContext& context_;
    std::atomic<bool> drop_drawing_{false};
    State state_;
    std::uint32_t dirty_ = ~0u;

    // GL objects of the layer itself.
    GLuint null_textures_[3] = {};  // 2D, cube, 2D array: all (0,0,0,0)
    GLuint default_sampler_ = 0;
    GLuint empty_vao_ = 0;
    GLuint copy_pbo_ = 0;
    std::size_t copy_pbo_bytes_ = 0;
    GLuint present_fbo_ = 0;
    PresentProgram present_program_;
    PFNGLPOLYGONOFFSETCLAMPPROC polygon_offset_clamp_ = nullptr;

    // What is bound in GL, to skip repeated binds.
    GLuint bound_fbo_ = ~0u;
    GLuint bound_pipeline_ = ~0u;
    GLuint bound_vao_ = ~0u;
    bool fbo_has_targets_ = false;
    std::array<GLuint, 42> bound_ubos_{};
    std::array<GLuint, 192> bound_textures_{};
    std::array<GLuint, 192> bound_samplers_{};

    struct PipelineKey {
        std::uint64_t vs, ps, gs;
        bool operator==(const PipelineKey&) const = default;
    };
    struct FboKey {
        std::uint64_t colours[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT];
        std::uint64_t depth;
        bool operator==(const FboKey&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const PipelineKey& k) const { return k.vs * 0x9E3779B97F4A7C15ull ^ k.ps * 31 ^ k.gs; }
        std::size_t operator()(const FboKey& k) const {
            std::size_t h = k.depth;
            for (auto c : k.colours) h = h * 0x9E3779B97F4A7C15ull ^ c;
            return h;
        }
    };
    std::unordered_map<PipelineKey, GLuint, KeyHash> pipelines_;
    std::unordered_map<FboKey, GLuint, KeyHash> fbos_;
};

std::unique_ptr<Executor> make_executor(IGlContext& context);

}  // namespace velmar::gpu
