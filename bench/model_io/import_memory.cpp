// The editor's resident growth from importing a 2,000,000-triangle OBJ (every face corner its own
// vertex under the import flags: 6,000,000 vertices) onto a GPU device, beside the imported meshes'
// own vertex and index bytes. Goal: growth at most 2 x those bytes.
// Usage: SDL_VIDEODRIVER=offscreen bench_model_io_import_memory [side]   (default 1000: 2 x side² triangles)
#include "backend/system/render_backend.hpp"
#include "utils/process/resident_memory.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "engine/scene/game_scene.hpp"
#include "engine/scene/scene.hpp"
#include "model_io/import/model_read.hpp"
#include "model_io/scene_edit/scene_model.hpp"
#include "platform/win32/windows.hpp"
#include "utils/process/heap_settings.hpp"

#include <spdlog/spdlog.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace velmar;

// A flat grid of side x side squares, two triangles each, positions only (as the editor's test).
void write_grid(const std::filesystem::path& path, int side) {
    std::ofstream out(path, std::ios::binary);
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x) out << "v " << x << ' ' << y << " 0\n";
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int a = y * (side + 1) + x + 1, b = a + 1, c = a + side + 1, d = c + 1;
            out << "f " << a << ' ' << b << ' ' << d << "\nf " << a << ' ' << d << ' ' << c << '\n';
        }
}

// Resident bytes of this process.
std::size_t resident_bytes() { return velmar::utils::resident_bytes().value_or(0); }

struct Counted {
    std::size_t meshes = 0;
    std::size_t vertices = 0;
    std::size_t triangles = 0;
    std::size_t bytes = 0;  // the meshes' own vertex streams and indices
};

void count(const std::shared_ptr<engine::IGameObject>& object, Counted& out) {
    for (const auto& entry : object->components()) {
        const auto meshes = std::dynamic_pointer_cast<engine::MeshComponent>(entry.second);
        if (!meshes) continue;
        for (const auto& mesh : *meshes->meshes) {
            std::vector<backend::Float3> positions, normals;
            std::vector<backend::Float2> uvs;
            std::vector<backend::Triangle> triangles;
            backend::get_mesh_vertices(*mesh, positions);
            backend::get_mesh_normals(*mesh, normals);
            backend::get_mesh_tex_coords(*mesh, uvs);
            backend::get_mesh_indices(*mesh, triangles);
            ++out.meshes;
            out.vertices += positions.size();
            out.triangles += triangles.size();
            out.bytes += positions.size() * sizeof(backend::Float3) + normals.size() * sizeof(backend::Float3) +
                         uvs.size() * sizeof(backend::Float2) + triangles.size() * sizeof(backend::Triangle);
        }
    }
    for (const auto& child : object->children()) count(child, out);
}

constexpr double MiB = 1024.0 * 1024.0;

}  // namespace

int main(int argc, char** argv) {
    utils::keep_freed_memory();  // as the editor starts
    const int side = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
    if (!win32::init_video()) {
        std::fprintf(stderr, "no video\n");
        return 1;
    }
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->set_level(spdlog::level::warn); });
    const auto dir = std::filesystem::temp_directory_path() / ("velmar_import_memory_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto small = dir / "small.obj", large = dir / "large.obj";
    write_grid(small, 10);
    write_grid(large, side);

    auto made = backend::create_render_backend({});
    engine::install_render_backend(made);
    int status = 0;
    {
        engine_system::GameScene scene(engine::create_scene({}));
        vosk::SceneModel model(scene, nullptr);
        // One small import first, so that what every first import sets up is not counted.
        model.import_3d_model(small.string());
        Counted warm;
        for (const auto& root : scene.scene().root_objects()) count(root, warm);

        const std::size_t before = resident_bytes();
        const std::size_t peak_before = velmar::utils::peak_resident_bytes();
        std::shared_ptr<engine::IGameObject> root;
        {
            // Read and brought into the scene, then the read model dropped, as the editor does.
            const auto read = modelIO::ModelRead::from_file(large.string());
            root = model.add_3d_model(*read, large.string()).root;
        }
        // Reading the small model back waits for every upload before it on the device's thread.
        count(scene.scene().root_objects().front(), warm);
        const std::size_t after = resident_bytes();
        const std::size_t peak = velmar::utils::peak_resident_bytes();
        Counted imported;
        if (root) count(root, imported);
        const std::size_t expected = 2u * static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
        const double growth = double(after > before ? after - before : 0);
        std::printf("OBJ of %zu triangles: %zu meshes, %zu vertices, %zu triangles imported\n", expected,
                    imported.meshes, imported.vertices, imported.triangles);
        std::printf("subject (resident growth) %.1f MiB, anchor (the meshes' own vertex and index bytes) %.1f MiB, "
                    "ratio %.2f (goal: at most 2.0); peak growth %.1f MiB\n",
                    growth / MiB, double(imported.bytes) / MiB, growth / double(std::max<std::size_t>(1, imported.bytes)),
                    double(peak > peak_before ? peak - before : 0) / MiB);
        if (!root || imported.triangles != expected || imported.vertices != 3 * expected) {
            std::fprintf(stderr, "FAIL: expected %zu triangles on %zu vertices\n", expected, 3 * expected);
            status = 1;
        }
    }
    engine::release_render_backend();
    std::filesystem::remove_all(dir);
    return status;
}
