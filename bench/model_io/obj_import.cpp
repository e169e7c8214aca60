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
    // The Mesh here is created empty and stays so, which gives callers of mesh() a real object
    // instead of null; the imported data goes to streams_ and indices_.
    HeldMesh() : mesh_(std::make_shared<backend::Mesh>()) {}
    std::int32_t id() const override { return 0; }
    std::shared_ptr<backend::Mesh> mesh() const override { return mesh_; }
    void set_dynamic() override {}
    void clear_dynamic() override {}
    bool is_dynamic() const override { return false; }
    backend::Mesh::DrawMode draw_mode() const override { return backend::Mesh::Triangles; }
    void set_attribute(const std::any& data, const backend::ScalarKind*, std::size_t, std::size_t,
                       std::uint32_t attribute) override {
        // Copies the std::any, and with it the container inside, so the stream outlives the
        // caller's buffer. A second write to the same attribute replaces the first.
        streams_[attribute] = data;
    }
    void set_indices(const std::any& data, std::size_t, std::size_t) override { indices_ = data; }
    std::size_t triangles() const {
        // The pointer form of any_cast yields null instead of throwing, both when no indices were
        // set and when they are held as another type. Such a mesh counts as 0 triangles, and the
        // shortfall then fails the comparison at the end of main.
        const auto* list = std::any_cast<std::vector<backend::Triangle>>(&indices_);
        return list ? list->size() : 0;
    }
    void get_attribute(const std::any&, const backend::ScalarKind*, std::size_t, std::size_t, std::uint32_t) override {}
    void get_indices(const std::any&, std::size_t, std::size_t) override {}

private:
    std::shared_ptr<backend::Mesh> mesh_;
    std::map<std::uint32_t, std::any> streams_;
    std::any indices_;
};

class HeldMeshCreate final : public modelIO::IMeshCreate {
public:
    // Keeps a share of each mesh as HeldMesh while handing out the base type, so triangles() can
    // still count them after the import has returned.
    std::shared_ptr<backend::MeshWrapper> create_mesh() override { return made_.emplace_back(std::make_shared<HeldMesh>()); }
    std::size_t triangles() const {
        std::size_t n = 0;
        for (const auto& mesh : made_) n += mesh->triangles();
        return n;
    }

private:
    std::vector<std::shared_ptr<HeldMesh>> made_;
};

// A grid of n × n quads, each two triangles, with texture coordinates.
void write_grid(const std::filesystem::path& path, int n) {
    std::ofstream out(path);
    out << "o Grid\n";
    // Each v line is followed by its own vt line, so a position and its texture coordinate have
    // the same index; the faces rely on this when they write id/id.
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) out << "v " << x << ' ' << y << " 0\nvt " << x / double(n) << ' ' << y / double(n) << '\n';
    // OBJ indices start at 1 and rows hold n + 1 vertices. With n = 317, id(0, 0) is 1, id(0, 1)
    // is 319 and id(317, 317) is 101124, the last of 318 x 318 vertices.
    auto id = [n](int x, int y) { return y * (n + 1) + x + 1; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Both triangles share the diagonal from (x, y) to (x + 1, y + 1) and run the same way
            // round, so their normals agree.
            out << "f " << id(x, y) << '/' << id(x, y) << ' ' << id(x + 1, y) << '/' << id(x + 1, y) << ' '
                << id(x + 1, y + 1) << '/' << id(x + 1, y + 1) << '\n';
            out << "f " << id(x, y) << '/' << id(x, y) << ' ' << id(x + 1, y + 1) << '/' << id(x + 1, y + 1) << ' '
                << id(x, y + 1) << '/' << id(x, y + 1) << '\n';
        }
}

template <class F>
double time_ms(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    spdlog::set_level(spdlog::level::warn);
    // Frees the name in spdlog's registry, which refuses a second logger under a name already
    // taken.
    spdlog::drop("importer");
    modelIO::setup_logger({})->set_level(spdlog::level::warn);
    const auto path = std::filesystem::temp_directory_path() / "velmar_bench_grid.obj";
    constexpr std::size_t side = 317;
    constexpr std::size_t expected = 2 * side * side;  // 200,978 triangles
    write_grid(path, side);
    const int runs = 5;

    const auto read_alone = [&] {
        // The reader lives inside the timed call, so freeing the scene it owns counts towards the
        // time, just as the teardown of scene, materials and meshes does in the import.
        Assimp::Importer reader;
        const aiScene* scene = reader.ReadFile(path.string(), modelIO::import_flags);
        if (!scene) std::abort();
    };
    std::size_t objects = 0;
    std::size_t triangles = 0;
    const auto import = [&] {
        auto scene = engine::create_scene({});
        backend::MaterialManager materials;
        HeldMeshCreate meshes;
        auto root = modelIO::SceneImporter::importer(path.string(), scene.get(), &meshes, {}, materials, {});
        if (!root) std::abort();
        // The scene and the meshes die with this call, so their counts are copied out; the values
        // of the last run are the ones reported.
        objects = scene->objects().size();
        triangles = meshes.triangles();
    };
    // Interleaved rounds; the best of each side is what survives other load.
    double read_only = 1e300, bridge = 1e300;
    for (int r = 0; r < runs; ++r) {
        read_only = std::min(read_only, time_ms(read_alone));
        bridge = std::min(bridge, time_ms(import));
    }
    std::filesystem::remove(path);
    std::printf("OBJ of %zu triangles, best of %d: subject (import bridge) %.1f ms, anchor (ReadFile alone) %.1f ms, "
                "ratio %.2f (goal: at most 1.5); bridge's own share %.1f ms, %zu objects, %zu triangles imported\n",
                expected, runs, bridge, read_only, bridge / read_only, bridge - read_only, objects, triangles);
    // A fast import that lost triangles must not pass. The ratio goal is only printed and does not
    // change the exit status.
    if (triangles != expected) {
        std::fprintf(stderr, "FAIL: %zu triangles imported, %zu in the file\n", triangles, expected);
        return 1;
    }
    return 0;
}
