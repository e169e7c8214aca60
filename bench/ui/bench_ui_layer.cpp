// The editor layer's cost per frame: the editor harness (menu bar, the standard dock windows, the
// display camera's image of the cube) plus 2,000 text items at 1920 x 1080, beside the same frame
// without the layer (the editor camera's pipe without a filter: its image is presented). Each
// frame is one tick of the engine's render system and waits for its present. Counts heap allocations per frame
// (operator new and Dear ImGui's allocator), on all threads and on the main thread alone.
// Each side has its anchor, timed frame for frame between the harness's frames: raw GL drawing
// the same cube for both cameras with the same passes (an ambient pass, then the light's pass
// added on equal depth, each with hand-written GLSL of the same programs) and copying the shown
// image to the window through a texture, as the screen's copy stage does; with the layer, Dear
// ImGui's own OpenGL 3 renderer also draws the draw data the subject's frame made. The last frame's pictures
// of subject and anchor are compared; the bench fails when they differ. Goal: at most 1.2 x.
//
//   bench_ui_layer [--frames N] [--items N]     (SDL offscreen driver unless SDL_VIDEODRIVER is set)
#include "platform/win32/windows.hpp"
#include "utils/process/heap_settings.hpp"
#include "support/counted_new.hpp"
#include "support/editor_harness.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "../render/hand_programs.hpp"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

std::atomic<long> all_allocations{0};
std::atomic<long> imgui_allocations{0};
thread_local bool counting_thread = false;
long main_allocations = 0;

void count() {
    all_allocations.fetch_add(1, std::memory_order_relaxed);
    if (counting_thread) ++main_allocations;
}

void count_new(std::size_t) { count(); }

