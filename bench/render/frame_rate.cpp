// Ticks per second of the whole render road: 50 boxes before a wide flat box that takes their
// shadows, one shadowed directional light at a slant, a camera
// drawn through its pipe into an 800 x 600 window screen; the single buffer of recording on the
// calling thread vs double and triple buffering on the recording pool, then the same at the
// editor's 2400 x 1800. Each mode is timed in rounds interleaved with two anchors, the bench's own
// raw GL drawing of the same scene with the same passes (raw_scene.hpp): once with the translated
// programs, once with hand-written GLSL of the same lighting, so the translation's share shows
// apart from the render road's. The pictures are compared, and more than one pixel in a thousand
// unlike either anchor's fails the bench, as does a timed tick that drew nothing.
//   bench_render_frames [seconds per mode] [png prefix]
// Run from the build folder (it reads "resources/materials.json"); without a display,
// SDL_VIDEODRIVER=offscreen.
#include "backend/system/render_backend.hpp"
#include "utils/process/heap_settings.hpp"
#include "engine/components/camera_component.hpp"
#include "engine/loop/engine_controller.hpp"
#include "engine/render_sync/engine_render_system.hpp"
#include "engine/loop/engine_systems.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/game_scene.hpp"
#include "engine/components/pipe_component.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "engine/components/screen_component.hpp"
#include "engine/components/translation_component.hpp"
#include "model_io/scene_edit/default_material_provider.hpp"
#include "model_io/scene_edit/primitive_factory.hpp"
#include "model_io/scene_edit/scene_model.hpp"
#include "platform/win32/windows.hpp"
#include "backend/device/device.hpp"
#include "backend/core/device_context.hpp"
#include "backend/system/pipe_filter_pass.hpp"
#include "backend/system/render_system_impl.hpp"
#include "backend/wrappers/texture_wraps.hpp"
#include "backend/system/cam_render_container.hpp"
#include "utils/files/file_io.hpp"
#include "utils/images/image_codec.hpp"

#include "raw_scene.hpp"

#include <gsl/span>

#include <spdlog/spdlog.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

using namespace velmar;
using Clock = std::chrono::steady_clock;

namespace {

struct Unlike {
    std::size_t pixels = 0;  // of the camera's picture, against a raw program's
    int largest = 0;         // difference in one channel
};

struct Result {
    double ticks_per_second;
    double mean_ms;
    double raw_ms;   // the raw program with the translated programs
    double hand_ms;  // the raw program with hand-written GLSL
    Unlike raw, hand;
    std::uint64_t rested = 0;  // timed ticks that drew nothing
};

constexpr int rounds = 5;

template <class T>
std::shared_ptr<T> first(const std::shared_ptr<engine::IGameObject>& object) {
    for (auto& c : object->components())
        if (auto t = std::dynamic_pointer_cast<T>(c.second)) return t;
    return nullptr;
}

utils::Image read_back(const std::shared_ptr<backend::Texture>& texture) {
    auto images = engine::render_backend()->device->create_immediate_context()->read_image_view(texture->views.at(0));
    return std::move(*images.at(0));
}

void save_png(const utils::Image& image, const std::string& path) {
    const std::string png = utils::encode_png(image);
    utils::write_file_span(path, gsl::as_bytes(gsl::span<const char>(png.data(), png.size())));
}

// The scene as the render system holds it after a frame, for the raw program to draw.
Unlike compare(const utils::Image& mine, const utils::Image& theirs) {
    Unlike u;
    if (mine.data.size() != theirs.data.size()) return {std::size_t(mine.meta.size.width * mine.meta.size.height), 255};
    for (std::size_t i = 0; i < mine.data.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(mine.data[i + c]) - int(theirs.data[i + c])));
        if (worst) ++u.pixels;
        u.largest = std::max(u.largest, worst);
    }
    return u;
}

bench::RawSceneInput raw_input(bool hand_written) {
    auto& core = engine::render_backend()->render_system().core();
    bench::RawSceneInput input;
    input.camera = core.camera_containers.at(0)->camera();
    input.light = backend::make_dir_light_pack(core.lights.items.begin()->second);
    input.commands = core.last_frame;
    input.shader_folder = "resources/shaders/materials";
    input.hand_written = hand_written;
    return input;
}

