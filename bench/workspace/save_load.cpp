// Saves and loads workspaces of 100, 1,000 and 10,000 objects sharing 100 meshes of 10k
// vertices. Each round, interleaved, at each size:
//   load    the workspace load into the running scene (it clears the scene first)
//   floor   what any loader of this format must do: read every file of the folder into fresh
//           memory, parse its JSON with nlohmann (the JSON files and the JSON tables of
//           "bin_data"), and copy each binary block of "bin_data" once
//   save    the workspace save, beside writing and syncing the same "bin_data" bytes raw
// After the first load of each size, the loaded scene is checked: its object count, and a few
// meshes' vertices and indices against those saved; a difference fails the bench.
// Usage: bench_workspace_save_load [rounds]   (default 5)
// Goal: load at most 1.5 x the floor at every size (medians).
#include "backend/system/render_backend.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/components/translation_component.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "engine/scene/game_scene.hpp"
#include "engine/scene/scene.hpp"
#include "utils/process/heap_settings.hpp"
#include "workspace/folder/workspace_holder.hpp"

#include <fmt/core.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using namespace velmar;
using clock_type = std::chrono::steady_clock;

// Object i uses mesh i % kMeshes, so with 100 objects each mesh has one user and with 10,000 each
// has 100.
constexpr int kMeshes = 100;
constexpr std::uint32_t kVertices = 10000;

double ms_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's samples in round order. The list must not be empty;
// with an even count the upper of the two middle values is returned, index 2 of 4.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct SavedMesh {
    std::vector<backend::Float3> positions;
    std::vector<backend::Triangle> triangles;
};

// The values depend on m alone. build_scene makes the meshes from them and check_loaded makes them
// again to compare, so no copy of the saved data has to be kept. Vertex 205 of mesh 7 is (5, 2,
// 7).
SavedMesh mesh_values(int m) {
    SavedMesh saved;
    saved.positions.resize(kVertices);
    for (std::uint32_t v = 0; v < kVertices; ++v)
        saved.positions[v] = {static_cast<float>(v % 100), static_cast<float>(v / 100), static_cast<float>(m)};
    // The last triangle starts at vertex 9996, which gives 3,333 triangles; vertex 9999 belongs to
    // none.
    for (std::uint32_t v = 0; v + 2 < kVertices; v += 3) saved.triangles.push_back({v, v + 1, v + 2});
    return saved;
}

// Fills an empty scene with groups of ten: an object made without a parent, then nine children of
// it. Names, mesh choice and object count are what check_loaded looks for, so the two must change
// together.
void build_scene(engine_system::GameScene& scene, backend::RenderBackend& backend, int objects) {
    std::vector<std::shared_ptr<backend::MeshWrapper>> meshes;
    for (int m = 0; m < kMeshes; ++m) {
        auto mesh = backend.create_mesh();
        auto values = mesh_values(m);
        std::vector<backend::Float3> normals(kVertices, {0, 0, 1});
        std::vector<backend::Float2> uvs(kVertices);
        // Must run before the positions are moved into the mesh below. Vertex 205 gets (0.05,
        // 0.02).
        for (std::uint32_t v = 0; v < kVertices; ++v) uvs[v] = {values.positions[v][0] / 100, values.positions[v][1] / 100};
        backend::set_mesh_vertices(*mesh, std::move(values.positions));
        backend::set_mesh_normals(*mesh, std::move(normals));
        backend::set_mesh_tex_coords(*mesh, std::move(uvs));
        backend::set_mesh_indices(*mesh, std::move(values.triangles));
        meshes.push_back(std::move(mesh));
    }
    const auto red = backend.material_manager().create_default_material("Red");
    const auto blue = backend.material_manager().create_default_material("Blue");
    std::shared_ptr<engine::IGameObject> parent;
    for (int i = 0; i < objects; ++i) {
        // Every tenth object starts a group and becomes the parent of the next nine: Object 23
        // hangs under Object 20.
        auto object = scene.create_object(fmt::format("Object {}", i), i % 10 == 0 ? nullptr : parent);
        if (i % 10 == 0) parent = object;
        auto place = std::make_shared<engine::TranslationComponent>();
        place->translate = {static_cast<float>(i), 0, 0};
        object->add_component(place);
        object->add_component(std::make_shared<engine::GraphicsComponent>());
        auto mesh = std::make_shared<engine::MeshComponent>();
        mesh->meshes->push_back(meshes[static_cast<std::size_t>(i % kMeshes)]);
        object->add_component(mesh);
        auto material = std::make_shared<engine::MaterialComponent>();
        material->materials = {i % 2 == 0 ? red : blue};
        object->add_component(material);
    }
}