void* counted_imgui_alloc(size_t size, void*) {
    count();
    imgui_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void counted_imgui_free(void* p, void*) { std::free(p); }

struct Figures {
    double mean_ms, p50_ms, p95_ms;
    double all_per_frame, main_per_frame, imgui_per_frame;
};

constexpr int width = 1920, height = 1080;

// The subject's work in raw GL in a hidden window of the same size: the cube seen by both cameras
// (a 320 x 240 target and a 1920 x 1080 one), each as an ambient pass and a light pass, then, with the UI, the subject's own draw data
// drawn by Dear ImGui's OpenGL 3 renderer into a target of its own; the last target blitted to
// the window through a texture of the window's size (the screen's copy stage), presented and waited for.
class AnchorFrame {
public:
    bool ok() const { return context_ != nullptr; }

    AnchorFrame() {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ = SDL_CreateWindow("Anchor Frame", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) return;
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return;
        SDL_GL_SetSwapInterval(0);
        ambient_ = pipeline_of(velmar::bench::hand_textured_vs, velmar::bench::hand_custom_color_ps);
        light_ = pipeline_of(velmar::bench::hand_phong_vs, velmar::bench::hand_phong_dir_ps);
        make_cube();
        display_ = make_target(320, 240);
        editor_ = make_target(width, height);
        display_blocks_ = make_blocks(display_);
        editor_blocks_ = make_blocks(editor_);
        ui_ = make_target(width, height);
        screen_ = make_target(width, height);

        // Its own context, current only while the renderer runs: the subject's stays current.
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ui_context_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(ui_context_);
        ImGui_ImplOpenGL3_Init("#version 450");
        ImGui_ImplOpenGL3_NewFrame();  // makes its programs and buffers
        ImGui::SetCurrentContext(previous);
        SDL_GL_MakeCurrent(nullptr, nullptr);
    }
    ~AnchorFrame() {
        if (ui_context_) {
            SDL_GL_MakeCurrent(window_, context_);
            ImGuiContext* previous = ImGui::GetCurrentContext();
            ImGui::SetCurrentContext(ui_context_);
            ImGui_ImplOpenGL3_Shutdown();
            ImGui::DestroyContext(ui_context_);
            ImGui::SetCurrentContext(previous == ui_context_ ? nullptr : previous);
        }
        for (auto& list : lists_) IM_DELETE(list);
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
    }

    // A copy of the current context's last draw data, its font atlas bound to a copy of the
    // subject's atlas and every other texture to the anchor's display target.
    void take_draw_data() {
        const ImDrawData* data = ImGui::GetDrawData();
        if (!data) return;
        const ImTextureID font = ImGui::GetIO().Fonts->TexID;
        SDL_GL_MakeCurrent(window_, context_);
        if (!font_) {
            unsigned char* pixels = nullptr;
            int w = 0, h = 0;
            ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
            glCreateTextures(GL_TEXTURE_2D, 1, &font_);
            glTextureStorage2D(font_, 1, GL_RGBA8, w, h);
            glTextureSubImage2D(font_, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            glTextureParameteri(font_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTextureParameteri(font_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        SDL_GL_MakeCurrent(nullptr, nullptr);
        for (auto& list : lists_) IM_DELETE(list);
        lists_.clear();
        for (int i = 0; i < data->CmdListsCount; ++i) {
            ImDrawList* copy = data->CmdLists[i]->CloneOutput();
            for (ImDrawCmd& cmd : copy->CmdBuffer)
                cmd.TextureId = texture_ref(cmd.TextureId == font ? font_ : display_.colour);
            lists_.push_back(copy);
        }
        data_ = *data;
        commands_ = 0;
        for (const ImDrawList* list : lists_) commands_ += list->CmdBuffer.Size;
        data_.CmdLists = lists_.Data;
        data_.CmdListsCount = lists_.Size;
    }

    void frame(bool ui) {
        SDL_GL_MakeCurrent(window_, context_);
        draw_cube(display_, display_blocks_);
        draw_cube(editor_, editor_blocks_);
        const Target* shown = &editor_;
        if (ui) {
            glBindFramebuffer(GL_FRAMEBUFFER, ui_.framebuffer);
            glViewport(0, 0, width, height);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            ImGuiContext* previous = ImGui::GetCurrentContext();
            ImGui::SetCurrentContext(ui_context_);
            ImGui_ImplOpenGL3_RenderDrawData(&data_);
            ImGui::SetCurrentContext(previous);
            shown = &ui_;
        }
        // As the screen's copy stage: the shown image into a texture of the window's size, that into
        // the window.
        glBlitNamedFramebuffer(shown->framebuffer, screen_.framebuffer, 0, 0, width, height, 0, 0, width, height,
                               GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBlitNamedFramebuffer(screen_.framebuffer, 0, 0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                               GL_NEAREST);
        if (read_next_) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            picture_.assign(std::size_t(width) * height * 4, 0);
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture_.data());
            read_next_ = false;
        }
        SDL_GL_SwapWindow(window_);
        glFinish();
        SDL_GL_MakeCurrent(nullptr, nullptr);
    }

    // What the renderer draws each frame: triangles and draw commands.
    int triangles() const { return data_.TotalIdxCount / 3; }
    int commands() const { return commands_; }

    // The next frame's picture, read before its present: RGBA rows bottom to top.
    void read_next() { read_next_ = true; }
    const std::vector<unsigned char>& picture() const { return picture_; }

private:
    struct Target {
        GLuint framebuffer = 0, colour = 0, depth = 0;
        int width = 0, height = 0;
    };

    static ImTextureID texture_ref(GLuint texture) {
        return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
    }

    Target make_target(int w, int h) {
        Target t{0, 0, 0, w, h};
        glCreateTextures(GL_TEXTURE_2D, 1, &t.colour);
        glTextureStorage2D(t.colour, 1, GL_RGBA8, w, h);
        glTextureParameteri(t.colour, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTextureParameteri(t.colour, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glCreateRenderbuffers(1, &t.depth);
        glNamedRenderbufferStorage(t.depth, GL_DEPTH24_STENCIL8, w, h);
        glCreateFramebuffers(1, &t.framebuffer);
        glNamedFramebufferTexture(t.framebuffer, GL_COLOR_ATTACHMENT0, t.colour, 0);
        glNamedFramebufferRenderbuffer(t.framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        return t;
    }

    // The harness's OBJ cube, one face normal per corner: 36 vertices.
    void make_cube() {
        std::vector<float> vertices;
        const auto face = [&](int axis, float sign) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
            for (const auto& c : corners) {
                float p[3], n[3] = {0, 0, 0};
                p[axis] = sign;
                p[u] = c[0];
                p[v] = c[1];
                n[axis] = sign;
                vertices.insert(vertices.end(), {p[0], p[1], p[2], n[0], n[1], n[2]});
            }
        };
        for (int axis = 0; axis < 3; ++axis) {
            face(axis, 1.0f);
            face(axis, -1.0f);
        }
        glCreateBuffers(1, &cube_buffer_);
        glNamedBufferStorage(cube_buffer_, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), 0);
        glCreateVertexArrays(1, &cube_vao_);
        glVertexArrayVertexBuffer(cube_vao_, 0, cube_buffer_, 0, 6 * sizeof(float));
        for (GLuint a = 0; a < 2; ++a) {
            glEnableVertexArrayAttrib(cube_vao_, a);
            glVertexArrayAttribFormat(cube_vao_, a, 3, GL_FLOAT, GL_FALSE, a * 3 * sizeof(float));
            glVertexArrayAttribBinding(cube_vao_, a, 0);
        }
    }

    // The prelude of the hand-written programs: the bindings below, attributes 0 position,
    // 1 normal, 2 texture coordinate.
    static GLuint program_of(GLenum stage, const char* body) {
        const std::string source = std::string("#version 450 core\n#define VS_CB 0\n#define PS_CB 14\n") +
                                   "#define IN_POSITION0 0\n#define IN_NORMAL0 1\n#define IN_TEXCOORD0 2\n" +
                                   "#define UNIT_T2 2\n#define UNIT_T3 3\n#define UNIT_T4 4\n#define UNIT_T5 5\n" + body;
        const char* text = source.c_str();
        const GLuint program = glCreateShaderProgramv(stage, 1, &text);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            char log[2048] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            std::fprintf(stderr, "anchor program: %s\n", log);
            std::abort();
        }
        return program;
    }
    GLuint pipeline_of(const char* vs, const char* ps) {
        GLuint pipeline = 0;
        glCreateProgramPipelines(1, &pipeline);
        glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, program_of(GL_VERTEX_SHADER, vs));
        glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, program_of(GL_FRAGMENT_SHADER, ps));
        return pipeline;
    }

    // One buffer of the constant blocks a camera's passes read, each on a 256-byte step: 0 the
    // ambient transform, 1 the light pass's transforms, 2 the light space, 3 the ambient colour,
    // 4 the ambient flags, 5 the light, 6 the material, 7 the viewer, 8 the light flags.
    static constexpr GLintptr step = 256;
    // Seen from the origin along +z with the camera's field of view, 45, which the render system
    // takes as radians; near 0.1, far 200. The cube's material is diffuse only (ambient and
    // specular black) under a white directional light along +z, unshadowed.
    GLuint make_blocks(const Target& t) {
        const float f = 1.0f / std::tan(0.5f * 45.0f), a = float(t.width) / float(t.height);
        const float n = 0.1f, far = 200.0f;
        // Column-major; x mirrored so that +z is forward (a left-handed view). The model matrix
        // moves the cube to z = 4.
        const float projection[16] = {f / a, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + n) / (far - n), 1,
                                      0, 0, -2 * far * n / (far - n), 0};
        const float model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 4, 1};
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        float mvp[16];
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) sum += projection[k * 4 + r] * model[c * 4 + k];
                mvp[c * 4 + r] = sum;
            }
        std::vector<unsigned char> blocks(9 * step, 0);
        const auto put = [&](int at, const void* data, std::size_t size) { std::memcpy(&blocks[at * step], data, size); };
        put(0, mvp, 64);
        // The light pass's transforms: mvp, model view (the view is the identity), model, normal matrix.
        put(1, mvp, 64);
        std::memcpy(&blocks[1 * step + 64], model, 64);
        std::memcpy(&blocks[1 * step + 128], model, 64);
        std::memcpy(&blocks[1 * step + 192], identity, 64);
        put(2, identity, 64);
        const float ambient[4] = {0, 0, 0, 1};
        put(3, ambient, 16);
        const std::int32_t ambient_flags[4] = {0, 1, 0, 0};
        put(4, ambient_flags, 16);
        const float light[13] = {0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1};  // position, direction, colour, intensity
        put(5, light, sizeof light);
        const float material[13] = {0, 0, 0, 1, 0.1f, 0.2f, 0.9f, 1, 0, 0, 0, 1, 1};  // ambient, diffuse, specular, shininess
        put(6, material, sizeof material);
        const float viewer[4] = {0, 0, 0, 0};
        put(7, viewer, 16);
        const std::int32_t light_flags[4] = {0, 0, 0, 0};
        put(8, light_flags, 16);
        GLuint buffer = 0;
        glCreateBuffers(1, &buffer);
        glNamedBufferStorage(buffer, GLsizeiptr(blocks.size()), blocks.data(), 0);
        return buffer;
    }

    void draw_cube(const Target& t, GLuint blocks) {
        const auto bind = [&](GLuint binding, int at, GLsizeiptr size) {
            glBindBufferRange(GL_UNIFORM_BUFFER, binding, blocks, at * step, size);
        };
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        glViewport(0, 0, t.width, t.height);
        glClearColor(0, 0, 0, 0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(cube_vao_);
        // Ambient pass.
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        bind(0, 0, 64);
        bind(14 + 0, 3, 16);
        bind(14 + 5, 4, 16);
        glBindProgramPipeline(ambient_);
        glDrawArrays(GL_TRIANGLES, 0, 36);
        // The light's pass, added where the ambient pass left the nearest depth.
        glDepthFunc(GL_EQUAL);
        glDepthMask(GL_FALSE);  // equal depth only: a write would store what is there
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        bind(0, 1, 256);
        bind(1, 2, 64);
        bind(14 + 0, 5, 64);
        bind(14 + 1, 6, 64);
        bind(14 + 4, 7, 16);
        bind(14 + 5, 8, 16);
        glBindProgramPipeline(light_);
        glDrawArrays(GL_TRIANGLES, 0, 36);
        glBindProgramPipeline(0);
        glDisable(GL_BLEND);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint ambient_ = 0, light_ = 0, cube_buffer_ = 0, cube_vao_ = 0, font_ = 0;
    GLuint display_blocks_ = 0, editor_blocks_ = 0;
    Target display_, editor_, ui_, screen_;
    ImGuiContext* ui_context_ = nullptr;
    ImVector<ImDrawList*> lists_;
    ImDrawData data_;
    int commands_ = 0;
    bool read_next_ = false;
    std::vector<unsigned char> picture_;
};

double ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

Figures figures_of(std::vector<double> times, long all, long main, long imgui) {
    const double frames = double(times.size());
    double sum = 0;
    for (double t : times) sum += t;
    std::sort(times.begin(), times.end());
    return {sum / frames, times[times.size() / 2], times[times.size() * 95 / 100], double(all) / frames,
            double(main) / frames, double(imgui) / frames};
}

// Pixels whose colour differs by more than a few steps between the subject's picture (rows top
// to bottom) and the anchor's (bottom to top).
long differing_pixels(const velmar::utils::Image& subject, const std::vector<unsigned char>& anchor) {
    if (subject.meta.size.width != std::uint64_t(width) || subject.meta.size.height != std::uint64_t(height) ||
        subject.data.size() < anchor.size() || anchor.size() != std::size_t(width) * height * 4)
        return long(width) * height;
    long differing = 0;
    for (int y = 0; y < height; ++y) {
        const unsigned char* s = &subject.data[std::size_t(y) * width * 4];
        const unsigned char* a = &anchor[std::size_t(height - 1 - y) * width * 4];
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < 3; ++k)
                if (std::abs(int(s[x * 4 + k]) - int(a[x * 4 + k])) > 8) {
                    ++differing;
                    break;
                }
    }
    return differing;
}

