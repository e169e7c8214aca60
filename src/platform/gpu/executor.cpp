/*
 * Replays recorded Direct3D 11 style command streams as OpenGL calls. run() feeds each command of
 * a stream to execute(), where binding commands store their objects in state_ and set bits in
 * dirty_, without touching GL yet. draw() calls flush_state(), which turns the marked groups into
 * GL state through the apply_ methods and then clears the bits. The bound_ members and the
 * framebuffer and pipeline maps remember what GL already has, so repeated bindings cost little.
 * Objects in state_ are reference counted by hand through hold(), release_all() and hold_all(). As
 * with any GL code, the context must be current on the calling thread.
 */
#include "platform/gpu/executor.hpp"

#include "platform/gpu/gl_enums.hpp"
#include "platform/gpu/gl_thread.hpp"
#include "platform/gpu/shader_translator.hpp"

#include <algorithm>
#include <cstring>

namespace velmar::gpu {
namespace {

// Puts a counted COM-style pointer into a slot. The new object gains its reference before the old
// one loses its own, so an old object that keeps the new one alive can't take it down in between.
// Either side may be null, and storing the same pointer again leaves the counts alone.
template <class T>
void hold(T*& slot, T* value) {
    if (slot == value) return;
    if (value) value->AddRef();
    if (slot) slot->Release();
    slot = value;
}

// Used by apply_raster() when no rasterizer object is bound: solid fill, back faces culled,
// clockwise front faces, depth clipping on, scissor test off.
constexpr D3D11_RASTERIZER_DESC default_raster = {D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0.f, 0.f, TRUE,
                                                  FALSE, FALSE, FALSE};
constexpr D3D11_DEPTH_STENCIL_DESC default_depth = {
    TRUE, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS, FALSE, 0xff, 0xff,
    {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS},
    {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS}};
// Stands in for all eight targets when no blend object is bound: blending off, all four channels
// written.
constexpr D3D11_RENDER_TARGET_BLEND_DESC default_target_blend = {
    FALSE, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO,
    D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};

}  // namespace

// Needs a current context, since it reads the version from GL. The version is folded into one
// number, so 4.5 gives 45 and passes, while 4.4 gives 44 and yields null. The executor relies on
// 4.5 core functions such as glClipControl and the glCreate and glNamed families.
std::unique_ptr<Executor> make_executor(IGlContext& context) {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < 45) return nullptr;
    return std::make_unique<Executor>(context);
}

