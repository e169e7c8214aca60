// A 200k-triangle OBJ through the model import beside the model library's read alone.
#include "backend/passes/material_manager.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "engine/scene/scene.hpp"
#include "model_io/import/importer_logger.hpp"
#include "model_io/import/scene_importer.hpp"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <spdlog/spdlog.h>

#include <any>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

using namespace velmar;

// Keeps the streams, as a device-less stand-in for the GPU mesh.
class HeldMesh final : public backend::MeshWrapper {
public:
    HeldMesh() : mesh_(std::make_shared<backend::Mesh>()) {}
    std::int32_t id() const override { return 0; }
    std::shared_ptr<backend::Mesh> mesh() const override { return mesh_; }
    void set_dynamic() override {}
    void clear_dynamic() override {}
    bool is_dynamic() const override { return false; }
    backend::Mesh::DrawMode draw_mode() const override { return backend::Mesh::Triangles; }
    void set_attribute(const std::any& data, const backend::ScalarKind*, std::size_t, std::size_t,
                       std::uint32_t attribute) override {
        streams_[attribute] = data;
    }
    void set_indices(const std::any& data, std::size_t, std::size_t) override { indices_ = data; }
    void get_attribute(const std::any&, const backend::ScalarKind*, std::size_t, std::size_t, std::uint32_t) override {}
    void get_indices(const std::any&, std::size_t, std::size_t) override {}

private:
    std::shared_ptr<backend::Mesh> mesh_;
    std::map<std::uint32_t, std::any> streams_;
    std::any indices_;
};

class HeldMeshCreate final : public modelIO::IMeshCreate {
public:
    std::shared_ptr<backend::MeshWrapper> create_mesh() override { return std::make_shared<HeldMesh>(); }
};

// A grid of n × n quads, each two triangles, with texture coordinates.
void write_grid(const std::filesystem::path& path, int n) {
    std::ofstream out(path);
    out << "o Grid\n";
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) out << "v " << x << ' ' << y << " 0\nvt " << x / double(n) << ' ' << y / double(n) << '\n';
    auto id = [n](int x, int y) { return y * (n + 1) + x + 1; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            out << "f " << id(x, y) << '/' << id(x, y) << ' ' << id(x + 1, y) << '/' << id(x + 1, y) << ' '
                << id(x + 1, y + 1) << '/' << id(x + 1, y + 1) << '\n';
            out << "f " << id(x, y) << '/' << id(x, y) << ' ' << id(x + 1, y + 1) << '/' << id(x + 1, y + 1) << ' '
                << id(x, y + 1) << '/' << id(x, y + 1) << '\n';
        }
}

template <class F>
double best_ms(int runs, F&& f) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main() {
    spdlog::set_level(spdlog::level::warn);
    spdlog::drop("importer");
    modelIO::setup_logger({})->set_level(spdlog::level::warn);
    const auto path = std::filesystem::temp_directory_path() / "velmar_bench_grid.obj";
    write_grid(path, 317);  // 2 × 317² = 200,978 triangles
    const int runs = 5;

    const double read_only = best_ms(runs, [&] {
        Assimp::Importer reader;
        const aiScene* scene = reader.ReadFile(path.string(), modelIO::import_flags);
        if (!scene) std::abort();
    });
    std::size_t objects = 0;
    const double bridge = best_ms(runs, [&] {
        auto scene = engine::create_scene({});
        backend::MaterialManager materials;
        HeldMeshCreate meshes;
        auto root = modelIO::SceneImporter::importer(path.string(), scene.get(), &meshes, {}, materials, {});
        if (!root) std::abort();
        objects = scene->objects().size();
    });
    std::filesystem::remove(path);
    std::printf("OBJ of 200978 triangles, best of %d: ReadFile alone %.1f ms, import bridge %.1f ms "
                "(bridge's own share %.1f ms, %zu objects)\n",
                runs, read_only, bridge, bridge - read_only, objects);
    return 0;
}