// The anchor's and the subject's pictures of one more frame each; the share of pixels that differ.
double picture_difference(velmar::test::EditorHarness& harness, AnchorFrame& anchor, bool ui) {
    harness.frame();
    if (ui) anchor.take_draw_data();
    anchor.read_next();
    anchor.frame(ui);
    return double(differing_pixels(harness.window_picture(), anchor.picture())) / (double(width) * height);
}

struct Measured {
    Figures subject, anchor;
    double difference;
    long rested;  // timed frames whose tick drew nothing
};

// Interleaved rounds, each a run of anchor frames and a run of subject frames, the side that
// goes first alternating. A frame's end does not wait for all its GPU work (a camera image that
// is not shown may still be drawing), so the first frame of each run, which meets the other
// side's leftover, is not timed; the others carry their own side's. With the UI the anchor takes
// the draw data of the subject's latest frame. The anchor's allocations are not counted.
Measured measure(velmar::test::EditorHarness& harness, AnchorFrame& anchor, bool ui, int frames) {
    constexpr int run = 5;
    harness.run_frames(20);  // warm-up: targets, meshes and pipelines made
    if (ui) anchor.take_draw_data();
    for (int i = 0; i < 5; ++i) anchor.frame(ui);
    std::vector<double> times, anchor_times;
    times.reserve(static_cast<std::size_t>(frames));
    anchor_times.reserve(static_cast<std::size_t>(frames));
    long all = 0, main = 0, imgui = 0, rested = 0;
    auto& render_system = velmar::engine::require_render_backend().render_system();
    const auto anchor_run = [&] {
        for (int i = 0; i < run; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            anchor.frame(ui);
            if (i > 0) anchor_times.push_back(ms_since(t0));
        }
    };
    const auto subject_run = [&] {
        for (int i = 0; i < run; ++i) {
            const long all0 = all_allocations.load();
            const long main0 = main_allocations;
            const long imgui0 = imgui_allocations.load();
            const std::uint64_t drawn = render_system.ticks_drawn();
            const auto t0 = std::chrono::steady_clock::now();
            harness.frame();
            const double ms = ms_since(t0);
            if (render_system.ticks_drawn() == drawn) ++rested;
            if (i > 0) {
                times.push_back(ms);
                all += all_allocations.load() - all0;
                main += main_allocations - main0;
                imgui += imgui_allocations.load() - imgui0;
            }
        }
        if (ui) anchor.take_draw_data();
    };
    for (int round = 0; int(times.size()) < frames; ++round) {
        if (round % 2 == 0) {
            anchor_run();
            subject_run();
        } else {
            subject_run();
            anchor_run();
        }
    }
    const double difference = picture_difference(harness, anchor, ui);
    return {figures_of(std::move(times), all, main, imgui), figures_of(std::move(anchor_times), 0, 0, 0), difference,
            rested};
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 100, items = 2000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--items")) items = std::atoi(argv[i + 1]);
    }
    velmar::test::set_allocation_hook(count_new);
    velmar::utils::keep_freed_memory();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("VKD3D_SHADER_DEBUG", "none", 0);
    // The harness's scene holds still: without this the render system rests and a frame draws nothing.
    setenv("VELMAR_TEST_DRAW_EVERY_TICK", "1", 1);
    if (!velmar::win32::init_video()) {
        std::fprintf(stderr, "no video\n");
        return 1;
    }
    AnchorFrame anchor;
    if (!anchor.ok()) {
        std::fprintf(stderr, "no GL context for the anchor: %s\n", SDL_GetError());
        return 1;
    }
    counting_thread = true;
    std::vector<std::string> labels;
    for (int i = 0; i < items; ++i) labels.push_back("Item " + std::to_string(i));
    const auto text_grid = [&] {
        // All items on screen: a grid over a window the size of the display.
        ImGui::SetNextWindowPos(ImVec2(0, 20));
        ImGui::SetNextWindowSize(ImVec2(1920, 1060));
        ImGui::Begin("Bench Text", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        const int columns = 25;
        for (int i = 0; i < items; ++i) {
            ImGui::SetCursorPos(ImVec2(8.0f + float(i % columns) * 76.0f, 4.0f + float(i / columns) * 13.0f));
            ImGui::TextUnformatted(labels[static_cast<std::size_t>(i)].c_str());
        }
        ImGui::End();
    };

    // The same scene, cameras and window each time; only the editor camera's pipe differs.
    const auto run = [&](bool layer) {
        velmar::test::EditorHarness harness(width, height, {layer});
        ImGui::SetAllocatorFunctions(counted_imgui_alloc, counted_imgui_free, nullptr);
        harness.set_extra_ui(text_grid);
        return measure(harness, anchor, layer, frames);
    };
    const Measured without = run(false);
    const Measured with = run(true);
    const int triangles = anchor.triangles(), commands = anchor.commands();

    std::printf("%d x %d, %d timed frames each in runs of 5 (the first of each run not timed), %d text items, each "
                "frame waits for its present; the UI: %d triangles in %d draw commands\n",
                width, height, frames, items, triangles, commands);
    std::printf("%-26s %9s %9s %9s %14s %14s %14s\n", "", "mean ms", "p50 ms", "p95 ms", "allocs/frame",
                "main thread", "Dear ImGui");
    const auto row = [](const char* name, const Figures& f) {
        std::printf("%-26s %9.2f %9.2f %9.2f %14.1f %14.1f %14.1f\n", name, f.mean_ms, f.p50_ms, f.p95_ms,
                    f.all_per_frame, f.main_per_frame, f.imgui_per_frame);
    };
    row("without the layer", without.subject);
    row("anchor: raw passes + blit", without.anchor);
    row("with the layer", with.subject);
    row("anchor: + ImGui GL3 draw", with.anchor);
    std::printf("layer cost: %.2f ms per frame (anchor's UI: %.2f ms)\n", with.subject.mean_ms - without.subject.mean_ms,
                with.anchor.mean_ms - without.anchor.mean_ms);
    constexpr double goal = 1.2;
    const auto ratio = [&](const char* name, const Measured& m) {
        const double r = m.subject.mean_ms / m.anchor.mean_ms;
        std::printf("%s: subject %.2f ms, anchor %.2f ms, ratio %.2f (p50 %.2f), goal at most %.1f: %s\n", name,
                    m.subject.mean_ms, m.anchor.mean_ms, r, m.subject.p50_ms / m.anchor.p50_ms, goal,
                    r <= goal ? "met" : "NOT MET");
    };
    ratio("without the layer", without);
    ratio("with the layer", with);
    // Both sides draw the same triangles with the same rules: only rounding may differ.
    constexpr double most_differing = 0.001;
    bool right = true;
    for (const auto& [name, m] : {std::pair{"without the layer", &without}, std::pair{"with the layer", &with}}) {
        std::printf("%s: %.3f %% of pixels differ from the anchor's picture (at most %.2f %%)\n", name,
                    100.0 * m->difference, 100.0 * most_differing);
        if (m->rested != 0) {
            std::fprintf(stderr, "FAILED: %ld frames %s drew nothing\n", m->rested, name);
            right = false;
        }
        if (!(m->difference <= most_differing)) {
            std::fprintf(stderr, "FAILED: the subject's picture %s is not the anchor's\n", name);
            right = false;
        }
    }
    if (!right) return 2;
    return 0;
}