Executor::Executor(IGlContext& context) : context_(context) {
    // Gives GL Direct3D's clip space: depth runs from 0 to 1 instead of -1 to 1, and the top of
    // clip space lands at window y 0. apply_viewports() and apply_scissors() depend on this when
    // they pass top-left coordinates through unflipped.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // Flat-shaded attributes come from the first vertex of a primitive, as in Direct3D; GL's own
    // default is the last one.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glEnable(GL_FRAMEBUFFER_SRGB);
    // Rows are taken as tightly packed. With GL's default alignment of 4, a row of 3 one-byte
    // texels would be read as 4 bytes and shift all rows after it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    const std::uint8_t zero[4 * 6] = {};
    // The order matters: apply_textures() indexes null_textures_ with a sampler pair's dimension,
    // so 0 must stay 2D, 1 cube and 2 array.
    const GLenum targets[3] = {GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_2D_ARRAY};
    for (int i = 0; i < 3; ++i) {
        glCreateTextures(targets[i], 1, &null_textures_[i]);
        if (i == 0) {
            glTextureStorage2D(null_textures_[i], 1, GL_RGBA8, 1, 1);
            glTextureSubImage2D(null_textures_[i], 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, zero);
        } else {
            // For a cube map the 2D storage call allocates all six faces at once.
            if (i == 1)
                glTextureStorage2D(null_textures_[i], 1, GL_RGBA8, 1, 1);
            else
                glTextureStorage3D(null_textures_[i], 1, GL_RGBA8, 1, 1, 1);
            // The direct state access upload addresses cube faces as layers, so one call with
            // depth 6 fills them all. That is why `zero` holds 4 * 6 bytes: one RGBA8 texel per
            // face.
            glTextureSubImage3D(null_textures_[i], 0, 0, 0, 0, 1, 1, i == 1 ? 6 : 1, GL_RGBA, GL_UNSIGNED_BYTE, zero);
        }
    }
    // Direct3D's default sampler state, for slots nothing is bound to.
    glCreateSamplers(1, &default_sampler_);
    glSamplerParameteri(default_sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(default_sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLenum w : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glSamplerParameteri(default_sampler_, w, GL_CLAMP_TO_EDGE);
    const float white[4] = {1, 1, 1, 1};
    glSamplerParameterfv(default_sampler_, GL_TEXTURE_BORDER_COLOR, white);
    glSamplerParameterf(default_sampler_, GL_TEXTURE_MIN_LOD, -D3D11_FLOAT32_MAX);
    glSamplerParameterf(default_sampler_, GL_TEXTURE_MAX_LOD, D3D11_FLOAT32_MAX);

    // A core profile refuses to draw without a vertex array object, so this one is bound when no
    // input layout is set.
    glCreateVertexArrays(1, &empty_vao_);
    glCreateFramebuffers(1, &present_fbo_);
    glCreateBuffers(1, &copy_pbo_);
    glFrontFace(GL_CW);
    // Entry points resolve whether or not the driver has them: ask for the extension.
    GLint extensions = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    for (GLint i = 0; i < extensions; ++i) {
        const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name && (std::strcmp(name, "GL_ARB_polygon_offset_clamp") == 0 ||
                     std::strcmp(name, "GL_EXT_polygon_offset_clamp") == 0)) {
            // Character 3 tells the two names apart: "GL_ARB_..." has 'A' there and "GL_EXT_..."
            // has 'E'. The EXT entry point carries a suffix of its own.
            const bool arb = name[3] == 'A';
            polygon_offset_clamp_ = reinterpret_cast<PFNGLPOLYGONOFFSETCLAMPPROC>(
                context.proc_address(arb ? "glPolygonOffsetClamp" : "glPolygonOffsetClampEXT"));
            // The search ends only once a pointer was obtained; if the lookup gave null, the other
            // extension name still gets its chance. If the member stays null, apply_raster() uses
            // plain glPolygonOffset.
            if (polygon_offset_clamp_) break;
        }
    }
    // Also marks every group dirty, so the first draw sends the complete state to GL and doesn't
    // assume what the context held before.
    clear_state();
}

// Drops the references held by state_ first, then deletes the GL objects created here and those
// cached in the two maps. The context has to be current for the deletes to reach the right
// objects.
Executor::~Executor() {
    release_all(state_);
    for (auto& [k, p] : pipelines_) glDeleteProgramPipelines(1, &p);
    for (auto& [k, f] : fbos_) glDeleteFramebuffers(1, &f);
    glDeleteTextures(3, null_textures_);
    glDeleteSamplers(1, &default_sampler_);
    glDeleteVertexArrays(1, &empty_vao_);
    glDeleteFramebuffers(1, &present_fbo_);
    glDeleteBuffers(1, &copy_pbo_);
}

// glGetString returns null on failure, and a std::string must not be built from null, hence the
// fallback text.
std::string Executor::renderer() const {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r ? r : "OpenGL";
}

void Executor::run(const Stream& stream) {
    stream.for_each([this](std::uint32_t op, const void* payload) { execute(op, payload); });
}

// The op alone decides which type the payload is cast to, so recorder and executor must agree on
// the struct for each op. Runs recursively for nested lists through execute_list() and
// inherit_state().
void Executor::execute(std::uint32_t op, const void* p) {
    switch (op) {
    case op_data: break;
    case op_set_cbs:
    case op_set_srvs:
    case op_set_samplers: set_slots(*static_cast<const CmdSlots*>(p)); break;
    case op_set_shader: {
        const auto& c = *static_cast<const CmdShader*>(p);
        StageState& st = state_.stages[c.stage];
        // The reference is kept on `object`, while `shader` is a plain pointer beside it. Both
        // must change together, or `shader` could outlive what keeps it alive.
        if (st.shader != c.shader) {
            hold(st.object, c.object);
            st.shader = c.shader;
            // The texture and sampler pairs come from the shader, so a new shader can need other
            // units filled even though no view or sampler was rebound. Constant buffers need no
            // bit here because flush_state() also rebinds them on d_pipeline.
            dirty_ |= d_pipeline | d_textures;
        }
        break;
    }
    case op_set_layout:
        hold(state_.layout, static_cast<const CmdLayout*>(p)->layout);
        dirty_ |= d_vertex;
        break;
    case op_set_vbs: {
        const auto& c = *static_cast<const CmdVertexBuffers*>(p);
        // Entries that would land past the last slot are dropped. With 32 slots, start 30 and
        // count 4, only slots 30 and 31 are written.
        for (UINT i = 0; i < c.count && c.start + i < state_.vbs.size(); ++i) {
            Vb& vb = state_.vbs[c.start + i];
            hold(vb.buffer, c.entries[i].buffer);
            vb.stride = c.entries[i].stride;
            vb.offset = c.entries[i].offset;
        }
        dirty_ |= d_vertex;
        break;
    }
    case op_set_ib: {
        const auto& c = *static_cast<const CmdIndexBuffer*>(p);
        hold(state_.ib, c.buffer);
        state_.ib_format = c.format;
        state_.ib_offset = c.offset;
        dirty_ |= d_vertex;
        break;
    }
    // Sets no dirty bit because draw() reads the topology each time and passes it as the draw
    // mode.
    case op_set_topology: state_.topology = static_cast<const CmdTopology*>(p)->topology; break;
    case op_set_targets: {
        const auto& c = *static_cast<const CmdTargets*>(p);
        // Walks every slot, not just the first `count`, so targets left over from an earlier,
        // longer set are unbound. With count 1, slots 1 and up become null.
        for (UINT i = 0; i < state_.rtvs.size(); ++i) hold(state_.rtvs[i], i < c.count ? c.colours[i] : nullptr);
        hold(state_.dsv, c.depth);
        dirty_ |= d_targets;
        break;
    }
    case op_set_blend: {
        const auto& c = *static_cast<const CmdBlend*>(p);
        hold(state_.blend, c.state);
        std::memcpy(state_.blend_factor, c.factor, sizeof c.factor);
        state_.sample_mask = c.sample_mask;
        dirty_ |= d_blend;
        break;
    }
    case op_set_depth: {
        const auto& c = *static_cast<const CmdDepth*>(p);
        hold(state_.depth, c.state);
        state_.stencil_ref = c.stencil_ref;
        dirty_ |= d_depth;
        break;
    }
    case op_set_raster:
        hold(state_.raster, static_cast<const CmdRaster*>(p)->state);
        dirty_ |= d_raster;
        break;
    case op_set_viewports: {
        const auto& c = *static_cast<const CmdViewports*>(p);
        state_.viewport_count = c.count;
        std::copy_n(c.viewports, c.count, state_.viewports);
        dirty_ |= d_viewports;
        break;
    }
    case op_set_scissors: {
        const auto& c = *static_cast<const CmdScissors*>(p);
        state_.scissor_count = c.count;
        std::copy_n(c.rects, c.count, state_.scissors);
        dirty_ |= d_scissors;
        break;
    }
    // Draws and the two clears are skipped while drawing_dropped() holds. Updates, copies and
    // state changes still run, so resource contents and bindings stay current for later draws.
    case op_draw:
        if (!drawing_dropped()) draw(*static_cast<const CmdDraw*>(p));
        break;
    case op_update: update(*static_cast<const CmdUpdate*>(p)); break;
    case op_copy: copy(*static_cast<const CmdCopy*>(p)); break;
    case op_copy_region: {
        const auto& c = *static_cast<const CmdCopyRegion*>(p);
        if (c.dst->dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D) {
            copy_subresource(static_cast<TextureImpl&>(*c.dst), c.dst_subresource, c.x, c.y, c.z,
                             static_cast<TextureImpl&>(*c.src), c.src_subresource, c.has_box ? &c.box : nullptr);
        } else {
            auto& dst = static_cast<BufferImpl&>(*c.dst);
            auto& src = static_cast<BufferImpl&>(*c.src);
            // For buffers the box is measured in bytes along x: left 16 and right 48 copy 32 bytes
            // from offset 16. Without a box the whole source is copied.
            const UINT from = c.has_box ? c.box.left : 0;
            const UINT bytes = c.has_box ? c.box.right - c.box.left : src.desc.ByteWidth;
            // A buffer with `cpu` set has its contents in that memory, the others in their GL
            // buffer. The four branches cover each pairing, and the two mixed ones upload to or
            // read back from GL.
            if (src.cpu && dst.cpu)
                std::memcpy(dst.cpu.get() + c.x, src.cpu.get() + from, bytes);
            else if (src.cpu)
                glNamedBufferSubData(dst.name, c.x, bytes, src.cpu.get() + from);
            else if (dst.cpu)
                glGetNamedBufferSubData(src.name, from, bytes, dst.cpu.get() + c.x);
            else
                glCopyNamedBufferSubData(src.name, dst.name, from, c.x, bytes);
        }
        break;
    }
    case op_clear_rtv:
        if (!drawing_dropped()) clear_rtv(*static_cast<const CmdClearRtv*>(p));
        break;
    case op_clear_dsv:
        if (!drawing_dropped()) clear_dsv(*static_cast<const CmdClearDsv*>(p));
        break;
    case op_execute: execute_list(*static_cast<const CmdExecute*>(p)); break;
    case op_inherit: inherit_state(*static_cast<const CmdInherit*>(p)->list); break;
    case op_clear_state: clear_state(); break;
    case op_task: {
        const auto* t = static_cast<const CmdTask*>(p);
        t->run(*this, GlThread::task_payload(t));
        break;
    }
    default: break;
    }
}

// The command must sit inside a stream, with its CmdHeader directly before it and `count` object
// pointers directly after it. A copy of the bare CmdSlots would lose both.
void Executor::set_slots(const CmdSlots& c) {
    StageState& st = state_.stages[c.stage];
    auto* objects = reinterpret_cast<void* const*>(&c + 1);
    // The op is recovered from the slot array the command was recorded for.
    const auto* header = reinterpret_cast<const CmdHeader*>(&c) - 1;
    switch (header->op) {
    case op_set_cbs:
        // The stored void pointers are cast straight to the implementation type, so the recorder
        // must have stored exactly that pointer type, not a pointer to one of its interfaces. Null
        // entries unbind a slot, and entries past the last slot are ignored.
        for (UINT i = 0; i < c.count && c.start + i < st.cbs.size(); ++i)
            hold(st.cbs[c.start + i], static_cast<BufferImpl*>(objects[i]));
        dirty_ |= d_cbs;
        break;
    case op_set_srvs:
        for (UINT i = 0; i < c.count && c.start + i < st.srvs.size(); ++i)
            hold(st.srvs[c.start + i], static_cast<SrvImpl*>(objects[i]));
        dirty_ |= d_textures;
        break;
    // Reached for op_set_samplers, the remaining one of the three ops that execute() sends here.
    default:
        for (UINT i = 0; i < c.count && c.start + i < st.samplers.size(); ++i)
            hold(st.samplers[c.start + i], static_cast<SamplerImpl*>(objects[i]));
        dirty_ |= d_textures;
        break;
    }
}

// Gives back each reference the state owns and leaves the pointers null, so a second call does
// nothing. A new counted field must be added both here and in hold_all(), or the counts drift
// apart.
void Executor::release_all(State& s) {
    for (StageState& st : s.stages) {
        hold(st.object, static_cast<IUnknown*>(nullptr));
        st.shader = nullptr;
        for (auto& b : st.cbs) hold(b, static_cast<BufferImpl*>(nullptr));
        for (auto& v : st.srvs) hold(v, static_cast<SrvImpl*>(nullptr));
        for (auto& v : st.samplers) hold(v, static_cast<SamplerImpl*>(nullptr));
    }
    hold(s.layout, static_cast<LayoutImpl*>(nullptr));
    for (auto& vb : s.vbs) hold(vb.buffer, static_cast<BufferImpl*>(nullptr));
    hold(s.ib, static_cast<BufferImpl*>(nullptr));
    for (auto& r : s.rtvs) hold(r, static_cast<RtvImpl*>(nullptr));
    hold(s.dsv, static_cast<DsvImpl*>(nullptr));
    hold(s.blend, static_cast<BlendImpl*>(nullptr));
    hold(s.depth, static_cast<DepthStateImpl*>(nullptr));
    hold(s.raster, static_cast<RasterizerImpl*>(nullptr));
}

void Executor::hold_all(State& s) {
    // `s` is a copy of another state: add the references the copy now holds.
    auto add = [](auto* o) {
        if (o) o->AddRef();
    };
    for (StageState& st : s.stages) {
        add(st.object);
        for (auto* b : st.cbs) add(b);
        for (auto* v : st.srvs) add(v);
        for (auto* v : st.samplers) add(v);
    }
    add(s.layout);
    for (auto& vb : s.vbs) add(vb.buffer);
    add(s.ib);
    for (auto* r : s.rtvs) add(r);
    add(s.dsv);
    add(s.blend);
    add(s.depth);
    add(s.raster);
}

// The release has to come before the assignment: State holds plain pointers, so overwriting them
// would leak their references.
void Executor::clear_state() {
    release_all(state_);
    state_ = State{};
    dirty_ = ~0u;
}

// Runs a recorded list in isolation. `saved` is a local, so lists that execute further lists each
// restore their own caller's state.
void Executor::execute_list(const CmdExecute& c) {
    State saved;
    if (c.restore) {
        // This copies bare pointers. Without hold_all() the clear_state() below would drop the
        // only references the state had, and `saved` could be left with dangling pointers.
        saved = state_;
        hold_all(saved);
    }
    // A command list starts from the default state, and without restoring leaves it behind.
    clear_state();
    run(c.list->stream);
    // Releases whatever the list left bound, so the plain assignment below overwrites only nulls.
    clear_state();
    if (c.restore) {
        state_ = saved;  // takes over the references of `saved`
        saved = State{};
        // GL still has the list's settings, so every group must be sent again for the restored
        // state.
        dirty_ = ~0u;
    }
}

// Replays just the binding commands of a list, without its draws, copies or updates, to arrive at
// the bindings it recorded.
void Executor::inherit_state(const CommandListImpl& list) {
    list.stream.for_each([this](std::uint32_t op, const void* payload) {
        // The range test relies on the enum order: every op from op_set_cbs to op_set_scissors
        // must be a state command, and a new state op has to be placed between them to be
        // inherited.
        if ((op >= op_set_cbs && op <= op_set_scissors) || op == op_clear_state || op == op_inherit)
            execute(op, payload);
    });
}

void Executor::draw(const CmdDraw& c) {
    flush_state();
    // The flag is fresh because flush_state() has just run apply_targets() if the targets changed.
    // Nothing is drawn without a target or a vertex shader.
    if (!fbo_has_targets_ || !state_.stages[stage_vs].shader) return;
    const GLenum mode = gl_topology(state_.topology);
    if (c.indexed) {
        if (!state_.ib) return;
        const bool wide = state_.ib_format != DXGI_FORMAT_R16_UINT;
        const std::uint64_t index_bytes = wide ? 4 : 2;
        // Computed in 64 bits so that a large start can't wrap. With 16-bit indices, ib_offset 64
        // and start 10, the first index lies at byte 64 + 10 * 2 = 84.
        const std::uint64_t offset = std::uint64_t{state_.ib_offset} + std::uint64_t{c.start} * index_bytes;
        // Direct3D reads nothing past an index buffer; GL would read whatever memory follows it.
        const std::uint64_t size = state_.ib->desc.ByteWidth;
        if (offset >= size) return;
        // Clamps to the whole indices left. A 100-byte buffer read from byte 84 has 16 bytes, so
        // at most 8 of the 16-bit indices. The check above keeps the subtraction from wrapping,
        // and a leftover smaller than one index gives 0.
        const auto count = static_cast<GLsizei>(std::min<std::uint64_t>(c.count, (size - offset) / index_bytes));
        if (count == 0) return;
        const GLenum type = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        if (c.instances == 1 && c.start_instance == 0)
            glDrawElementsBaseVertex(mode, count, type, reinterpret_cast<const void*>(offset), c.base_vertex);
        else
            glDrawElementsInstancedBaseVertexBaseInstance(mode, count, type,
                                                          reinterpret_cast<const void*>(offset),
                                                          static_cast<GLsizei>(c.instances), c.base_vertex,
                                                          c.start_instance);
    } else if (c.instances == 1 && c.start_instance == 0) {
        glDrawArrays(mode, static_cast<GLint>(c.start), static_cast<GLsizei>(c.count));
    } else {
        glDrawArraysInstancedBaseInstance(mode, static_cast<GLint>(c.start), static_cast<GLsizei>(c.count),
                                          static_cast<GLsizei>(c.instances), c.start_instance);
    }
}

// Each group is sent only if marked. The bits are cleared at the end, so a change made between two
// draws is sent once, however many commands made it.
void Executor::flush_state() {
    if (!dirty_) return;
    if (dirty_ & d_targets) apply_targets();
    if (dirty_ & d_pipeline) apply_pipeline();
    if (dirty_ & d_vertex) apply_vertex_input();
    if (dirty_ & (d_cbs | d_pipeline)) apply_constant_buffers();
    if (dirty_ & d_textures) apply_textures();
    if (dirty_ & d_raster) apply_raster();
    if (dirty_ & d_blend) apply_blend();
    if (dirty_ & d_depth) apply_depth();
    if (dirty_ & d_viewports) apply_viewports();
    if (dirty_ & d_scissors) apply_scissors();
    dirty_ = 0;
}

// Finds or builds the framebuffer for the current set of views. Views are identified by uid and
// empty slots stay 0 in the key, so the same views in other slots make a different framebuffer.
void Executor::apply_targets() {
    FboKey key{};
    bool any = false;
    for (UINT i = 0; i < state_.rtvs.size(); ++i)
        if (state_.rtvs[i]) {
            key.colours[i] = state_.rtvs[i]->uid();
            any = true;
        }
    if (state_.dsv) {
        key.depth = state_.dsv->uid();
        any = true;
    }
    fbo_has_targets_ = any;
    if (!any) return;
    // One lookup serves both cases: a new key gets a placeholder 0, which is replaced once the
    // framebuffer is built.
    auto [it, fresh] = fbos_.try_emplace(key, 0);
    if (fresh) {
        GLuint fbo = 0;
        glCreateFramebuffers(1, &fbo);
        GLenum draw_buffers[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT];
        for (UINT i = 0; i < state_.rtvs.size(); ++i) {
            draw_buffers[i] = GL_NONE;
            if (RtvImpl* v = state_.rtvs[i]) {
                // For a texture array only the view's single layer is attached. Attaching the
                // whole level would make the framebuffer layered.
                if (v->texture->desc.ArraySize > 1)
                    glNamedFramebufferTextureLayer(fbo, GL_COLOR_ATTACHMENT0 + i, v->texture->gl(), v->level, v->layer);
                else
                    glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0 + i, v->texture->gl(), v->level);
                draw_buffers[i] = GL_COLOR_ATTACHMENT0 + i;
            }
        }
        // Maps shader output i to attachment i and leaves gaps as GL_NONE. With only slot 2 bound,
        // outputs 0 and 1 go nowhere and output 2 still reaches its target.
        glNamedFramebufferDrawBuffers(fbo, D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT, draw_buffers);
        if (DsvImpl* d = state_.dsv) {
            const GLenum at = d->texture->storage->stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
            if (d->texture->desc.ArraySize > 1)
                glNamedFramebufferTextureLayer(fbo, at, d->texture->gl(), d->level, d->layer);
            else
                glNamedFramebufferTexture(fbo, at, d->texture->gl(), d->level);
        }
        it->second = fbo;
    }
    // Code that binds another draw framebuffer must keep bound_fbo_ in step, or a needed bind is
    // skipped here.
    if (bound_fbo_ != it->second) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, it->second);
        bound_fbo_ = it->second;
    }
}