// Every object below the roots, breadth first.
std::size_t count_objects(engine_system::GameScene& scene) {
    // Roots are counted as well as what hangs below them. No visited set is kept, so this relies
    // on the objects forming a tree: one reached twice would count twice, and a cycle would never
    // end.
    std::deque<std::shared_ptr<engine::IGameObject>> queue;
    for (auto& root : scene.scene().root_objects()) queue.push_back(root);
    std::size_t count = 0;
    while (!queue.empty()) {
        auto object = std::move(queue.front());
        queue.pop_front();
        ++count;
        for (auto& child : scene.children(*object)) queue.push_back(std::move(child));
    }
    return count;
}

// Empty when the loaded scene is what was saved, else what differs.
std::string check_loaded(engine_system::GameScene& scene, int objects) {
    if (const auto count = count_objects(scene); count != static_cast<std::size_t>(objects))
        return fmt::format("{} objects loaded, {} saved", count, objects);
    // First, one past the middle, and last: 0, 57 and 99 of 100 objects, or 0, 5007 and 9999 of
    // 10,000. The middle index stays in range only from 15 objects up.
    for (const int i : {0, objects / 2 + 7, objects - 1}) {
        const auto name = fmt::format("Object {}", i);
        auto object = scene.find_object(name);
        if (!object) return name + " not found";
        auto meshes = engine::component_of<engine::MeshComponent>(*object);
        if (!meshes || meshes->meshes->size() != 1 || !meshes->meshes->front()) return name + " has no mesh";
        const auto saved = mesh_values(i % kMeshes);
        std::vector<backend::Float3> positions;
        std::vector<backend::Triangle> triangles;
        backend::get_mesh_vertices(*meshes->meshes->front(), positions);
        backend::get_mesh_indices(*meshes->meshes->front(), triangles);
        // Exact comparison is right here: the coordinates are small whole numbers, which a float
        // holds without rounding.
        if (positions != saved.positions) return name + ": vertices differ from those saved";
        if (triangles != saved.triangles) return name + ": indices differ from those saved";
    }
    return {};
}

