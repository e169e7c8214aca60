/*
 * Renders a recorded command list directly with OpenGL: a shadow map, an ambient pass, then one
 * directional light added on top, and a present. The constructor does the preparation: it loads
 * the programs, builds one box mesh and the targets, turns the commands into a list of (model,
 * material) draws, and packs the constants into one immutable buffer. A frame then only binds
 * ranges of that buffer and draws, so scene data does not change after construction. The context
 * is released at the end of the constructor and of each public call, and the next call binds it
 * again.
 */
#include "raw_scene.hpp"
#include "hand_programs.hpp"

#include "backend/binders/record_views.hpp"
#include "backend/binders/scene_transforms.hpp"
#include "backend/passes/shadow_passes.hpp"
#include "backend/resources/shape_geometry.hpp"
#include "platform/gpu/gl_context.hpp"
#include "platform/gpu/shader_translator.hpp"
#include "utils/files/file_io.hpp"

// Must come before glcorearb.h, which declares the GL functions themselves only when this is
// defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL.h>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace velmar::bench {

namespace {

using gpu::Stage;
using gpu::UINT;

// One translated program as a GL separable program, with its combined-sampler units.
struct Program {
    // A plain GL name with no owner in this struct: copies share it, and ~RawScene deletes it.
    GLuint program = 0;
    gpu::Translation translation;

    // Finds the attribute location by semantic name alone, ignoring the semantic index, so the
    // first match wins. Throws when the program lists no such input.
    UINT input_register(const char* name) const {
        for (const auto& e : translation.inputs)
            if (e.name == name) return e.reg;
        throw std::runtime_error(std::string("no input ") + name);
    }
    // Gives the unit of the first texture and sampler pair that uses texture register t, or -1
    // when no pair does.
    GLint unit_of_texture(UINT t) const {
        for (const auto& p : translation.pairs)
            if (p.texture == t) return static_cast<GLint>(p.unit);
        return -1;
    }
};

// Builds one stage from a byte code file. The byte code is translated even when hand-written
// source is given, because the attribute locations and texture units of both variants come from
// the translation. That lets the same vertex arrays and bindings serve either variant.
Program load_program(const std::string& path, Stage stage, const char* hand_written) {
    const std::string code = utils::read_file(path.c_str());
    Program p;
    p.translation = gpu::translate_shader(code.data(), code.size(), stage);
    if (p.translation.result != gpu::S_OK) throw std::runtime_error("cannot translate " + path);
    std::string source = p.translation.glsl;
    if (hand_written) {
        // GLSL wants #version ahead of everything but comments and white space, so the prelude
        // starts with it and the hand-written text carries none.
        source = "#version 450 core\n#define VS_CB " + std::to_string(gpu::cb_base[gpu::stage_vs]) + "\n#define PS_CB " +
                 std::to_string(gpu::cb_base[gpu::stage_ps]) + "\n";
        for (const auto& e : p.translation.inputs)
            source += "#define IN_" + e.name + std::to_string(e.index) + " " + std::to_string(e.reg) + "\n";
        for (UINT t = 0; t < 8; ++t) {
            const GLint unit = p.unit_of_texture(t);
            // A register the translation does not pair gets unit 0, since a negative binding would
            // not compile.
            source += "#define UNIT_T" + std::to_string(t) + " " + std::to_string(unit < 0 ? 0 : unit) + "\n";
        }
        source += hand_written;
    }
    const char* text = source.c_str();
    // Compiles and links a separable program in one call. A compile error also ends up in the
    // program's info log, so the link status check below covers both.
    p.program = glCreateShaderProgramv(stage == gpu::stage_vs ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, 1, &text);
    GLint linked = 0;
    glGetProgramiv(p.program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[2048] = {};
        glGetProgramInfoLog(p.program, sizeof log, nullptr, log);
        throw std::runtime_error("cannot link " + path + ": " + log);
    }
    return p;
}

// Joins two separable programs. Their varyings meet by location number, not by name. A bound
// pipeline takes effect only while no program is current through glUseProgram, which is not called
// here.
GLuint pipeline_of(const Program& vs, const Program& ps) {
    GLuint pipeline = 0;
    glCreateProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vs.program);
    glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, ps.program);
    return pipeline;
}