// Combines separately linked programs into a pipeline object, cached by the shaders' uids with 0
// for an absent stage.
void Executor::apply_pipeline() {
    ShaderImpl* vs = state_.stages[stage_vs].shader;
    ShaderImpl* ps = state_.stages[stage_ps].shader;
    ShaderImpl* gs = state_.stages[stage_gs].shader;
    if (!vs || !vs->linked) return;
    const PipelineKey key{vs->uid, ps ? ps->uid : 0, gs ? gs->uid : 0};
    auto [it, fresh] = pipelines_.try_emplace(key, 0);
    if (fresh) {
        GLuint pipeline = 0;
        glCreateProgramPipelines(1, &pipeline);
        glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vs->program);
        if (ps && ps->linked) glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, ps->program);
        if (gs && gs->linked) glUseProgramStages(pipeline, GL_GEOMETRY_SHADER_BIT, gs->program);
        it->second = pipeline;
    }
    if (bound_pipeline_ != it->second) {
        // A program made current with glUseProgram takes precedence over a bound pipeline, so it
        // must be cleared for the pipeline to take effect.
        glUseProgram(0);
        glBindProgramPipeline(it->second);
        bound_pipeline_ = it->second;
    }
}

void Executor::apply_vertex_input() {
    // Each layout has its own vertex array object. Vertex and index buffer bindings are stored
    // inside it, which is why a change of layout sends the buffers again too.
    const GLuint vao = state_.layout ? state_.layout->vao : empty_vao_;
    if (bound_vao_ != vao) {
        glBindVertexArray(vao);
        bound_vao_ = vao;
    }
    if (vao == empty_vao_) return;
    GLuint names[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT];
    GLintptr offsets[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT];
    GLsizei strides[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT];
    UINT count = 0;
    for (UINT i = 0; i < state_.vbs.size(); ++i) {
        const Vb& vb = state_.vbs[i];
        names[i] = vb.buffer ? vb.buffer->name : 0;
        offsets[i] = vb.offset;
        strides[i] = static_cast<GLsizei>(vb.stride);
        // Ends as the highest bound slot plus one. With slots 0 and 3 bound it is 4, and the empty
        // slots 1 and 2 are passed as name 0.
        if (vb.buffer) count = i + 1;
    }
    if (count) glVertexArrayVertexBuffers(vao, 0, static_cast<GLsizei>(count), names, offsets, strides);
    glVertexArrayElementBuffer(vao, state_.ib ? state_.ib->name : 0);
}