// Reads a whole file into a new buffer and sets size to its length. The buffer is not zeroed
// first, so the floor is not charged for a fill that the read overwrites anyway.
std::unique_ptr<char[]> read_fresh(const std::filesystem::path& path, std::size_t& size) {
    size = std::filesystem::file_size(path);
    auto bytes = std::make_unique_for_overwrite<char[]>(size);
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t done = 0;
    while (done < size) {
        const auto n = ::read(fd, bytes.get() + done, size - done);
        // read may return less than asked, hence the loop. Zero means the file ended before the
        // length taken above, and a failed open also lands here because reading descriptor -1
        // gives an error.
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return bytes;
}

// The tables of "bin_data": each JSON table ("Size=N" and N bytes of JSON) parsed with nlohmann,
// each binary block ("Data=...;Count=...;Element_Size=..." and "Begin(") copied once into fresh
// memory. What was made is kept until the floor ends, as a load keeps it until it is applied.
std::size_t read_tables(std::string_view stream, std::vector<std::unique_ptr<char[]>>& blocks,
                        std::vector<nlohmann::json>& documents) {
    // Reads the number after a key anywhere in the line; a missing key gives 0. Parsing stops at
    // the first character that is not a digit, so the ';' between fields ends the number.
    const auto field = [](std::string_view line, std::string_view key) {
        const auto at = line.find(key);
        return at == std::string_view::npos ? 0 : std::strtoull(line.data() + at + key.size(), nullptr, 10);
    };
    std::size_t copied = 0, at = 0;
    while (at < stream.size()) {
        // Without a further newline, find returns npos and the minimum makes the rest of the
        // stream the last line.
        const auto end = std::min(stream.find('\n', at), stream.size());
        const auto line = stream.substr(at, end - at);
        at = end + 1;
        if (line.starts_with("Size=")) {
            const std::size_t bytes = field(line, "Size=");
            documents.push_back(nlohmann::json::parse(stream.data() + at, stream.data() + at + bytes));
            // size() of a JSON object or array is its number of top-level entries, not bytes. The
            // total mixes entries and block bytes, and main only tests it against zero.
            copied += documents.back().size();
            // Jumps over the JSON by its stated length, so newlines inside it are not taken for
            // table lines.
            at += bytes;
            continue;
        }
        // A block needs both a line starting with "Data" and "Begin(" at the very start of the
        // next line. Otherwise only this line is dropped, and the next is examined in its turn.
        if (!line.starts_with("Data") || stream.compare(at, 6, "Begin(") != 0) continue;
        // A header with Count=10000 and Element_Size=12 announces 120,000 bytes. The length must
        // come from here, since binary data can hold any byte, newlines and brackets included.
        const std::size_t bytes = field(line, "Count=") * field(line, "Element_Size=");
        at += 6;
        auto& block = blocks.emplace_back(std::make_unique_for_overwrite<char[]>(bytes));
        std::memcpy(block.get(), stream.data() + at, bytes);
        copied += bytes;
        // Scanning resumes right behind the block; what is left of that line is read as a line of
        // its own.
        at += bytes;
    }
    return copied;
}

double floor_load(const std::filesystem::path& folder, std::size_t& copied) {
    const auto start = clock_type::now();
    {
        // Both lists live in this inner scope, so freeing them falls inside the measured time.
        // Each file's raw buffer goes sooner, at the end of its own loop pass.
        std::vector<std::unique_ptr<char[]>> blocks;
        std::vector<nlohmann::json> documents;
        copied = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().filename() == "raw_copy") continue;
            std::size_t size = 0;
            // Every regular file is read, even one that is neither JSON nor "bin_data" and gets no
            // further work.
            auto bytes = read_fresh(entry.path(), size);
            if (entry.path().extension() == ".json") {
                documents.push_back(nlohmann::json::parse(bytes.get(), bytes.get() + size));
                copied += documents.back().size();
            } else if (entry.path().filename() == "bin_data") {
                copied += read_tables({bytes.get(), size}, blocks, documents);
            }
        }
    }
    return ms_since(start);
}

