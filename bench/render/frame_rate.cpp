// Ticks per second of the whole render road: 50 boxes before a wide flat box that takes their
// shadows, one shadowed directional light at a slant, a camera
// drawn through its pipe into an 800 x 600 window screen; the single buffer of recording on the
// calling thread vs double and triple buffering on the recording pool. Each mode is timed in
// rounds interleaved with the anchor, the bench's own raw GL drawing of the same scene with the
// same programs (raw_scene.hpp); the pictures of both are compared, and more than one pixel in a
// thousand unlike fails the bench.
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
#include <cstdlib>
#include <string>

using namespace velmar;
using Clock = std::chrono::steady_clock;

namespace {

struct Result {
    double ticks_per_second;
    double mean_ms;
    double raw_ms;
    std::size_t pixels_unlike;  // of the camera's picture, against the raw program's
    int largest_difference;     // in one channel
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
bench::RawSceneInput raw_input() {
    auto& core = engine::render_backend()->render_system().core();
    bench::RawSceneInput input;
    input.camera = core.camera_containers.at(0)->camera();
    input.light = backend::make_dir_light_pack(core.lights.items.begin()->second);
    input.commands = core.last_frame;
    input.shader_folder = "resources/shaders/materials";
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

Result run(utils::FrameBufferStyle style, bool pooled, double seconds, const std::string& png) {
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
        auto camera = std::make_shared<engine::CameraComponent>(800, 600);
        auto camera_place = std::make_shared<engine::TranslationComponent>();
        camera_place->translate = {0.0f, 0.0f, -20.0f};
        camera_object->add_component(camera_place);
        camera_object->add_component(camera);
        auto screen_object = scene.create_object("Screen", nullptr);
        auto screen = std::make_shared<engine::ScreenComponent>(800.0f, 600.0f);
        screen->set_screen_type(1);
        screen_object->add_component(screen);
        auto pipe_object = scene.create_object("Pipe", nullptr);
        pipe_object->add_component(std::make_shared<engine::PipeComponent>(camera, screen));

        engine::RenderSystem system(scene.scene().controller().systems().object_query());
        spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->set_level(spdlog::level::warn); });
        auto tick = [&] { system.update(); };
        const auto warm_end = Clock::now() + std::chrono::milliseconds(1200);  // past the rescan periods
        while (Clock::now() < warm_end) tick();
        bench::RawScene raw(raw_input());
        for (int i = 0; i < 10; ++i) raw.frame();
        // Interleaved rounds; the best round of each side is what survives other load.
        double best = 1e30, best_raw = 1e30;
        for (int r = 0; r < rounds; ++r) {
            best = std::min(best, time_calls(seconds / rounds, tick));
            best_raw = std::min(best_raw, time_calls(seconds / rounds, [&] { raw.frame(); }));
        }
        auto& core = engine::render_backend()->render_system().core();
        // What the window screen shows next.
        const utils::Image mine = read_back(core.pipe_passes.at(0)->output().first);
        const utils::Image theirs = raw.picture();
        result = {1000.0 / best, best, best_raw, 0, 0};
        if (mine.data.size() != theirs.data.size()) {
            result.pixels_unlike = mine.meta.size.width * mine.meta.size.height;
        } else {
            for (std::size_t i = 0; i < mine.data.size(); i += 4) {
                int worst = 0;
                for (std::size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(mine.data[i + c]) - int(theirs.data[i + c])));
                if (worst) ++result.pixels_unlike;
                result.largest_difference = std::max(result.largest_difference, worst);
            }
        }
        if (!png.empty()) {
            save_png(mine, png + ".png");
            save_png(theirs, png + "_raw.png");
        }
    }
    engine::release_render_backend();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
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
    };
    // Recording on the calling thread always uses the single buffer.
    const Mode modes[] = {{"single, calling thread", utils::FrameBufferStyle::Triple, false},
                          {"double, pooled", utils::FrameBufferStyle::Double, true},
                          {"triple, pooled", utils::FrameBufferStyle::Triple, true}};
    std::printf("%-24s %9s %9s %12s %7s %14s\n", "mode", "ticks/s", "ms/tick", "raw ms/frame", "ratio",
                "pixels unlike");
    int status = 0;
    for (const auto& m : modes) {
        const Result r = run(m.style, m.pooled, seconds, png.empty() ? png : png + "_" + std::to_string(&m - modes));
        std::printf("%-24s %9.1f %9.2f %12.2f %7.2f %8zu (max %d)\n", m.name, r.ticks_per_second, r.mean_ms, r.raw_ms,
                    r.mean_ms / r.raw_ms, r.pixels_unlike, r.largest_difference);
        // A subject that skips its shadow pass differs in thousands of pixels; a shadow edge may
        // differ in a pixel or two.
        if (r.pixels_unlike > 800 * 600 / 1000) {
            std::fprintf(stderr, "FAIL: %s: the picture is not the raw program's\n", m.name);
            status = 1;
        }
    }
    std::printf("subject: ms per tick, anchor: the raw program's ms per frame, ratio per mode above (goal: at most 1.5)\n");
    return status;
}
