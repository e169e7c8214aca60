// Creating and deleting the GL side of the layer's objects.
#include "platform/gpu/executor.hpp"

#include "platform/gpu/gl_enums.hpp"

#include <algorithm>
#include <iterator>

namespace velmar::gpu {

// The storage is immutable: its size is fixed here, and GL_DYNAMIC_STORAGE_BIT is what lets
// update() later write into it with glNamedBufferSubData. A null `initial` leaves the contents
// undefined until such a write.
void Executor::create_buffer(BufferImpl& b, const void* initial) {
    glCreateBuffers(1, &b.name);
    glNamedBufferStorage(b.name, b.desc.ByteWidth, initial, GL_DYNAMIC_STORAGE_BIT);
}

namespace {

// Allocates immutable storage for the target that create_texture() chose, so `target` and
// `storage` must be set before. glTextureView accepts only immutable textures, which is why
// create_srv() depends on these calls. MipLevels has to be the real level count by now, since GL
// rejects zero levels. For a cube map the 2D call allocates all six faces.
void make_storage(TextureImpl& t) {
    const D3D11_TEXTURE2D_DESC& d = t.desc;
    glCreateTextures(t.target, 1, &t.name);
    if (t.target == GL_TEXTURE_2D_MULTISAMPLE)
        glTextureStorage2DMultisample(t.name, d.SampleDesc.Count, t.storage->internal, d.Width, d.Height, GL_TRUE);
    else if (t.target == GL_TEXTURE_2D_ARRAY)
        glTextureStorage3D(t.name, d.MipLevels, t.storage->internal, d.Width, d.Height, d.ArraySize);
    else
        glTextureStorage2D(t.name, d.MipLevels, t.storage->internal, d.Width, d.Height);
    if (t.storage->depth && t.target != GL_TEXTURE_2D_MULTISAMPLE)
        glTextureParameteri(t.name, GL_DEPTH_STENCIL_TEXTURE_MODE, GL_DEPTH_COMPONENT);
}

}  // namespace

// Allocates on first use, so code that needs the GL texture should ask here rather than read
// `name`, which is still 0 for a target whose storage was put off. It may make GL calls and so
// belongs on the GL thread.
GLuint TextureImpl::gl() {
    if (!name) make_storage(*this);
    return name;
}

void Executor::create_texture(TextureImpl& t, const D3D11_SUBRESOURCE_DATA* initial) {
    const D3D11_TEXTURE2D_DESC& d = t.desc;
    const bool ms = d.SampleDesc.Count > 1;
    t.target = ms ? GL_TEXTURE_2D_MULTISAMPLE : t.cube ? GL_TEXTURE_CUBE_MAP : d.ArraySize > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
    // llvmpipe zero-fills new storage at once: a target without data gets it when first drawn to,
    // cleared, copied or sampled, which reads the same zeros then.
    if (!initial && (d.BindFlags & (D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL))) return;
    make_storage(t);
    if (!initial) return;
    // `initial` must hold one entry per subresource, ordered mip by mip within each layer: with 3
    // levels and 2 layers, entry 4 is level 1 of layer 1.
    for (UINT s = 0; s < t.subresources(); ++s) {
        CmdUpdate u{};
        u.resource = &t;
        u.subresource = s;
        u.data = initial[s].pSysMem;
        u.row_pitch = initial[s].SysMemPitch;
        update(u);
    }
}

// A whole view has no GL texture of its own and asks its texture each time, so it also works while
// that texture's storage is still put off.
GLuint SrvImpl::gl_texture() const { return whole ? texture->gl() : view; }

// Works out which levels and layers the view covers, then either reuses the texture itself or
// makes a GL view of that part. A GL view is made in the storage format of the texture, not in the
// format named by the view description.
void Executor::create_srv(SrvImpl& v) {
    TextureImpl& t = *v.texture;
    const D3D11_SHADER_RESOURCE_VIEW_DESC& d = v.desc;
    UINT first_level = 0, levels = t.desc.MipLevels, first_layer = 0, layers = t.desc.ArraySize;
    GLenum target = GL_TEXTURE_2D;
    switch (d.ViewDimension) {
    case D3D11_SRV_DIMENSION_TEXTURECUBE:
        first_level = d.TextureCube.MostDetailedMip;
        levels = d.TextureCube.MipLevels;
        layers = 6;
        target = GL_TEXTURE_CUBE_MAP;
        break;
    case D3D11_SRV_DIMENSION_TEXTURE2DARRAY:
        first_level = d.Texture2DArray.MostDetailedMip;
        levels = d.Texture2DArray.MipLevels;
        first_layer = d.Texture2DArray.FirstArraySlice;
        layers = d.Texture2DArray.ArraySize;
        target = GL_TEXTURE_2D_ARRAY;
        break;
    default:
        first_level = d.Texture2D.MostDetailedMip;
        levels = d.Texture2D.MipLevels;
        layers = 1;
        target = t.desc.SampleDesc.Count > 1 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
        break;
    }
    // A count of 0xffffffff means every level from the first one on: with 5 levels and a first
    // level of 2, it becomes 3. It is tested by itself because 2 + 0xffffffff wraps to 1, which
    // would pass the range check.
    if (levels == 0xffffffffu || first_level + levels > t.desc.MipLevels) levels = t.desc.MipLevels - first_level;
    v.target = target;
    v.whole = target == t.target && first_level == 0 && levels == t.desc.MipLevels && first_layer == 0 &&
              layers == t.desc.ArraySize;
    if (v.whole) return;
    // glTextureView needs a name that has never had a target, so this is glGenTextures and not
    // glCreateTextures. The gl() call below forces the parent's storage into being, as a view
    // cannot exist without it.
    glGenTextures(1, &v.view);
    glTextureView(v.view, target, t.gl(), t.storage->internal, first_level, levels, first_layer, layers);
    if (t.storage->depth) glTextureParameteri(v.view, GL_DEPTH_STENCIL_TEXTURE_MODE, GL_DEPTH_COMPONENT);
}

void Executor::create_sampler(SamplerImpl& s) {
    const D3D11_SAMPLER_DESC& d = s.desc;
    glCreateSamplers(1, &s.name);
    const UINT f = d.Filter;
    // The filter is a set of bits, and anisotropic filtering makes all three choices linear. For
    // example 0x15 has 0x10, 0x04 and 0x01 set and gives trilinear filtering, while 0x14 picks the
    // nearest mip level.
    const bool aniso = (f & 0x40) != 0;
    const bool min_linear = aniso || (f & 0x10), mag_linear = aniso || (f & 0x04), mip_linear = aniso || (f & 0x01);
    glSamplerParameteri(s.name, GL_TEXTURE_MIN_FILTER,
                        min_linear ? (mip_linear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                   : (mip_linear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST));
    glSamplerParameteri(s.name, GL_TEXTURE_MAG_FILTER, mag_linear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(s.name, GL_TEXTURE_WRAP_S, gl_address(d.AddressU));
    glSamplerParameteri(s.name, GL_TEXTURE_WRAP_T, gl_address(d.AddressV));
    glSamplerParameteri(s.name, GL_TEXTURE_WRAP_R, gl_address(d.AddressW));
    glSamplerParameterf(s.name, GL_TEXTURE_LOD_BIAS, d.MipLODBias);
    glSamplerParameterf(s.name, GL_TEXTURE_MIN_LOD, d.MinLOD);
    glSamplerParameterf(s.name, GL_TEXTURE_MAX_LOD, d.MaxLOD);
    glSamplerParameterfv(s.name, GL_TEXTURE_BORDER_COLOR, d.BorderColor);
    // GL reports an error for a maximum below 1, so a value of 0 is raised to 1.
    if (aniso) glSamplerParameterf(s.name, GL_TEXTURE_MAX_ANISOTROPY, static_cast<float>(std::clamp<UINT>(d.MaxAnisotropy, 1, 16)));
    if (f & 0x80) {
        glSamplerParameteri(s.name, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(s.name, GL_TEXTURE_COMPARE_FUNC, gl_compare(d.ComparisonFunc));
    }
}

// Builds a separable program holding a single stage, so that pipelines can combine it with other
// stages. Failure is not thrown: the caller has to look at `linked`, and finds the reason in
// `log`. If GL returns no program at all, the log is left as it was.
void Executor::create_program(ShaderImpl& shader) {
    const GLenum type = shader.stage == stage_vs   ? GL_VERTEX_SHADER
                        : shader.stage == stage_ps ? GL_FRAGMENT_SHADER
                                                   : GL_GEOMETRY_SHADER;
    const char* source = shader.glsl.c_str();
    shader.program = glCreateShaderProgramv(type, 1, &source);
    GLint linked = 0;
    if (shader.program) glGetProgramiv(shader.program, GL_LINK_STATUS, &linked);
    // A non-empty log alone is no failure: good programs carry warnings.
    shader.linked = linked == GL_TRUE;
    if (!shader.linked && shader.program) {
        GLint length = 0;
        glGetProgramiv(shader.program, GL_INFO_LOG_LENGTH, &length);
        shader.log.resize(static_cast<std::size_t>(std::max(length, 1)));
        glGetProgramInfoLog(shader.program, length, nullptr, shader.log.data());
    }
}

void Executor::create_layout(LayoutImpl& layout) {
    glCreateVertexArrays(1, &layout.vao);
    for (const VertexAttribute& a : layout.attributes) {
        glEnableVertexArrayAttrib(layout.vao, a.location);
        if (a.integer)
            glVertexArrayAttribIFormat(layout.vao, a.location, a.format->components, a.format->attrib_type, a.offset);
        else
            glVertexArrayAttribFormat(layout.vao, a.location, a.format->components, a.format->attrib_type,
                                      a.format->normalized ? GL_TRUE : GL_FALSE, a.offset);
        // The array object records only formats, slots and divisors; no buffer or stride is set
        // here. The divisor belongs to the slot, so attributes sharing a slot must agree on it, or
        // the last one wins.
        glVertexArrayAttribBinding(layout.vao, a.location, a.slot);
        glVertexArrayBindingDivisor(layout.vao, a.slot, a.divisor);
    }
}

void Executor::forget_buffer(BufferImpl& b) {
    if (!b.name) return;
    // GL may give a deleted name to a new buffer. A stale entry would then make the new buffer
    // look already bound, and its bind would be skipped.
    for (auto& n : bound_ubos_)
        if (n == b.name) n = ~0u;
    glDeleteBuffers(1, &b.name);
}

// A name of 0 means the storage was never made, so there is nothing to delete or to clear from the
// cache.
void Executor::forget_texture(TextureImpl& t) {
    if (!t.name) return;
    for (UINT i = 0; i < bound_textures_.size(); ++i)
        if (bound_textures_[i] == t.name) bound_textures_[i] = ~0u;
    glDeleteTextures(1, &t.name);
}

// Framebuffers are cached by the uids of their views, so each one that mentions this view, as a
// colour or as the depth target, goes with it. Pass 0 for `own_texture` or `clear_fbo` when the
// view has none.
void Executor::forget_view(std::uint64_t uid, GLuint own_texture, GLuint clear_fbo) {
    for (auto it = fbos_.begin(); it != fbos_.end();) {
        const FboKey& k = it->first;
        const bool uses = k.depth == uid || std::find(std::begin(k.colours), std::end(k.colours), uid) != std::end(k.colours);
        if (uses) {
            // The framebuffer in use is unbound first, and the targets are marked so that the next
            // draw does not rely on the deleted one.
            if (bound_fbo_ == it->second) {
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                bound_fbo_ = 0;
                dirty_ |= d_targets;
            }
            glDeleteFramebuffers(1, &it->second);
            it = fbos_.erase(it);
        } else {
            ++it;
        }
    }
    if (own_texture) {
        for (auto& n : bound_textures_)
            if (n == own_texture) n = ~0u;
        glDeleteTextures(1, &own_texture);
    }
    if (clear_fbo) glDeleteFramebuffers(1, &clear_fbo);
}

void Executor::forget_sampler(SamplerImpl& s) {
    for (auto& n : bound_samplers_)
        if (n == s.name) n = ~0u;
    glDeleteSamplers(1, &s.name);
}

// Drops each cached pipeline that has this shader in any of its three stages before the program
// itself is deleted.
void Executor::forget_program(ShaderImpl& shader) {
    for (auto it = pipelines_.begin(); it != pipelines_.end();) {
        if (it->first.vs == shader.uid || it->first.ps == shader.uid || it->first.gs == shader.uid) {
            if (bound_pipeline_ == it->second) {
                glBindProgramPipeline(0);
                bound_pipeline_ = 0;
                dirty_ |= d_pipeline;
            }
            glDeleteProgramPipelines(1, &it->second);
            it = pipelines_.erase(it);
        } else {
            ++it;
        }
    }
    if (shader.program) glDeleteProgram(shader.program);
}

void Executor::forget_layout(LayoutImpl& layout) {
    if (bound_vao_ == layout.vao) {
        glBindVertexArray(0);
        bound_vao_ = 0;
        dirty_ |= d_vertex;
    }
    if (layout.vao) glDeleteVertexArrays(1, &layout.vao);
}

}  // namespace velmar::gpu