// Immutable storage with a single mip level; the contents are undefined until something is
// rendered or copied in.
GLuint texture_2d(GLenum format, GLsizei width, GLsizei height) {
    GLuint t = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &t);
    glTextureStorage2D(t, 1, format, width, height);
    return t;
}

// Maps a constant buffer register to its uniform-buffer binding, with the same bases the prelude
// passes on as VS_CB and PS_CB. The two must agree, or a block reads another block's range.
constexpr GLuint vs_cb(UINT reg) { return gpu::cb_base[gpu::stage_vs] + reg; }
constexpr GLuint ps_cb(UINT reg) { return gpu::cb_base[gpu::stage_ps] + reg; }
// 256 is the largest offset alignment GL allows an implementation to demand, so no query is
// needed.
constexpr GLintptr cb_step = 256;  // every block of the frame's buffer starts on this alignment

}  // namespace

struct RawScene::Impl {
    std::unique_ptr<gpu::IGlContext> context;
    SDL_Window* window = nullptr;
    GLsizei width, height, shadow_size;
    Program ambient_vs, ambient_ps, light_vs, light_ps;
    GLuint ambient = 0, light = 0;
    GLuint ambient_vao = 0, light_vao = 0, vertices = 0, indices = 0;
    GLsizei index_count = 0;
    GLuint colour = 0, depth = 0, shadow = 0, scene_fbo = 0, shadow_fbo = 0, shadow_sampler = 0;
    GLuint screen = 0, screen_fbo = 0;  // the screen's copy of the picture
    GLuint frame_buffer = 0;  // every constant block of a frame
    GLsync last_frame = nullptr;

    // One entry per draw, 16 floats in column order, even when successive draws share an instance.
    std::vector<std::array<float, 16>> models;
    std::vector<backend::cmd_list::Material> materials;
    std::vector<std::pair<std::size_t, std::size_t>> draws;  // (model, material)
    // CPU-side image of the constant buffer, filled by put and uploaded once.
    std::vector<std::uint8_t> blocks;
    // The first three are offsets inside a draw's group of three blocks; fixed_at is an absolute
    // offset in the buffer.
    GLintptr shadow_at = 0, ambient_at = 0, light_at = 0, fixed_at = 0;

    // Needs both vertex programs loaded, as the attribute locations come from their inputs.
    // Vertices are interleaved with a stride of 32 bytes: position at 0, normal at 12, uv at 24.
    void make_geometry() {
        const backend::shapes::ShapeGeometry box = backend::shapes::make_box({1.0f, 1.0f, 1.0f}, {2, 2, 2});
        struct Vertex {
            std::array<float, 3> position, normal;
            std::array<float, 2> uv;
        };
        std::vector<Vertex> v(box.positions.size());
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = {box.positions[i], box.normals[i], box.tex_coords[i]};
        glCreateBuffers(1, &vertices);
        glNamedBufferStorage(vertices, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(), 0);
        glCreateBuffers(1, &indices);
        // Each triangle is three 32-bit indices, 12 bytes, which is why draws use GL_UNSIGNED_INT
        // and index_count is three times the triangle count.
        glNamedBufferStorage(indices, static_cast<GLsizeiptr>(box.triangles.size() * 12), box.triangles.data(), 0);
        index_count = static_cast<GLsizei>(box.triangles.size() * 3);
        const auto vao = [&](const Program& vs, bool normals) {
            GLuint a = 0;
            glCreateVertexArrays(1, &a);
            glVertexArrayVertexBuffer(a, 0, vertices, 0, sizeof(Vertex));
            glVertexArrayElementBuffer(a, indices);
            const auto attribute = [&](const char* name, GLint size, GLuint offset) {
                const GLuint at = vs.input_register(name);
                glEnableVertexArrayAttrib(a, at);
                glVertexArrayAttribFormat(a, at, size, GL_FLOAT, GL_FALSE, offset);
                glVertexArrayAttribBinding(a, at, 0);
            };
            attribute("POSITION", 3, offsetof(Vertex, position));
            if (normals) attribute("NORMAL", 3, offsetof(Vertex, normal));
            attribute("TEXCOORD", 2, offsetof(Vertex, uv));
            return a;
        };
        // The ambient array leaves the normal out: asking input_register for an input the program
        // does not list would throw.
        ambient_vao = vao(ambient_vs, false);
        light_vao = vao(light_vs, true);
    }

