// The editor layer's cost per frame: the editor harness (menu bar, the standard dock windows, the
// display camera's image of the cube) plus 2,000 text items at 1920 x 1080, beside the same frame
// without the layer (the editor camera's pipe without a filter: its image is presented). Each
// frame is one tick of the engine's render system and waits for its present. Counts heap allocations per frame
// (operator new and Dear ImGui's allocator), on all threads and on the main thread alone.
// The anchor, timed frame for frame between the harness's frames: raw GL in a window of the same
// size, cleared, one quad textured with a 1920 x 1080 picture, presented and waited for.
//
//   bench_ui_layer [--frames N] [--items N]     (SDL offscreen driver unless SDL_VIDEODRIVER is set)
#include "platform/win32/windows.hpp"
#include "utils/process/heap_settings.hpp"
#include "support/counted_new.hpp"
#include "support/editor_harness.hpp"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

// Clear, one textured quad over the window, present, wait: the least a frame of this size costs.
class RawFrame {
public:
    bool ok() const { return context_ != nullptr; }

    RawFrame() {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ = SDL_CreateWindow("Raw Frame", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) return;
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return;
        SDL_GL_SetSwapInterval(0);
        static const char* vs = R"(#version 450 core
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) out vec2 uv;
void main() {
    uv = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
})";
        static const char* fs = R"(#version 450 core
layout(binding = 0) uniform sampler2D picture;
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 colour;
void main() { colour = texture(picture, uv); })";
        glCreateProgramPipelines(1, &pipeline_);
        glUseProgramStages(pipeline_, GL_VERTEX_SHADER_BIT, glCreateShaderProgramv(GL_VERTEX_SHADER, 1, &vs));
        glUseProgramStages(pipeline_, GL_FRAGMENT_SHADER_BIT, glCreateShaderProgramv(GL_FRAGMENT_SHADER, 1, &fs));
        std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7 / 5);
        glCreateTextures(GL_TEXTURE_2D, 1, &texture_);
        glTextureStorage2D(texture_, 1, GL_RGBA8, width, height);
        glTextureSubImage2D(texture_, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glCreateSamplers(1, &sampler_);
        glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glCreateVertexArrays(1, &vao_);
        SDL_GL_MakeCurrent(nullptr, nullptr);
    }
    ~RawFrame() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
    }

    void frame() {
        SDL_GL_MakeCurrent(window_, context_);
        glViewport(0, 0, width, height);
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindProgramPipeline(pipeline_);
        glBindVertexArray(vao_);
        glBindTextureUnit(0, texture_);
        glBindSampler(0, sampler_);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(window_);
        glFinish();
        SDL_GL_MakeCurrent(nullptr, nullptr);
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint pipeline_ = 0, texture_ = 0, sampler_ = 0, vao_ = 0;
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

// The harness's frames with an anchor frame before each; the anchor's allocations are not counted.
std::pair<Figures, Figures> measure(velmar::test::EditorHarness& harness, RawFrame& raw, int frames) {
    harness.run_frames(20);  // warm-up: targets, meshes and pipelines made
    for (int i = 0; i < 5; ++i) raw.frame();
    std::vector<double> times, raw_times;
    times.reserve(static_cast<std::size_t>(frames));
    raw_times.reserve(static_cast<std::size_t>(frames));
    long all = 0, main = 0, imgui = 0;
    for (int i = 0; i < frames; ++i) {
        const auto r0 = std::chrono::steady_clock::now();
        raw.frame();
        raw_times.push_back(ms_since(r0));
        const long all0 = all_allocations.load();
        const long main0 = main_allocations;
        const long imgui0 = imgui_allocations.load();
        const auto t0 = std::chrono::steady_clock::now();
        harness.frame();
        times.push_back(ms_since(t0));
        all += all_allocations.load() - all0;
        main += main_allocations - main0;
        imgui += imgui_allocations.load() - imgui0;
    }
    return {figures_of(std::move(times), all, main, imgui), figures_of(std::move(raw_times), 0, 0, 0)};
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
    if (!velmar::win32::init_video()) {
        std::fprintf(stderr, "no video\n");
        return 1;
    }
    RawFrame raw;
    if (!raw.ok()) {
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
        return measure(harness, raw, frames);
    };
    const auto [without, raw_without] = run(false);
    const auto [with, raw_with] = run(true);

    std::printf("%d x %d, %d frames each, %d text items, each frame waits for its present\n", width, height,
                frames, items);
    std::printf("%-22s %9s %9s %9s %14s %14s %14s\n", "", "mean ms", "p50 ms", "p95 ms", "allocs/frame", "main thread",
                "Dear ImGui");
    const auto row = [](const char* name, const Figures& f) {
        std::printf("%-22s %9.2f %9.2f %9.2f %14.1f %14.1f %14.1f\n", name, f.mean_ms, f.p50_ms, f.p95_ms,
                    f.all_per_frame, f.main_per_frame, f.imgui_per_frame);
    };
    row("anchor (beside without)", raw_without);
    row("without the layer", without);
    row("anchor (beside with)", raw_with);
    row("with the layer", with);
    std::printf("layer cost: %.2f ms per frame\n", with.mean_ms - without.mean_ms);
    std::printf("without the layer / anchor: %.2f (p50 %.2f)\n", without.mean_ms / raw_without.mean_ms,
                without.p50_ms / raw_without.p50_ms);
    std::printf("with the layer / anchor: %.2f (p50 %.2f)\n", with.mean_ms / raw_with.mean_ms,
                with.p50_ms / raw_with.p50_ms);
    return 0;
}