void Executor::apply_constant_buffers() {
    for (UINT s = 0; s < stage_count; ++s) {
        const StageState& st = state_.stages[s];
        for (UINT i = 0; i < st.cbs.size(); ++i) {
            const GLuint name = st.cbs[i] ? st.cbs[i]->name : 0;
            // GL has one set of uniform buffer bindings for all stages, so cb_base shifts each
            // stage's slots into its own range.
            const UINT binding = cb_base[s] + i;
            if (bound_ubos_[binding] != name) {
                glBindBufferBase(GL_UNIFORM_BUFFER, binding, name);
                bound_ubos_[binding] = name;
            }
        }
    }
}

void Executor::apply_textures() {
    for (UINT s = 0; s < stage_count; ++s) {
        const StageState& st = state_.stages[s];
        if (!st.shader) continue;
        // Direct3D binds textures and samplers separately, while a GL unit joins the two. Each
        // pair the shader uses therefore has its own unit, and one texture may appear on several
        // units with different samplers.
        for (const SamplerPair& pair : st.shader->pairs) {
            const SrvImpl* srv = pair.texture < st.srvs.size() ? st.srvs[pair.texture] : nullptr;
            const GLuint texture = srv ? srv->gl_texture() : null_textures_[pair.dimension];
            // Sampler 0 means no sampler object, so GL falls back to the texture's own parameters.
            // A pair that does name a sampler slot gets default_sampler_ if that slot is empty.
            GLuint sampler = 0;
            if (pair.sampler != SamplerPair::no_sampler) {
                const SamplerImpl* smp = pair.sampler < st.samplers.size() ? st.samplers[pair.sampler] : nullptr;
                sampler = smp ? smp->name : default_sampler_;
            }
            // Must come before the lookups below, which index by unit.
            if (pair.unit >= bound_textures_.size()) continue;
            if (bound_textures_[pair.unit] != texture) {
                glBindTextureUnit(pair.unit, texture);
                bound_textures_[pair.unit] = texture;
            }
            if (bound_samplers_[pair.unit] != sampler) {
                glBindSampler(pair.unit, sampler);
                bound_samplers_[pair.unit] = sampler;
            }
        }
    }
}