    void make_targets() {
        colour = texture_2d(GL_RGBA8, width, height);
        depth = texture_2d(GL_DEPTH24_STENCIL8, width, height);
        glCreateFramebuffers(1, &scene_fbo);
        glNamedFramebufferTexture(scene_fbo, GL_COLOR_ATTACHMENT0, colour, 0);
        glNamedFramebufferTexture(scene_fbo, GL_DEPTH_STENCIL_ATTACHMENT, depth, 0);
        screen = texture_2d(GL_RGBA8, width, height);
        glCreateFramebuffers(1, &screen_fbo);
        glNamedFramebufferTexture(screen_fbo, GL_COLOR_ATTACHMENT0, screen, 0);
        shadow = texture_2d(GL_DEPTH_COMPONENT32F, shadow_size, shadow_size);
        glCreateFramebuffers(1, &shadow_fbo);
        glNamedFramebufferTexture(shadow_fbo, GL_DEPTH_ATTACHMENT, shadow, 0);
        // Without a colour attachment the draw buffer is set to none, so the colour output of the
        // ambient program, which the shadow pass reuses, is dropped.
        glNamedFramebufferDrawBuffer(shadow_fbo, GL_NONE);
        // The light pass's sampler: linear, nearest mip, wrap, level of detail 0 to 0.25.
        glCreateSamplers(1, &shadow_sampler);
        // Wrap and compare modes keep the sampler defaults, GL_REPEAT and no comparison. A fetch
        // therefore returns the filtered depth in red, and the hand-written light program does the
        // comparison itself.
        glSamplerParameteri(shadow_sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glSamplerParameteri(shadow_sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameterf(shadow_sampler, GL_TEXTURE_MAX_LOD, 0.25f);
    }

    // Appends a value and returns its offset, rounding the space up to whole steps: 52 bytes take
    // 256, 256 bytes take 256, 257 would take 512. The padding is zero, because resize
    // value-initializes it. The callers that compute offsets rely on each value fitting one step.
    template <class T>
    GLintptr put(const T& value) {
        const GLintptr at = static_cast<GLintptr>(blocks.size());
        blocks.resize(blocks.size() + ((sizeof(T) + cb_step - 1) / cb_step) * cb_step);
        std::memcpy(blocks.data() + at, &value, sizeof(T));
        return at;
    }

    // The constant blocks of every draw, in one buffer: per draw the shadow, ambient and light
    // transforms; per material the colours; the light, viewer, light space and flags once.
    void make_blocks(const RawSceneInput& input) {
        const backend::Camera& camera = input.camera;
        const glm::mat4 light_space = backend::light_space_of(input.light);
        const glm::mat4 view = backend::camera_view(camera);
        const glm::mat4 dpv = backend::depth_remap() * backend::scene_projection(camera) * view;
        // Four matrices are exactly 256 bytes, one full step. Another member would spill into a
        // second step and shift the groups of three that draw_block counts on.
        struct Matrices {
            glm::mat4 mvp, model_view, model, normal;
        };
        // Follows the std140 layout: vectors at 0, 16 and 32, shininess at 48. The 52 bytes are
        // bound as 64, the block size rounded up to a vec4, and the tail falls in the padding.
        struct Colours {
            std::array<float, 4> ambient, diffuse, specular;
            float shininess;
        };
        struct Fixed {
            backend::PhongDirLight::Light light;
        };
        blocks.clear();
        for (const auto& draw : draws) {
            const glm::mat4 model = glm::make_mat4(models[draw.first].data());
            put(glm::mat4(light_space * model));
            // The same product goes into the ambient and the light block, so both passes transform
            // with identical bits. The light pass's GL_EQUAL depth test depends on it.
            put(glm::mat4(dpv * model));
            // The inverse transpose keeps normals perpendicular to surfaces under non-uniform
            // scale; it needs an invertible model matrix.
            put(Matrices{dpv * model, view * model, model, glm::inverse(glm::transpose(model))});
        }
        shadow_at = 0;
        ambient_at = cb_step;
        light_at = 2 * cb_step;
        // With two draws the per-draw groups fill 2 * 768 = 1536 bytes, so the fixed blocks start
        // at 1536 and the materials at 1536 + 6 * 256 = 3072.
        fixed_at = static_cast<GLintptr>(blocks.size());
        // The order of these six puts is the index that fixed(k) takes; moving one means changing
        // its users in frame().
        put(input.light.light);                                   // +0: light, PS cb0
        put(std::array<float, 4>{camera.position[0], camera.position[1], camera.position[2], 0.0f});  // +1: viewer
        put(light_space);                                         // +2: light space, VS cb1
        put(std::array<std::int32_t, 4>{0, 0, 0, 1});             // +3: light flags
        put(std::array<std::int32_t, 4>{0, 1, 0, 0});             // +4: ambient flags
        put(std::array<float, 4>{0.3f, 0.3f, 0.3f, 1.0f});        // +5: shadow colour
        material_at = static_cast<GLintptr>(blocks.size());
        for (const auto& m : materials) {
            // Two steps per material: the ambient colour alone for the ambient pass, then the full
            // set for the light pass. draw_all picks the second by adding one step.
            put(m.ambient);
            put(Colours{m.ambient, m.diffuse, m.specular, m.shininess});
        }
        glCreateBuffers(1, &frame_buffer);
        glNamedBufferStorage(frame_buffer, static_cast<GLsizeiptr>(blocks.size()), blocks.data(), 0);
    }
    GLintptr material_at = 0;

    void bind(GLuint binding, GLintptr at, GLsizeiptr size) {
        glBindBufferRange(GL_UNIFORM_BUFFER, binding, frame_buffer, at, size);
    }
    GLintptr fixed(int k) const { return fixed_at + k * cb_step; }
    // Draw 2's light block, for example, lies at 2 * 768 + 512 = 2048.
    GLintptr draw_block(std::size_t i, GLintptr which) const { return static_cast<GLintptr>(i) * 3 * cb_step + which; }

    // Draws the box once per recorded draw. Without colours, PS constant buffer 0 stays as the
    // caller bound it. With phong the material goes to buffer 1, since buffer 0 holds the light
    // there.
    void draw_all(GLintptr which, GLsizeiptr size, bool colours, bool phong) {
        for (std::size_t i = 0; i < draws.size(); ++i) {
            bind(vs_cb(0), draw_block(i, which), size);
            if (colours) {
                const GLintptr m = material_at + static_cast<GLintptr>(draws[i].second) * 2 * cb_step;
                if (phong)
                    bind(ps_cb(1), m + cb_step, 64);
                else
                    bind(ps_cb(0), m, 16);
            }
            glDrawElements(GL_TRIANGLES, index_count, GL_UNSIGNED_INT, nullptr);
        }
    }

    // Clears obey the scissor box but not the viewport, so this has to run before a pass clears
    // its target, or the previous pass's size would limit the clear.
    void pass_state(GLsizei w, GLsizei h) {
        glViewport(0, 0, w, h);
        glScissor(0, 0, w, h);
    }
};

RawScene::RawScene(const RawSceneInput& input) : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.width = static_cast<GLsizei>(input.camera.width);
    s.height = static_cast<GLsizei>(input.camera.height);
    s.shadow_size = static_cast<GLsizei>(backend::shadow_target_size(input.light.meta.shadow_size_class));
    s.context = gpu::make_sdl_context();
    if (!s.context) throw std::runtime_error("no GL context");
    s.window = SDL_CreateWindow("Raw Scene", 0, 0, s.width, s.height, SDL_WINDOW_OPENGL);
    if (!s.window || !s.context->bind_window(s.window)) throw std::runtime_error("no window");

    // The conventions the render road's programs are written for.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glFrontFace(GL_CW);
    glEnable(GL_SCISSOR_TEST);
    const std::string& dir = input.shader_folder;
    // A null source makes load_program keep the translated GLSL.
    const auto hand = [&](const char* source) { return input.hand_written ? source : nullptr; };
    s.ambient_vs = load_program(dir + "/textured_vs.dxbc", gpu::stage_vs, hand(hand_textured_vs));
    s.ambient_ps = load_program(dir + "/custom_color_ps.dxbc", gpu::stage_ps, hand(hand_custom_color_ps));
    s.light_vs = load_program(dir + "/phong_vs.dxbc", gpu::stage_vs, hand(hand_phong_vs));
    s.light_ps = load_program(dir + "/phong_dir_ps.dxbc", gpu::stage_ps, hand(hand_phong_dir_ps));
    s.ambient = pipeline_of(s.ambient_vs, s.ambient_ps);
    s.light = pipeline_of(s.light_vs, s.light_ps);
    s.make_geometry();
    s.make_targets();

    // The frame's draws as its command list gives them: materials and instances set, meshes draw.
    glm::mat4 model(1.0f);
    // Model and material persist from command to command: a material, an instance and two meshes
    // give two draws with equal matrices and the same material.
    std::size_t material = 0;
    bool have_material = false;
    for (auto cursor = input.commands->cursor(); cursor.remaining() != 0;) {
        switch (cursor.next_kind()) {
        case backend::cmd_list::StaticMesh:
        case backend::cmd_list::DynamicMesh:
            // Taken even when the draw is then skipped for want of a material. The mesh itself is
            // not used; each draw shows the shared box.
            cursor.take_mesh();
            if (!have_material) break;
            s.models.push_back({});
            std::memcpy(s.models.back().data(), glm::value_ptr(model), 64);
            s.draws.emplace_back(s.models.size() - 1, material);
            break;
        case backend::cmd_list::MaterialKind: {
            const auto m = cursor.take_material();
            // The flag blocks are shared by all draws and have texturing off, so a textured
            // material is refused rather than drawn untextured.
            if (m.diffuse_tex || m.specular_tex || m.unused_tex) throw std::runtime_error("textured materials");
            s.materials.push_back(m);
            material = s.materials.size() - 1;
            have_material = true;
            break;
        }
        case backend::cmd_list::InstanceKind: model = backend::model_matrix(cursor.take_instance()); break;
        default: break;
        }
    }
    s.make_blocks(input);
    s.context->release_current();
}

RawScene::~RawScene() {
    Impl& s = *impl_;
    // GL objects can be deleted only while their context is current. The context goes next, and
    // the window it was bound to last.
    if (s.context && s.context->bind_window(s.window)) {
        if (s.last_frame) glDeleteSync(s.last_frame);
        const GLuint textures[] = {s.colour, s.depth, s.shadow, s.screen};
        glDeleteTextures(4, textures);
        const GLuint fbos[] = {s.scene_fbo, s.shadow_fbo, s.screen_fbo};
        glDeleteFramebuffers(3, fbos);
        const GLuint buffers[] = {s.vertices, s.indices, s.frame_buffer};
        glDeleteBuffers(3, buffers);
        const GLuint vaos[] = {s.ambient_vao, s.light_vao};
        glDeleteVertexArrays(2, vaos);
        const GLuint pipelines[] = {s.ambient, s.light};
        glDeleteProgramPipelines(2, pipelines);
        for (GLuint p : {s.ambient_vs.program, s.ambient_ps.program, s.light_vs.program, s.light_ps.program})
            glDeleteProgram(p);
        glDeleteSamplers(1, &s.shadow_sampler);
    }
    s.context.reset();
    if (s.window) SDL_DestroyWindow(s.window);
}

void RawScene::frame() {
    Impl& s = *impl_;
    s.context->bind_window(s.window);
    if (s.last_frame) {
        // Keeps at most one frame in flight. The flush bit makes sure the fence reaches the GPU,
        // as a wait with this practically endless timeout could otherwise hang.
        glClientWaitSync(s.last_frame, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(-1));
        glDeleteSync(s.last_frame);
        s.last_frame = nullptr;
    }
    // The previous frame's light pass left depth writes off, blending on and the test at GL_EQUAL.
    // Clears respect the depth mask, so without this reset the shadow map would keep its old
    // depths.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);

    // Shadow map: depth only, from the light.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.shadow_fbo);
    s.pass_state(s.shadow_size, s.shadow_size);
    const GLfloat far_depth = 1.0f;
    glClearBufferfv(GL_DEPTH, 0, &far_depth);
    glBindProgramPipeline(s.ambient);
    glBindVertexArray(s.ambient_vao);
    s.bind(ps_cb(0), s.fixed(5), 16);
    // Stays bound through the ambient pass, which also reuses the program pipeline and vertex
    // array set here.
    s.bind(ps_cb(5), s.fixed(4), 16);
    s.draw_all(s.shadow_at, 64, false, false);

    // Ambient: cleared colour and depth, the materials' ambient colours.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.scene_fbo);
    s.pass_state(s.width, s.height);
    const GLfloat clear[4] = {0, 0, 0, 0};
    glClearBufferfv(GL_COLOR, 0, clear);
    glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 1);
    s.draw_all(s.ambient_at, 64, true, false);

