// sample_workspace <root>: builds the sample scene on a headless device and saves it as a
// workspace root (its pointer file, "workspace/" and "tool_ui/"). The root must be new or empty,
// so no file of an older save is left behind.
#include "sample_scene.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>

namespace {

using namespace velmar;

int write_sample(const std::filesystem::path& root) {
    if (std::filesystem::exists(root) && !std::filesystem::is_empty(root)) {
        std::fprintf(stderr, "%s is not empty; remove it first\n", root.c_str());
        return 1;
    }
    if (!vosk::sample::save_built_workspace(root, vosk::sample::build_sample_scene)) return 1;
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