void Executor::apply_raster() {
    const D3D11_RASTERIZER_DESC& r = state_.raster ? state_.raster->desc : default_raster;
    if (r.CullMode == D3D11_CULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(r.CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK);
    }
    glFrontFace(r.FrontCounterClockwise ? GL_CCW : GL_CW);
    glPolygonMode(GL_FRONT_AND_BACK, r.FillMode == D3D11_FILL_WIREFRAME ? GL_LINE : GL_FILL);
    if (r.DepthBias != 0 || r.SlopeScaledDepthBias != 0.f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // GL takes the slope factor first and the constant bias second. Without the extension,
        // DepthBiasClamp has no effect.
        if (polygon_offset_clamp_)
            polygon_offset_clamp_(r.SlopeScaledDepthBias, static_cast<float>(r.DepthBias), r.DepthBiasClamp);
        else
            glPolygonOffset(r.SlopeScaledDepthBias, static_cast<float>(r.DepthBias));
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    // The sense is inverted: GL clips at the near and far planes unless depth clamping is enabled.
    if (r.DepthClipEnable)
        glDisable(GL_DEPTH_CLAMP);
    else
        glEnable(GL_DEPTH_CLAMP);
    if (r.ScissorEnable)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
}

void Executor::apply_blend() {
    const D3D11_BLEND_DESC* b = state_.blend ? &state_.blend->desc : nullptr;
    for (GLuint i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i) {
        // Without IndependentBlendEnable, entry 0 governs every target, so target 3 reads
        // RenderTarget[0] and not RenderTarget[3].
        const D3D11_RENDER_TARGET_BLEND_DESC& t =
            b ? b->RenderTarget[b->IndependentBlendEnable ? i : 0] : default_target_blend;
        if (t.BlendEnable) {
            glEnablei(GL_BLEND, i);
            glBlendFuncSeparatei(i, gl_blend(t.SrcBlend), gl_blend(t.DestBlend), gl_blend(t.SrcBlendAlpha),
                                 gl_blend(t.DestBlendAlpha));
            glBlendEquationSeparatei(i, gl_blend_op(t.BlendOp), gl_blend_op(t.BlendOpAlpha));
        } else {
            glDisablei(GL_BLEND, i);
        }
        const UINT8 m = t.RenderTargetWriteMask;
        // The bits are red 1, green 2, blue 4 and alpha 8: a mask of 7 writes colour and leaves
        // alpha alone. GL applies this mask to framebuffer clears as well as draws.
        glColorMaski(i, (m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);
    }
    if (b && b->AlphaToCoverageEnable)
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glBlendColor(state_.blend_factor[0], state_.blend_factor[1], state_.blend_factor[2], state_.blend_factor[3]);
    // All bits set excludes no sample, so the test can be switched off.
    if (state_.sample_mask != 0xffffffffu) {
        glEnable(GL_SAMPLE_MASK);
        glSampleMaski(0, state_.sample_mask);
    } else {
        glDisable(GL_SAMPLE_MASK);
    }
}

void Executor::apply_depth() {
    const D3D11_DEPTH_STENCIL_DESC& d = state_.depth ? state_.depth->desc : default_depth;
    if (d.DepthEnable) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(gl_compare(d.DepthFunc));
        // Where only equal depth passes, a write stores the value already there: leaving it out
        // keeps the picture and spares the rasterizer the depth stores.
        const bool writes = d.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL && d.DepthFunc != D3D11_COMPARISON_EQUAL;
        glDepthMask(writes ? GL_TRUE : GL_FALSE);
    } else {
        // GL writes no depth while the test is disabled, so the depth mask needs no change here.
        glDisable(GL_DEPTH_TEST);
    }
    if (d.StencilEnable) {
        glEnable(GL_STENCIL_TEST);
        // Only the low 8 bits count, matching 8-bit stencil values: 0x1ff becomes 0xff.
        const auto ref = static_cast<GLint>(state_.stencil_ref & 0xff);
        glStencilFuncSeparate(GL_FRONT, gl_compare(d.FrontFace.StencilFunc), ref, d.StencilReadMask);
        glStencilFuncSeparate(GL_BACK, gl_compare(d.BackFace.StencilFunc), ref, d.StencilReadMask);
        glStencilOpSeparate(GL_FRONT, gl_stencil_op(d.FrontFace.StencilFailOp),
                            gl_stencil_op(d.FrontFace.StencilDepthFailOp), gl_stencil_op(d.FrontFace.StencilPassOp));
        glStencilOpSeparate(GL_BACK, gl_stencil_op(d.BackFace.StencilFailOp),
                            gl_stencil_op(d.BackFace.StencilDepthFailOp), gl_stencil_op(d.BackFace.StencilPassOp));
        glStencilMask(d.StencilWriteMask);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
}

void Executor::apply_viewports() {
    if (state_.viewport_count == 0) {
        // With no viewport set, a zero-sized one at index 0 keeps anything from being rasterized,
        // instead of leaving an earlier viewport in force.
        glViewportIndexedf(0, 0, 0, 0, 0);
        return;
    }
    for (UINT i = 0; i < state_.viewport_count; ++i) {
        const D3D11_VIEWPORT& v = state_.viewports[i];
        glViewportIndexedf(i, v.TopLeftX, v.TopLeftY, v.Width, v.Height);
        glDepthRangeIndexed(i, v.MinDepth, v.MaxDepth);
    }
}

void Executor::apply_scissors() {
    // Direct3D's scissor rectangles start empty.
    const UINT n = std::max<UINT>(state_.scissor_count, 1);
    for (UINT i = 0; i < n; ++i) {
        D3D11_RECT r = i < state_.scissor_count ? state_.scissors[i] : D3D11_RECT{0, 0, 0, 0};
        // GL rejects negative sizes with an error and would keep the old rectangle. An inverted
        // one, such as left 50 and right 20, becomes width 0 and lets nothing through.
        glScissorIndexed(i, r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
    }
}

}  // namespace velmar::gpu
