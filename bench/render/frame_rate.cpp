// Ticks per second of the whole render road: 50 boxes, one directional light, a camera drawn
// through its pipe into an 800 x 600 window screen; the single buffer of recording on the calling
// thread vs double and triple buffering on the recording pool. Run from the build folder (it reads
// "resources/materials.json"); without a display, SDL_VIDEODRIVER=offscreen.
#include "backend/render_backend.hpp"
#include "utils/heap_settings.hpp"
#include "engine/camera_component.hpp"
#include "engine/engine_controller.hpp"
#include "engine/engine_render_system.hpp"
#include "engine/engine_systems.hpp"
#include "engine/scene.hpp"
#include "engine/game_scene.hpp"
#include "engine/pipe_component.hpp"
#include "engine/render_backend_holder.hpp"
#include "engine/screen_component.hpp"
#include "engine/translation_component.hpp"
#include "model_io/default_material_provider.hpp"
#include "model_io/primitive_factory.hpp"
#include "model_io/scene_model.hpp"
#include "platform/win32/windows.hpp"
#include "backend/device.hpp"
#include "backend/device_context.hpp"
#include "backend/pipe_filter_pass.hpp"
#include "backend/render_system_impl.hpp"
#include "backend/texture_wraps.hpp"
#include "utils/file_io.hpp"
#include "utils/image_codec.hpp"

#include <gsl/span>

#include <spdlog/spdlog.h>

#include <unistd.h>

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
};

template <class T>
std::shared_ptr<T> first(const std::shared_ptr<engine::IGameObject>& object) {
    for (auto& c : object->components())
        if (auto t = std::dynamic_pointer_cast<T>(c.second)) return t;
    return nullptr;
}

// The pipe's last image, the one the window screen shows next.
void save_pipe_image(const std::string& path) {
    auto& core = engine::render_backend()->render_system().core();
    auto colour = core.pipe_passes.at(0)->output().first;
    if (!colour) return;
    auto images = engine::render_backend()->device->create_immediate_context()->read_image_view(colour->views.at(0));
    const std::string png = utils::encode_png(*images.at(0));
    utils::write_file_span(path, gsl::as_bytes(gsl::span<const char>(png.data(), png.size())));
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
        factory.create_dir_light();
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
        int ticks = 0;
        const auto begin = Clock::now();
        const auto end = begin + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            tick();
            ++ticks;
        }
        const double spent = std::chrono::duration<double>(Clock::now() - begin).count();
        if (!png.empty()) save_pipe_image(png);
        result = {ticks / spent, 1000.0 * spent / ticks};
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
    std::printf("%-24s %12s %10s\n", "mode", "ticks/s", "ms/tick");
    for (const auto& m : modes) {
        const Result r = run(m.style, m.pooled, seconds, png.empty() ? png : png + "_" + std::to_string(&m - modes) + ".png");
        std::printf("%-24s %12.1f %10.2f\n", m.name, r.ticks_per_second, r.mean_ms);
    }
    return 0;
}
