// Saves and loads a workspace of 1,000 objects sharing 100 meshes of 10k vertices, beside writing
// and reading the same bytes raw.
// Usage: bench_workspace_save_load [rounds]   (default 5; the best round is reported)
#include "backend/system/render_backend.hpp"
#include "engine/scene/game_scene.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "engine/scene/scene.hpp"
#include "engine/components/translation_component.hpp"
#include "utils/process/heap_settings.hpp"
#include "workspace/folder/workspace_holder.hpp"

#include <fmt/core.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using namespace velmar;
using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

void build_scene(engine_system::GameScene& scene, backend::RenderBackend& backend) {
    std::vector<std::shared_ptr<backend::MeshWrapper>> meshes;
    for (int m = 0; m < 100; ++m) {
        auto mesh = backend.create_mesh();
        std::vector<backend::Float3> positions(10000), normals(10000, {0, 0, 1});
        std::vector<backend::Float2> uvs(10000);
        std::vector<backend::Triangle> triangles;
        for (std::uint32_t v = 0; v < 10000; ++v) {
            positions[v] = {static_cast<float>(v % 100), static_cast<float>(v / 100), static_cast<float>(m)};
            uvs[v] = {positions[v][0] / 100, positions[v][1] / 100};
        }
        for (std::uint32_t v = 0; v + 2 < 10000; v += 3) triangles.push_back({v, v + 1, v + 2});
        backend::set_mesh_vertices(*mesh, std::move(positions));
        backend::set_mesh_normals(*mesh, std::move(normals));
        backend::set_mesh_tex_coords(*mesh, std::move(uvs));
        backend::set_mesh_indices(*mesh, std::move(triangles));
        meshes.push_back(std::move(mesh));
    }
    const auto red = backend.material_manager().create_default_material("Red");
    const auto blue = backend.material_manager().create_default_material("Blue");
    std::shared_ptr<engine::IGameObject> parent;
    for (int i = 0; i < 1000; ++i) {
        auto object = scene.create_object(fmt::format("Object {}", i), i % 10 == 0 ? nullptr : parent);
        if (i % 10 == 0) parent = object;
        auto place = std::make_shared<engine::TranslationComponent>();
        place->translate = {static_cast<float>(i), 0, 0};
        object->add_component(place);
        object->add_component(std::make_shared<engine::GraphicsComponent>());
        auto mesh = std::make_shared<engine::MeshComponent>();
        mesh->meshes->push_back(meshes[i % 100]);
        object->add_component(mesh);
        auto material = std::make_shared<engine::MaterialComponent>();
        material->materials = {i % 2 == 0 ? red : blue};
        object->add_component(material);
    }
}

// The same bytes through plain POSIX calls, synced as the save syncs.
double raw_write(const std::filesystem::path& path, const std::string& bytes) {
    const auto start = clock_type::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    return ms_since(start);
}

double raw_read(const std::filesystem::path& path, std::string& into) {
    const auto start = clock_type::now();
    std::ifstream file(path, std::ios::binary);
    into.resize(std::filesystem::file_size(path));
    file.read(into.data(), static_cast<std::streamsize>(into.size()));
    return ms_since(start);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    utils::keep_freed_memory();  // as the program sets it at start
    spdlog::set_level(spdlog::level::warn);
    if (::chdir(VELMAR_BINARY_DIR) != 0) return 1;
    auto made = backend::create_render_backend({});
    engine::install_render_backend(made);
    auto& backend = *engine::render_backend();

    const auto folder = std::filesystem::temp_directory_path() / fmt::format("velmar_bench_ws_{}", ::getpid());
    double best_save = 1e300, best_load = 1e300, best_raw_write = 1e300, best_raw_read = 1e300;
    std::uintmax_t size = 0;
    {
        engine_system::GameScene scene(engine::create_scene({}));
        workspace::NoMediaAssets media;
        workspace::TextTemplate2DContainer templates;
        workspace::WorkSpaceHolder holder(media, scene, workspace::Template2DWrap{&templates}, {});
        build_scene(scene, backend);
        // Each round saves, writes the same bytes raw, loads and reads them raw, so both sides see
        // the same machine load.
        std::string bytes;
        for (int r = 0; r < rounds; ++r) {
            auto start = clock_type::now();
            if (!holder.save(folder.string()).ok) return 2;
            best_save = std::min(best_save, ms_since(start));
            size = std::filesystem::file_size(folder / "bin_data");
            best_raw_read = std::min(best_raw_read, raw_read(folder / "bin_data", bytes));
            best_raw_write = std::min(best_raw_write, raw_write(folder / "raw_copy", bytes));
            start = clock_type::now();
            if (!holder.load(folder.string(), {}).ok) return 3;
            best_load = std::min(best_load, ms_since(start));
            best_raw_read = std::min(best_raw_read, raw_read(folder / "bin_data", bytes));
        }
    }
    std::filesystem::remove_all(folder);
    engine::release_render_backend();

    fmt::print("bin_data {:.1f} MiB, best of {} rounds\n", static_cast<double>(size) / (1 << 20), rounds);
    fmt::print("save  {:8.1f} ms   raw write+fsync {:8.1f} ms   ({:.2f}x)\n", best_save, best_raw_write,
               best_save / best_raw_write);
    fmt::print("load  {:8.1f} ms   raw read        {:8.1f} ms   ({:.2f}x)\n", best_load, best_raw_read,
               best_load / best_raw_read);
    return 0;
}
