#include "support/fuzz_device.hpp"

#include "backend/wrappers/material.hpp"
#include "engine/core/render_backend_holder.hpp"

#include <cstdlib>
#include <filesystem>

namespace velmar::test {

void ensure_render_backend() {
    if (engine::render_backend() != nullptr) return;
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The back end reads its shaders from "resources/" of the build folder; the fuzzer's own
    // relative paths (corpus, artifacts) need the caller's folder back afterwards.
    const auto caller = std::filesystem::current_path();
    std::filesystem::current_path(VELMAR_BINARY_DIR);
    auto made = backend::create_render_backend({});
    std::filesystem::current_path(caller);
    engine::install_render_backend(made);
}

void drop_loaded_materials() {
    auto& materials = engine::require_render_backend().material_manager();
    for (const auto& name : materials.material_names()) {
        const auto found = materials.find_material(name);
        if (!found) continue;
        if (const auto material = found->lock()) materials.remove_material(material->id());
    }
}

}  // namespace velmar::test
