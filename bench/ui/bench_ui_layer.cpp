// The editor layer's cost per frame: the editor harness (menu bar, the standard dock windows, the
// display camera's image of the cube) plus 2,000 text items at 1920 x 1080, beside the same frame
// without the layer (the editor camera's pipe without a filter: its image is presented). Each
// frame is one tick of the engine's render system and waits for its present. Counts heap allocations per frame
// (operator new and Dear ImGui's allocator), on all threads and on the main thread alone.
//
//   bench_ui_layer [--frames N] [--items N]     (SDL offscreen driver unless SDL_VIDEODRIVER is set)
#include "platform/win32/windows.hpp"
#include "support/editor_harness.hpp"

#include <imgui.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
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

Figures measure(velmar::test::EditorHarness& harness, int frames) {
    harness.run_frames(20);  // warm-up: targets, meshes and pipelines made
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(frames));
    const long all0 = all_allocations.load();
    const long main0 = main_allocations;
    const long imgui0 = imgui_allocations.load();
    for (int i = 0; i < frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        harness.frame();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    const long all1 = all_allocations.load();
    const long main1 = main_allocations;
    const long imgui1 = imgui_allocations.load();
    double sum = 0;
    for (double t : times) sum += t;
    std::sort(times.begin(), times.end());
    return {sum / frames, times[times.size() / 2], times[times.size() * 95 / 100],
            double(all1 - all0) / frames, double(main1 - main0) / frames, double(imgui1 - imgui0) / frames};
}

}  // namespace

void* operator new(std::size_t size) {
    count();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
    int frames = 100, items = 2000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--items")) items = std::atoi(argv[i + 1]);
    }
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("VKD3D_SHADER_DEBUG", "none", 0);
    if (!velmar::win32::init_video()) {
        std::fprintf(stderr, "no video\n");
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
        velmar::test::EditorHarness harness(1920, 1080, {layer});
        ImGui::SetAllocatorFunctions(counted_imgui_alloc, counted_imgui_free, nullptr);
        harness.set_extra_ui(text_grid);
        const Figures figures = measure(harness, frames);
        return figures;
    };
    const Figures without = run(false);
    const Figures with = run(true);

    std::printf("1920 x 1080, %d frames each, %d text items, each frame waits for its present\n", frames, items);
    std::printf("%-22s %9s %9s %9s %14s %14s %14s\n", "", "mean ms", "p50 ms", "p95 ms", "allocs/frame", "main thread",
                "Dear ImGui");
    const auto row = [](const char* name, const Figures& f) {
        std::printf("%-22s %9.2f %9.2f %9.2f %14.1f %14.1f %14.1f\n", name, f.mean_ms, f.p50_ms, f.p95_ms,
                    f.all_per_frame, f.main_per_frame, f.imgui_per_frame);
    };
    row("without the layer", without);
    row("with the layer", with);
    std::printf("layer cost: %.2f ms per frame\n", with.mean_ms - without.mean_ms);
    return 0;
}