// The same bytes through plain POSIX calls, synced as the save syncs.
double raw_write(const std::filesystem::path& path, const char* bytes, std::size_t size) {
    // The clock covers opening, writing, syncing and closing; the caller has read the bytes
    // beforehand, so that read is not counted.
    const auto start = clock_type::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::size_t done = 0;
    while (done < size) {
        const auto n = ::write(fd, bytes + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    return ms_since(start);
}

}  // namespace

int main(int argc, char** argv) {
    // At least three rounds, so that both orders of floor and load occur and the medians have
    // samples. Text that is not a number becomes 0 and is raised to 3.
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 5;
    utils::keep_freed_memory();  // as the program sets it at start
    spdlog::set_level(spdlog::level::warn);
    if (::chdir(VELMAR_BINARY_DIR) != 0) return 1;
    auto made = backend::create_render_backend({});
    // Installed before the first scene is made and released after the last one is gone; the
    // reference below must not be used past that release.
    engine::install_render_backend(made);
    auto& backend = *engine::render_backend();

    bool met = true;
    for (const int objects : {100, 1000, 10000}) {
        // The process id keeps runs at the same time out of each other's folders.
        const auto folder =
            std::filesystem::temp_directory_path() / fmt::format("velmar_bench_ws_{}_{}", ::getpid(), objects);
        std::vector<double> save_ms, raw_write_ms, load_ms, floor_ms;
        std::size_t copied = 0;
        std::uintmax_t size = 0;
        {
            // The holder is declared after the media, scene and templates it is given, so it is
            // destroyed before them.
            engine_system::GameScene scene(engine::create_scene({}));
            workspace::NoMediaAssets media;
            workspace::TextTemplate2DContainer templates;
            workspace::WorkSpaceHolder holder(media, scene, workspace::Template2DWrap{&templates}, {});
            // Built once per size. From round 1 on, the save writes the scene that the previous
            // round's load left behind.
            build_scene(scene, backend, objects);
            for (int r = 0; r < rounds; ++r) {
                auto start = clock_type::now();
                if (!holder.save(folder.string()).ok) return 2;
                save_ms.push_back(ms_since(start));
                size = std::filesystem::file_size(folder / "bin_data");
                {
                    std::size_t bytes_size = 0;
                    const auto bytes = read_fresh(folder / "bin_data", bytes_size);
                    raw_write_ms.push_back(raw_write(folder / "raw_copy", bytes.get(), bytes_size));
                    // Removed at once, so that the workspace load does not find a foreign file in
                    // the folder.
                    std::filesystem::remove(folder / "raw_copy");
                }
                // The floor first in even rounds, the load first in odd ones.
                for (int side = 0; side < 2; ++side) {
                    // In round 0, side 0 gives true == true and runs the floor, then side 1 runs
                    // the load. In round 1, side 0 gives true == false and runs the load first.
                    // Each side runs once per round, and neither keeps the place right after the
                    // save.
                    if ((side == 0) == (r % 2 == 0)) {
                        floor_ms.push_back(floor_load(folder, copied));
                        continue;
                    }
                    start = clock_type::now();
                    if (!holder.load(folder.string(), {}).ok) return 3;
                    load_ms.push_back(ms_since(start));
                    // The check comes after the load's time is stored, so it costs the figures
                    // nothing, and only the first round pays for it.
                    if (r != 0) continue;
                    if (const auto wrong = check_loaded(scene, objects); !wrong.empty()) {
                        fmt::print("WRONG: loaded workspace of {} objects: {}\n", objects, wrong);
                        return 1;
                    }
                }
            }
        }
        std::filesystem::remove_all(folder);
        // Each floor run resets the total, so this looks at the last one. A floor that found no
        // tables would be too fast and make the ratio meaningless.
        if (copied == 0) {
            fmt::print("WRONG: the floor copied nothing\n");
            return 1;
        }
        // The ratio is taken between the two medians, not as a median of each round's ratio.
        const double load = median(load_ms), floor = median(floor_ms), ratio = load / floor;
        met = met && ratio <= 1.5;
        fmt::print("{} objects, bin_data {:.1f} MiB, {} rounds (medians)\n", objects,
                   static_cast<double>(size) / (1 << 20), rounds);
        fmt::print("  load  subject {:8.2f} ms  floor {:8.2f} ms  ratio {:.2f}  goal at most 1.5  {}\n", load, floor,
                   ratio, ratio <= 1.5 ? "met" : "NOT met");
        // For information only: the save's ratio has no goal and does not touch met.
        fmt::print("  save  subject {:8.2f} ms  raw write+fsync {:8.2f} ms  ratio {:.2f}\n", median(save_ms),
                   median(raw_write_ms), median(save_ms) / median(raw_write_ms));
    }
    engine::release_render_backend();
    // A missed goal is only printed and the exit code stays 0; nonzero codes are for a failed
    // setup, save, load or check.
    fmt::print("goal (load at most 1.5 x the floor at every size): {}\n", met ? "met" : "NOT met");
    return 0;
}
