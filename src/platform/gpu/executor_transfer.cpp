// Uploads, copies, clears and presenting on the GL thread.
#include "platform/gpu/executor.hpp"

#include <cstring>
#include <vector>

namespace velmar::gpu {
namespace {

// D3D keeps depth in the low 24 bits and stencil in the high 8; GL packs them the other way.
void d24s8_to_gl(std::uint32_t* p, std::size_t n) {
    // For example 0x7F123456, stencil 0x7F above depth 0x123456, becomes 0x1234567F.
    for (std::size_t i = 0; i < n; ++i) p[i] = (p[i] << 8) | (p[i] >> 24);
}
// The exact inverse: 0x1234567F turns back into 0x7F123456.
void d24s8_from_gl(std::uint32_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) p[i] = (p[i] >> 8) | (p[i] << 24);
}

// GL counts row length in texels and D3D in bytes: a pitch of 1024 at 4 bytes a texel gives 256.
// The pitch should be a multiple of the texel size, as the division drops any remainder. A length
// of 0 tells GL that rows are as wide as the region. The setting outlives the call, so callers put
// it back to 0 after their transfer.
void set_pack_rows(GLenum which, UINT pitch, UINT bytes) {
    glPixelStorei(which, bytes ? static_cast<GLint>(pitch / bytes) : 0);
}

}  // namespace

