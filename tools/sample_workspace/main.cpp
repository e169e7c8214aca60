// sample_workspace <root>: builds the sample scene on a headless device and saves it as a
// workspace root (its pointer file, "workspace/" and "tool_ui/"). The root must be new or empty,
// so no file of an older save is left behind.
#include "sample_scene.hpp"

#include "backend/system/render_backend.hpp"
#include "engine/core/render_backend_holder.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

using namespace velmar;

// Save reports through notifications; the tool prints them and fails on any.
struct ConsoleUIService final : vosk::ui::IService {
    bool failed = false;
    void show_input_box(const vosk::ui::InputBoxInfo&, std::function<void(std::vector<std::string>)>) override {}
    void disable_editor() override {}
    void enable_editor() override {}
    void show_notification(const vosk::ui::NotificationInfo& info, std::function<void(bool)>) override {
        std::fprintf(stderr, "%s: %s\n", info.title.c_str(), info.message.c_str());
        failed = true;
    }
    void select_file(const vosk::ui::FileSelectCreateInfo&) override {}
    void save_ui_state(std::string_view folder) override { std::filesystem::create_directories(folder); }
    void load_ui_state(std::string_view) override {}
};

int write_sample(const std::filesystem::path& root) {
    if (std::filesystem::exists(root) && !std::filesystem::is_empty(root)) {
        std::fprintf(stderr, "%s is not empty; remove it first\n", root.c_str());
        return 1;
    }
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto made = backend::create_render_backend({});
    engine::install_render_backend(made);
    ConsoleUIService ui;
    {
        std::optional<engine_system::EngineController> controller(std::in_place);
        vosk::AppBackend app(&*controller, nullptr);
        app.set_ui_service([&ui]() -> vosk::ui::IService& { return ui; });
        vosk::sample::build_sample_scene(app);
        app.save_worskpace(root.string());
    }
    engine::release_render_backend();
    if (ui.failed) return 1;
    // Git keeps no empty folder; the UI state of the sample is empty.
    std::ofstream(root / "tool_ui" / ".gitkeep");
    std::printf("Sample written to %s\n", root.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <workspace root>\n", argv[0]);
        return 2;
    }
    try {
        return write_sample(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