    // The light, added where the ambient pass left the nearest depth, shadowed through the map.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glBlendEquation(GL_FUNC_ADD);
    glDepthFunc(GL_EQUAL);
    glDepthMask(GL_FALSE);  // equal depth only: a write would store what is there
    glBindProgramPipeline(s.light);
    glBindVertexArray(s.light_vao);
    s.bind(vs_cb(1), s.fixed(2), 64);
    s.bind(ps_cb(0), s.fixed(0), 64);
    s.bind(ps_cb(4), s.fixed(1), 16);
    s.bind(ps_cb(5), s.fixed(3), 16);
    // Texture register 5 is the shadow map; the hand-written source received the same unit as
    // UNIT_T5.
    const GLint unit = s.light_ps.unit_of_texture(5);
    glBindTextureUnit(static_cast<GLuint>(unit), s.shadow);
    glBindSampler(static_cast<GLuint>(unit), s.shadow_sampler);
    s.draw_all(s.light_at, 256, true, true);
    // The map is the next frame's depth target, so it does not stay bound for sampling.
    glBindTextureUnit(static_cast<GLuint>(unit), 0);

    // One present, as the screen's copy stage does it: the picture into a texture of the window's
    // size, that into the window, row 0 at the top.
    glDisable(GL_SCISSOR_TEST);
    glBlitNamedFramebuffer(s.scene_fbo, s.screen_fbo, 0, 0, s.width, s.height, 0, 0, s.width, s.height,
                           GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.screen_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Swapping the destination's y bounds flips the picture, as the window's row 0 is its bottom:
    // at height 720, source row 0 lands in window row 719.
    glBlitFramebuffer(0, 0, s.width, s.height, 0, s.height, s.width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glEnable(GL_SCISSOR_TEST);
    s.context->swap_window(s.window);
    // Placed after the swap, so the next frame's wait covers all of this frame's commands.
    s.last_frame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    s.context->release_current();
}

// Reads back the scene's colour target, not the window, top row first. GL finishes pending
// rendering to it before copying. Rows of 4-byte pixels need no padding under the default pack
// alignment of 4. Before the first frame() the contents are undefined.
utils::Image RawScene::picture() {
    Impl& s = *impl_;
    s.context->bind_window(s.window);
    utils::Image image({static_cast<std::uint64_t>(s.width), static_cast<std::uint64_t>(s.height)}, utils::pixel::RGBA8);
    glGetTextureImage(s.colour, 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(image.data.size()), image.data.data());
    s.context->release_current();
    return image;
}

}  // namespace velmar::bench