// Writes to a buffer or to one texture subresource. Objects with `cpu` memory are written there
// directly, the others through GL. `data` points at the first byte of the region to write, not at
// the start of the whole resource.
void Executor::update(const CmdUpdate& c) {
    if (c.resource->dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
        auto& b = static_cast<BufferImpl&>(*c.resource);
        // For a buffer the box counts bytes along x: left 16 and right 48 write 32 bytes at offset
        // 16.
        const UINT from = c.has_box ? c.box.left : 0;
        const UINT bytes = c.has_box ? c.box.right - c.box.left : b.desc.ByteWidth;
        if (b.cpu)
            std::memcpy(b.cpu.get() + from, c.data, bytes);
        else
            glNamedBufferSubData(b.name, from, bytes, c.data);
        return;
    }
    auto& t = static_cast<TextureImpl&>(*c.resource);
    const FormatInfo* f = t.storage;
    // Subresources run through the levels of a layer first: with 3 levels, subresource 5 is level
    // 2 of layer 1.
    const UINT level = c.subresource % t.desc.MipLevels;
    const UINT layer = c.subresource / t.desc.MipLevels;
    const UINT x = c.has_box ? c.box.left : 0;
    const UINT y = c.has_box ? c.box.top : 0;
    const UINT w = c.has_box ? c.box.right - c.box.left : t.level_width(level);
    const UINT h = c.has_box ? c.box.bottom - c.box.top : t.level_height(level);
    if (t.cpu) {
        const UINT pitch = t.row_pitch(c.subresource);
        // Source and destination each have their own pitch, so the copy goes row by row and leaves
        // the padding between rows alone.
        for (UINT r = 0; r < h; ++r)
            std::memcpy(t.cpu.get() + t.offset(c.subresource) + std::size_t{y + r} * pitch + std::size_t{x} * f->bytes,
                        static_cast<const std::uint8_t*>(c.data) + std::size_t{r} * c.row_pitch,
                        std::size_t{w} * f->bytes);
        return;
    }
    const void* pixels = c.data;
    std::vector<std::uint32_t> converted;
    UINT row_pitch = c.row_pitch;
    // The texels are reordered in a copy because the caller's data is const. That copy is packed
    // tightly, so the pitch becomes w * 4 whatever the caller's was.
    if (f->internal == GL_DEPTH24_STENCIL8) {
        converted.resize(std::size_t{w} * h);
        for (UINT r = 0; r < h; ++r)
            std::memcpy(converted.data() + std::size_t{r} * w, static_cast<const std::uint8_t*>(c.data) + std::size_t{r} * c.row_pitch,
                        std::size_t{w} * 4);
        d24s8_to_gl(converted.data(), converted.size());
        pixels = converted.data();
        row_pitch = w * 4;
    }
    set_pack_rows(GL_UNPACK_ROW_LENGTH, row_pitch, f->bytes);
    // Cube maps take the 3D call as well: there the layer selects the face, 0 to 5.
    if (t.target == GL_TEXTURE_2D)
        glTextureSubImage2D(t.gl(), level, x, y, w, h, f->pixel_format, f->pixel_type, pixels);
    else
        glTextureSubImage3D(t.gl(), level, x, y, layer, w, h, 1, f->pixel_format, f->pixel_type, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// A buffer copy is passed on as a region copy with nothing but source and destination filled in.
// Textures are copied subresource by subresource under the same index on both sides, so both need
// the same level and layer counts.
void Executor::copy(const CmdCopy& c) {
    if (c.dst->dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
        CmdCopyRegion r{};
        r.dst = c.dst;
        r.src = c.src;
        execute(op_copy_region, &r);
        return;
    }
    auto& dst = static_cast<TextureImpl&>(*c.dst);
    auto& src = static_cast<TextureImpl&>(*c.src);
    for (UINT s = 0; s < src.subresources(); ++s) copy_subresource(dst, s, 0, 0, 0, src, s, nullptr);
}

// Takes one of five routes, depending on which side lives in `cpu` memory and whether the GL
// storage formats match. The order of the tests matters: once the first three have passed, both
// textures are known to be in GL. A null `box` means the whole source level.
void Executor::copy_subresource(TextureImpl& dst, UINT dst_sub, UINT x, UINT y, UINT z, TextureImpl& src,
                                UINT src_sub, const D3D11_BOX* box) {
    (void)z;
    const UINT src_level = src_sub % src.desc.MipLevels, src_layer = src_sub / src.desc.MipLevels;
    const UINT dst_level = dst_sub % dst.desc.MipLevels, dst_layer = dst_sub / dst.desc.MipLevels;
    const UINT sx = box ? box->left : 0, sy = box ? box->top : 0;
    const UINT w = box ? box->right - box->left : src.level_width(src_level);
    const UINT h = box ? box->bottom - box->top : src.level_height(src_level);
    // Besides saving work, this keeps `h - 1` further down from wrapping around when h is 0.
    if (w == 0 || h == 0) return;
    const UINT bytes = src.storage->bytes;
    const bool d24 = src.storage->internal == GL_DEPTH24_STENCIL8;

    // Both sides hold the D3D bit order here, so depth-stencil texels need no conversion.
    if (src.cpu && dst.cpu) {
        for (UINT r = 0; r < h; ++r)
            std::memcpy(dst.cpu.get() + dst.offset(dst_sub) + std::size_t{y + r} * dst.row_pitch(dst_sub) + std::size_t{x} * bytes,
                        src.cpu.get() + src.offset(src_sub) + std::size_t{sy + r} * src.row_pitch(src_sub) + std::size_t{sx} * bytes,
                        std::size_t{w} * bytes);
        return;
    }
    if (dst.cpu) {
        // Read back straight into the staging memory, rows at its pitch.
        const UINT pitch = dst.row_pitch(dst_sub);
        std::uint8_t* at = dst.cpu.get() + dst.offset(dst_sub) + std::size_t{y} * pitch + std::size_t{x} * bytes;
        set_pack_rows(GL_PACK_ROW_LENGTH, pitch, bytes);
        // The last row counts only its own texels, not a full pitch: 4 rows of 10 texels at 4
        // bytes with a pitch of 256 need 256 * 3 + 40 = 808 bytes. GL refuses the read if the size
        // it is given is too small, and a full last row could claim memory beyond the end of the
        // allocation.
        const std::size_t room = std::size_t{pitch} * (h - 1) + std::size_t{w} * bytes;
        glGetTextureSubImage(src.gl(), src_level, sx, sy, src_layer, w, h, 1, src.storage->pixel_format,
                             src.storage->pixel_type, static_cast<GLsizei>(room), at);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        // Converted in place, one row at a time over w texels, so that staging memory outside the
        // region keeps its contents.
        if (d24)
            for (UINT r = 0; r < h; ++r) d24s8_from_gl(reinterpret_cast<std::uint32_t*>(at + std::size_t{r} * pitch), w);
        return;
    }
    // Going through update() gives the upload its depth-stencil reordering. The data pointer is
    // already moved to the region's first texel, while the box places it in the destination.
    if (src.cpu) {
        CmdUpdate u{};
        u.resource = &dst;
        u.subresource = dst_sub;
        u.has_box = true;
        u.box = {x, y, 0, x + w, y + h, 1};
        u.data = src.cpu.get() + src.offset(src_sub) + std::size_t{sy} * src.row_pitch(src_sub) + std::size_t{sx} * bytes;
        u.row_pitch = src.row_pitch(src_sub);
        update(u);
        return;
    }
    // The copy stays inside GL. The layer is passed as z, which selects the slice of an array or
    // the face of a cube map.
    if (src.storage->internal == dst.storage->internal) {
        glCopyImageSubData(src.gl(), src.target, src_level, sx, sy, src_layer, dst.gl(), dst.target, dst_level, x, y,
                           dst_layer, w, h, 1);
        return;
    }
    // Same bits, different GL storage (a depth texture and its colour twin): through a pixel buffer.
    const std::size_t need = std::size_t{w} * h * bytes;
    // The buffer only grows, and is kept for later copies: a 64 by 64 region at 4 bytes needs
    // 16384 bytes, and a smaller one after it reuses them.
    if (copy_pbo_bytes_ < need) {
        glNamedBufferData(copy_pbo_, static_cast<GLsizeiptr>(need), nullptr, GL_STREAM_COPY);
        copy_pbo_bytes_ = need;
    }
    // While a pixel buffer is bound, the null pointers passed below mean offset 0 in that buffer.
    // Each binding is undone after its transfer, since a later transfer with a real memory address
    // would otherwise have it read as an offset.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, copy_pbo_);
    glGetTextureSubImage(src.gl(), src_level, sx, sy, src_layer, w, h, 1, src.storage->pixel_format,
                         src.storage->pixel_type, static_cast<GLsizei>(need), nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, copy_pbo_);
    if (dst.target == GL_TEXTURE_2D)
        glTextureSubImage2D(dst.gl(), dst_level, x, y, w, h, dst.storage->pixel_format, dst.storage->pixel_type, nullptr);
    else
        glTextureSubImage3D(dst.gl(), dst_level, x, y, dst_layer, w, h, 1, dst.storage->pixel_format,
                            dst.storage->pixel_type, nullptr);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

GLuint Executor::clear_target(const void* view, GLuint& own_fbo, GLenum attachment, TextureImpl& texture, UINT level,
                               UINT layer, GLint* draw_buffer) {
    // A view of the pass's own targets is cleared in their framebuffer as the pass begins: the
    // rasteriser folds that clear into the pass instead of filling the texture on its own. A
    // framebuffer is as large as its smallest attachment, so targets of other sizes keep theirs.
    const UINT width = texture.level_width(level), height = texture.level_height(level);
    // With a 1920x1080 colour target and a 2048x2048 depth target, a clear in the shared
    // framebuffer would reach only 1920x1080 of the depth, so each target must match the view's
    // size at its bound level.
    bool same_size = true;
    for (RtvImpl* r : state_.rtvs)
        if (r && (r->texture->level_width(r->level) != width || r->texture->level_height(r->level) != height))
            same_size = false;
    if (state_.dsv && (state_.dsv->texture->level_width(state_.dsv->level) != width ||
                       state_.dsv->texture->level_height(state_.dsv->level) != height))
        same_size = false;
    for (UINT i = 0; same_size && i < state_.rtvs.size(); ++i)
        if (state_.rtvs[i] == view) {
            // Targets may have been set without a draw since, in which case `bound_fbo_` is still
            // the previous framebuffer. Applying them first makes it the right one, and dropping
            // the flag saves doing it twice.
            if (dirty_ & d_targets) apply_targets();
            dirty_ &= ~d_targets;
            *draw_buffer = static_cast<GLint>(i);
            return bound_fbo_;
        }
    if (same_size && state_.dsv && state_.dsv == view) {
        if (dirty_ & d_targets) apply_targets();
        dirty_ &= ~d_targets;
        return bound_fbo_;
    }
    // `own_fbo` refers to the caller's field, so the framebuffer is made once and found again by
    // later clears. On a texture with several layers one layer is attached by itself; attaching
    // the whole texture would make a layered framebuffer, and the clear would hit every layer.
    if (!own_fbo) {
        glCreateFramebuffers(1, &own_fbo);
        if (texture.desc.ArraySize > 1)
            glNamedFramebufferTextureLayer(own_fbo, attachment, texture.gl(), level, layer);
        else
            glNamedFramebufferTexture(own_fbo, attachment, texture.gl(), level);
        if (attachment == GL_COLOR_ATTACHMENT0) glNamedFramebufferDrawBuffer(own_fbo, GL_COLOR_ATTACHMENT0);
    }
    *draw_buffer = 0;
    return own_fbo;
}

// Changes GL state behind the recorded pipeline state, so it ends by marking what the next draw
// has to set again.
void Executor::clear_rtv(const CmdClearRtv& c) {
    RtvImpl& v = *c.view;
    TextureImpl& t = *v.texture;
    GLint draw_buffer = 0;
    const GLuint fbo = clear_target(&v, v.clear_fbo, GL_COLOR_ATTACHMENT0, t, v.level, v.layer, &draw_buffer);
    // Clears ignore the scissor and the write masks of the pipeline state; an sRGB target takes
    // the colour as it is given.
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(static_cast<GLuint>(draw_buffer), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_FRAMEBUFFER_SRGB);
    const FormatInfo* f = t.storage;
    // Integer targets need the clear call of their own signedness, as GL leaves the result of a
    // float clear on them undefined. The casts drop the fraction: 3.7 clears to 3, and -2.5 to -2
    // on a signed target.
    const bool integer = f->pixel_format == GL_RGBA_INTEGER || f->pixel_format == GL_RG_INTEGER ||
                         f->pixel_format == GL_RED_INTEGER || f->pixel_format == GL_RGB_INTEGER;
    const bool is_signed = f->pixel_type == GL_INT || f->pixel_type == GL_SHORT || f->pixel_type == GL_BYTE;
    if (integer && is_signed) {
        const GLint i[4] = {static_cast<GLint>(c.colour[0]), static_cast<GLint>(c.colour[1]),
                            static_cast<GLint>(c.colour[2]), static_cast<GLint>(c.colour[3])};
        glClearNamedFramebufferiv(fbo, GL_COLOR, draw_buffer, i);
    } else if (integer) {
        const GLuint u[4] = {static_cast<GLuint>(c.colour[0]), static_cast<GLuint>(c.colour[1]),
                             static_cast<GLuint>(c.colour[2]), static_cast<GLuint>(c.colour[3])};
        glClearNamedFramebufferuiv(fbo, GL_COLOR, draw_buffer, u);
    } else {
        glClearNamedFramebufferfv(fbo, GL_COLOR, draw_buffer, c.colour);
    }
    glEnable(GL_FRAMEBUFFER_SRGB);
    dirty_ |= d_raster | d_blend;
}

// Clears the parts named by the flags, ignoring a stencil request when the format has no stencil.
// With neither part left, no clear is issued.
void Executor::clear_dsv(const CmdClearDsv& c) {
    DsvImpl& v = *c.view;
    TextureImpl& t = *v.texture;
    GLint draw_buffer = 0;
    const GLenum at = t.storage->stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    const GLuint fbo = clear_target(&v, v.clear_fbo, at, t, v.level, v.layer, &draw_buffer);
    // Clears ignore the scissor and the write masks of the pipeline state.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    const bool depth = (c.flags & D3D11_CLEAR_DEPTH) != 0;
    const bool stencil = (c.flags & D3D11_CLEAR_STENCIL) != 0 && t.storage->stencil;
    const GLint s = c.stencil;
    if (depth && stencil)
        glClearNamedFramebufferfi(fbo, GL_DEPTH_STENCIL, 0, c.depth, s);
    else if (depth)
        glClearNamedFramebufferfv(fbo, GL_DEPTH, 0, &c.depth);
    else if (stencil)
        glClearNamedFramebufferiv(fbo, GL_STENCIL, 0, &s);
    dirty_ |= d_raster | d_depth;
}

// Call it between begin_window_output() and end_window_output(): the blend, raster and framebuffer
// state changed here is marked by the latter, and this method marks only the rest. The cached
// bindings are set to what the present program is given, so that later binds are compared with the
// real state.
bool Executor::draw_to_window(GLuint texture, int width, int height) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewportIndexedf(0, 0, 0, static_cast<float>(width), static_cast<float>(height));
    glDisablei(GL_BLEND, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glDisable(GL_SAMPLE_MASK);
    bound_vao_ = empty_vao_;
    bound_textures_[0] = texture;
    bound_samplers_[0] = 0;
    dirty_ |= d_vertex | d_textures | d_depth | d_viewports;
    return present_program_.draw(texture, height, empty_vao_);
}

void Executor::begin_window_output() {
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void Executor::end_window_output() {
    glEnable(GL_FRAMEBUFFER_SRGB);
    // A value that stands for no known framebuffer, so the next comparison cannot take the window
    // for a cached one.
    bound_fbo_ = ~0u;
    dirty_ |= d_targets | d_raster | d_blend;
}

void Executor::prepare_present() {
    // The context's own window has the configuration of the windows it presents into: one draw
    // there makes the driver build its code for the present before the first frame waits for it.
    if (glCheckNamedFramebufferStatus(0, GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return;
    GLuint texture = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    // The contents are never set and do not matter, because the window is not swapped afterwards.
    glTextureStorage2D(texture, 1, GL_RGBA8, 3, 3);
    begin_window_output();
    draw_to_window(texture, 3, 3);
    end_window_output();
    glDeleteTextures(1, &texture);
    // draw_to_window() recorded this texture on unit 0. Deleting it makes GL bind 0 there, and the
    // cache has to follow, or a new texture given the same name would pass for bound.
    bound_textures_[0] = 0;
}

bool Executor::present(TextureImpl& back, void* window) {
    // Reported as success, so that a caller does not take dropped drawing for a window that cannot
    // be presented to.
    if (drawing_dropped()) return true;
    int width = 0, height = 0;
    if (!context_.bind_window(window) || !context_.window_size(window, &width, &height)) return false;
    begin_window_output();
    const GLint w = static_cast<GLint>(back.desc.Width), h = static_cast<GLint>(back.desc.Height);
    // Row 0 of the back buffer is the top of the window: the one flip of the whole path. A back
    // buffer of the window's size is drawn texel for texel; any other is blitted, scaled.
    const GLuint texture = back.gl();
    // An sRGB back buffer is left to the blit: the shader would read its texels decoded to linear,
    // and with sRGB encoding off they would reach the window too dark.
    const bool fetch = w == width && h == height && back.target == GL_TEXTURE_2D &&
                       back.storage->internal != GL_SRGB8_ALPHA8;
    // The blit also serves as the fallback when the present program did not link.
    if (!fetch || !draw_to_window(texture, width, height)) {
        glNamedFramebufferTexture(present_fbo_, GL_COLOR_ATTACHMENT0, texture, 0);
        glNamedFramebufferReadBuffer(present_fbo_, GL_COLOR_ATTACHMENT0);
        // The destination's y range runs from `height` down to 0, which does the flip: GL windows
        // count y from the bottom, so in a window 1080 high, row 0 lands between y 1079 and 1080.
        // Equal sizes use nearest filtering to keep texels exact.
        glBlitNamedFramebuffer(present_fbo_, 0, 0, 0, w, h, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                               (w == width && h == height) ? GL_NEAREST : GL_LINEAR);
    }
    end_window_output();
    context_.swap_window(window);
    return true;
}

}  // namespace velmar::gpu
