// video_workspace <root> <clip>: the sample scene with one more object, "Board", a plane whose
// template surface plays <clip> through the "File Source" creator; saved as a workspace root.
// The idle bench opens it for its playing case.
#include "sample_scene.hpp"

#include "engine/components/translation_component.hpp"
#include "sub_modules/surface_2d_template/source_template.hpp"
#include "sub_modules/surface_2d_template/template_surface_component.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using namespace velmar;

// Opens the clip before it makes the plane, so a clip that fails to open throws before any board
// exists.
void add_board(vosk::AppBackend& app, const std::filesystem::path& clip) {
    if (!app.media) throw std::runtime_error("No media engine");
    vosk::SourceCreator* files = nullptr;
    // No break: if two creators carry the name, the last one listed is used; with none, the
    // pointer stays null and the check below throws.
    for (auto* creator : vosk::list_source_creators(app.media->source_creators))
        if (creator->name() == "File Source") files = creator;
    if (!files) throw std::runtime_error("No File Source creator");
    // The creator gets two lines of text, a fixed first line and then the path: "File Media
    // Source", newline, "/tmp/clip.mp4".
    auto made = files->create("File Media Source\n" + clip.string(), "clip", {});
    if (!made.value) throw std::runtime_error("Clip not opened: " + made.error);
    const auto source = std::get<0>(*made.value);
    app.media->sources.add(files->name(), source);

    auto board = app.make_primitive_factory()->create_plane();
    board->set_name("Board");
    auto place = engine::component_of<engine::TranslationComponent>(*board);
    place->translate = {0.0f, 1.5f, 2.0f};
    place->rotate = {-1.5707964f, 0.0f, 0.0f};
    // 3.2 by 1.8 is 16:9, the shape of a 1920 x 1080 picture, so such a clip is not stretched.
    place->scale = {3.2f, 1.0f, 1.8f};
    auto surface = app.surf_templates.create_template_surface("Board");
    board->add_component(surface);
    surface->src_template()->set_source_wrap(app.surf_templates.create_source_wrap(source));
}

// Returns the process's exit status. The dummy audio driver is set without overwriting, so a
// caller's own SDL_AUDIODRIVER wins.
int write_workspace(const std::filesystem::path& root, const std::filesystem::path& clip) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const bool saved = vosk::sample::save_built_workspace(root, [&](vosk::AppBackend& app) {
        vosk::sample::build_sample_scene(app);
        add_board(app, clip);
    });
    return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <workspace root> <clip>\n", argv[0]);
        return 2;
    }
    try {
        // The absolute path keeps the creator's text independent of the working directory.
        return write_workspace(argv[1], std::filesystem::absolute(argv[2]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