// Seconds of ticks or frames; ms per call.
template <class F>
double time_calls(double seconds, F&& call) {
    int calls = 0;
    const auto begin = Clock::now();
    const auto end = begin + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        call();
        ++calls;
    }
    return 1000.0 * std::chrono::duration<double>(Clock::now() - begin).count() / calls;
}

Result run(utils::FrameBufferStyle style, bool pooled, int width, int height, double seconds, const std::string& png) {
    backend::RenderSystem::StartConfig config;
    config.fb_style = style;
    config.async_scheduling = pooled;
    auto made = backend::create_render_backend(config);
    engine::install_render_backend(made);
    Result result{};
    {
        engine_system::GameScene scene(engine::create_scene({}));
        vosk::SceneModel model(scene, nullptr);
        vosk::DefaultMaterialProvider materials;
        vosk::PrimitiveFactory factory(model, materials);
        for (int i = 0; i < 50; ++i) {
            auto box = factory.create_cube();
            auto t = first<engine::TranslationComponent>(box);
            t->translate = {-9.0f + 2.0f * (i % 10), -4.0f + 2.0f * (i / 10), 0.0f};
            t->scale = glm::vec3(0.6f);
        }
        // A wide flat box behind the boxes, as seen from the camera: the light falls on it at a
        // slant, so the compared picture holds the boxes' shadows and a subject without its shadow
        // pass differs from the raw program.
        auto floor = factory.create_cube();
        auto floor_place = first<engine::TranslationComponent>(floor);
        floor_place->translate = {0.0f, 0.0f, 3.0f};
        floor_place->scale = {12.0f, 6.0f, 0.2f};
        auto light = factory.create_dir_light();
        if (auto place = first<engine::TranslationComponent>(light)) place->rotate = {0.45f, 0.35f, 0.0f};
        auto camera_object = scene.create_object("Camera", nullptr);
        auto camera = std::make_shared<engine::CameraComponent>(width, height);
        auto camera_place = std::make_shared<engine::TranslationComponent>();
        camera_place->translate = {0.0f, 0.0f, -20.0f};
        camera_object->add_component(camera_place);
        camera_object->add_component(camera);
        auto screen_object = scene.create_object("Screen", nullptr);
        auto screen = std::make_shared<engine::ScreenComponent>(float(width), float(height));
        screen->set_screen_type(1);
        screen_object->add_component(screen);
        auto pipe_object = scene.create_object("Pipe", nullptr);
        pipe_object->add_component(std::make_shared<engine::PipeComponent>(camera, screen));

        engine::RenderSystem system(scene.scene().controller().systems().object_query());
        spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->set_level(spdlog::level::warn); });
        auto tick = [&] { system.update(); };
        const auto warm_end = Clock::now() + std::chrono::milliseconds(1200);  // past the rescan periods
        // A loaded machine may pass the warm-up in a few ticks: the raw programs take the camera as
        // the render system holds it, so wait until that holds the camera's place too.
        const auto placed = [&] {
            const auto& containers = engine::render_backend()->render_system().core().camera_containers;
            return !containers.empty() && containers.at(0)->camera().position[2] == camera_place->translate[2];
        };
        for (int ticks = 0; Clock::now() < warm_end || (!placed() && ticks < 1000); ++ticks) tick();
        if (!placed()) throw std::runtime_error("the render system never took the camera's place");
        bench::RawScene raw(raw_input(false)), hand(raw_input(true));
        for (int i = 0; i < 10; ++i) {
            raw.frame();
            hand.frame();
        }
        // Interleaved rounds; the best round of each side is what survives other load.
        double best = 1e30, best_raw = 1e30, best_hand = 1e30;
        auto& render_system = engine::render_backend()->render_system();
        const std::uint64_t drawn_before = render_system.ticks_drawn();
        std::uint64_t ticks = 0;
        const auto counted_tick = [&] {
            tick();
            ++ticks;
        };
        for (int r = 0; r < rounds; ++r) {
            best = std::min(best, time_calls(seconds / rounds, counted_tick));
            best_raw = std::min(best_raw, time_calls(seconds / rounds, [&] { raw.frame(); }));
            best_hand = std::min(best_hand, time_calls(seconds / rounds, [&] { hand.frame(); }));
        }
        const std::uint64_t rested = ticks - (render_system.ticks_drawn() - drawn_before);
        auto& core = render_system.core();
        // What the window screen shows next.
        const utils::Image mine = read_back(core.pipe_passes.at(0)->output().first);
        const utils::Image theirs = raw.picture(), by_hand = hand.picture();
        result = {1000.0 / best, best, best_raw, best_hand, compare(mine, theirs), compare(mine, by_hand), rested};
        if (!png.empty()) {
            save_png(mine, png + ".png");
            save_png(theirs, png + "_raw.png");
            save_png(by_hand, png + "_hand.png");
        }
    }
    engine::release_render_backend();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing in the scene changes between ticks: without this the render system rests and a tick
    // draws nothing.
    setenv("VELMAR_TEST_DRAW_EVERY_TICK", "1", 1);
    velmar::utils::keep_freed_memory();  // llvmpipe's threads otherwise make glibc trim constantly
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const std::string png = argc > 2 ? argv[2] : "";  // where to save the last image of each mode
    if (!win32::init_video()) {
        std::fprintf(stderr, "no video\n");
        return 1;
    }
    struct Mode {
        const char* name;
        utils::FrameBufferStyle style;
        bool pooled;
        int width, height;
        double goal;  // against the translated programs at 800 x 600, against hand-written GLSL at 2400 x 1800
    };
    // Recording on the calling thread always uses the single buffer. The last mode is the editor's
    // frame size, where the pixel programs take the time.
    const Mode modes[] = {{"single, calling thread", utils::FrameBufferStyle::Triple, false, 800, 600, 1.5},
                          {"double, pooled", utils::FrameBufferStyle::Double, true, 800, 600, 1.5},
                          {"triple, pooled", utils::FrameBufferStyle::Triple, true, 800, 600, 1.5},
                          {"2400 x 1800, double", utils::FrameBufferStyle::Double, true, 2400, 1800, 1.2}};
    std::printf("%-22s %8s %8s %9s %9s %7s %7s %16s %16s\n", "mode", "ticks/s", "ms/tick", "raw ms", "hand ms",
                "/raw", "/hand", "unlike raw", "unlike hand");
    int status = 0;
    for (const auto& m : modes) {
        const Result r = run(m.style, m.pooled, m.width, m.height, seconds,
                             png.empty() ? png : png + "_" + std::to_string(&m - modes));
        const double ratio = m.width == 800 ? r.mean_ms / r.raw_ms : r.mean_ms / r.hand_ms;
        std::printf("%-22s %8.1f %8.2f %9.2f %9.2f %7.2f %7.2f %8zu (max %3d) %8zu (max %3d)\n", m.name,
                    r.ticks_per_second, r.mean_ms, r.raw_ms, r.hand_ms, r.mean_ms / r.raw_ms, r.mean_ms / r.hand_ms,
                    r.raw.pixels, r.raw.largest, r.hand.pixels, r.hand.largest);
        std::printf("  %s: subject %.2f ms, anchor (%s) %.2f ms, ratio %.2f, goal at most %.1f: %s\n", m.name,
                    r.mean_ms, m.width == 800 ? "translated programs" : "hand-written GLSL",
                    m.width == 800 ? r.raw_ms : r.hand_ms, ratio, m.goal, ratio <= m.goal ? "met" : "NOT MET");
        // A subject that skips its shadow pass differs in thousands of pixels; a shadow edge may
        // differ in a pixel or two, and hand-written GLSL by a rounding step here and there.
        const std::size_t allowed = std::size_t(m.width) * m.height / 1000;
        if (r.rested != 0) {
            std::fprintf(stderr, "FAIL: %s: %llu timed ticks drew nothing\n", m.name, (unsigned long long)r.rested);
            status = 1;
        }
        for (const auto& [who, u] : {std::pair{"raw program", r.raw}, std::pair{"hand-written program", r.hand}})
            if (u.pixels > allowed) {
                std::fprintf(stderr, "FAIL: %s: the picture is not the %s's (%zu pixels, up to %d)\n", m.name, who,
                             u.pixels, u.largest);
                status = 1;
            }
    }
    std::printf("subject: ms per tick; anchors: the raw program's ms per frame with the translated programs (raw) and "
                "with hand-written GLSL (hand)\n");
    return status;
}
