// Every model file of Debian's assimp-testmodels, in every format the import library reads, through
// the editor's import (read on a background task, added on the main thread) into the back end's
// scene over an offscreen device, then ten frames drawn. Child processes import batches of files,
// so that a crash or a hang is counted against its file instead of ending the run; the rest of a
// dead child's batch goes to a new child.
#include "app/models/model_scene.hpp"

#include "engine/components/mesh_component.hpp"
#include "model_io/import/model_read.hpp"
#include "support/capture_sink.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace velmar::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path models_folder = "/usr/share/assimp/models";
constexpr const char* list_variable = "VELMAR_MODEL_LIST";
constexpr const char* result_variable = "VELMAR_MODEL_RESULT";
// Longer than any file (or a device start) takes on a loaded two-core machine; a child that begins
// or finishes no file within it hangs.
constexpr auto child_time_limit = 90s;
const std::string skeleton_text = "Set Skeleton not set in mat commandlist";

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The package's model files: everything but the images, buffers, shaders, material libraries and
// texts that models refer to.
std::vector<fs::path> model_files() {
    static const std::set<std::string> companions = {".png", ".jpg", ".jpeg", ".tga", ".bmp", ".dds",
                                                     ".gif", ".txt", ".md", ".mtl", ".material", ".glsl",
                                                     ".vert", ".frag", ".bin", ".skeleton"};
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(models_folder)) {
        if (!entry.is_regular_file()) continue;
        const auto name = entry.path().filename().string();
        if (name == "README" || name == "LICENSE") continue;
        if (companions.count(lower(entry.path().extension().string())) != 0) continue;
        found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The child's side: a batch of files imported one after another into one device, each file's
// outcome written to the result file as "key value" lines between "begin <index>" and "done", and
// flushed as each file starts and ends, so that the parent knows which file a crash or hang was on.
class ModelFileBatch : public ModelSceneTest {
protected:
    void SetUp() override {
        ModelSceneTest::SetUp();
        // The editor's camera sees every model too; at its full 1920x1080 on the software
        // rasteriser it drew most of the run's time, and nothing checked depends on its size.
        if (auto editor_camera = engine::component_of<engine::CameraComponent>(*app->editor_canvas.camera_object))
            editor_camera->set_dimension(320, 240);
    }
    // Whether the next file needs a fresh child (see the skeleton error below).
    bool import_one(const std::string& file, std::ostream& result);

    // Kept until the render threads are gone (after TearDown): they log on the device's logger.
    std::map<std::string, std::unique_ptr<ScopedCapture>> captures;
};

bool ModelFileBatch::import_one(const std::string& file, std::ostream& result) {
    auto& scene = controller->scene();
    const auto before_roots = scene.scene().root_objects();
    const std::set<std::shared_ptr<engine::IGameObject>> before(before_roots.begin(), before_roots.end());
    ui.shown.clear();
    auto job = app->start_3D_import(file);
    while (!job->ready()) std::this_thread::sleep_for(1ms);
    app->finish_3D_import(*job);
    std::uint64_t skinned = 0;
    std::vector<std::shared_ptr<engine::IGameObject>> added;
    for (const auto& root : scene.scene().root_objects())
        if (before.count(root) == 0) added.push_back(root);
    if (ui.shown.size() != 1) {
        result << "broken " << ui.shown.size() << " messages shown after the import\n";
    } else if (const auto& shown = ui.shown[0].info; shown.title != "Imported Object Done") {
        const auto prefix = fmt::format("Object Import From {} Failed: ", file);
        const auto reason = shown.message.rfind(prefix, 0) == 0 ? shown.message.substr(prefix.size()) : shown.message;
        result << "refused " << shown.title << ": " << reason << "\n";
    } else {
        std::uint64_t vertices = 0, faces = 0;
        for (const auto& root : added) {
            for (const auto& object : with_descendants(root)) {
                const auto meshes = engine::component_of<engine::MeshComponent>(*object);
                if (!meshes || !meshes->meshes) continue;
                std::vector<backend::Float3> points;
                std::vector<backend::Triangle> triangles;
                for (const auto& mesh : *meshes->meshes) {
                    backend::get_mesh_vertices(*mesh, points);
                    backend::get_mesh_indices(*mesh, triangles);
                    vertices += points.size();
                    faces += triangles.size();
                    if (mesh->is_dynamic()) ++skinned;
                }
            }
        }
        result << "imported\nvertices " << vertices << "\nfaces " << faces << "\n";
        // Every logger there is now, the device's and the back end's among them; only what the
        // frames of this file log counts against it.
        std::vector<std::string> names;
        spdlog::apply_all([&](const std::shared_ptr<spdlog::logger>& logger) { names.push_back(logger->name()); });
        for (const auto& name : names)
            if (captures.count(name) == 0) captures.emplace(name, std::make_unique<ScopedCapture>(name));
        for (const auto& [name, capture] : captures) capture->sink().clear();
        const auto failure = frames(10);
        if (!failure.empty()) result << "frame_failure " << failure << "\n";
        std::uint64_t skeleton_lines = 0;
        for (const auto& [name, capture] : captures) {
            for (const auto& line : capture->sink().lines()) {
                if (line.level < spdlog::level::err) continue;
                // Also its repeat, with the count held back since (mesh numbers come round again
                // in a batch).
                if (line.message.rfind(skeleton_text, 0) == 0) {
                    ++skeleton_lines;
                    continue;
                }
                result << "error_line " << line.logger << ": " << line.message << "\n";
            }
        }
        // Named once for each skinned mesh, not in every frame.
        if (skeleton_lines > skinned) result << "error_line skeleton lines: " << skeleton_lines << "\n";
    }
    // The next file of the batch starts from the same scene.
    for (const auto& root : added) scene.remove_object(root);
    // The skeleton error of a skinned mesh goes on being logged in later files' frames after its
    // object is removed, where it would count against them.
    return skinned > 0;
}

TEST_F(ModelFileBatch, ImportEachThenTenFrames) {
    const char* list_path = std::getenv(list_variable);
    const char* result_path = std::getenv(result_variable);
    ASSERT_TRUE(list_path && result_path);
    std::ifstream list(list_path);
    std::ofstream result(result_path);
    std::size_t index = 0;
    std::string file;
    while (list >> index >> std::ws && std::getline(list, file)) {
        result << "begin " << index << std::endl;
        const bool leave = import_one(file, result);
        result << "done" << std::endl;
        if (leave) {
            result << "leave" << std::endl;
            break;
        }
    }
}

struct Outcome {
    enum Kind { Imported, Refused, Crashed, Hung, Broken } kind = Broken;
    std::string detail = "never run";
    std::uint64_t vertices = 0, faces = 0;
    std::vector<std::string> errors;
};

// The outcomes of a batch's finished files, by index, and the file it began last without finishing
// (when there is one).
struct BatchResult {
    std::map<std::size_t, Outcome> finished;
    std::optional<std::size_t> unfinished;
    bool left = false;  // stopped after a file on purpose, the rest for a new child
};

BatchResult read_batch(const fs::path& result_file) {
    BatchResult batch;
    std::ifstream in(result_file);
    std::string line;
    Outcome outcome;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        std::string rest;
        std::getline(words >> std::ws, rest);
        if (key == "begin") {
            batch.unfinished = std::stoull(rest);
            outcome = {};
            outcome.detail.clear();
        }
        if (key == "imported") outcome.kind = Outcome::Imported;
        if (key == "refused" || key == "broken") {
            outcome.kind = key == "refused" ? Outcome::Refused : Outcome::Broken;
            outcome.detail = rest;
        }
        if (key == "vertices") outcome.vertices = std::stoull(rest);
        if (key == "faces") outcome.faces = std::stoull(rest);
        if (key == "error_line" || key == "frame_failure") outcome.errors.push_back(line);
        if (key == "leave") batch.left = true;
        if (key == "done" && batch.unfinished) {
            batch.finished[*batch.unfinished] = outcome;
            batch.unfinished.reset();
        }
    }
    return batch;
}

std::uintmax_t size_of(const fs::path& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    return error ? 0 : size;
}

// Two children a core: a child spends part of its life waiting (device start, teardown, imports).
std::size_t children_at_a_time() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 2;
    return static_cast<std::size_t>(std::clamp(2 * CPU_COUNT(&set), 2, 8));
}

TEST(AllModelFiles, EachIsImportedOrRefusedNeverCrashesOrHangs) {
    ASSERT_TRUE(fs::is_directory(models_folder)) << "install assimp-testmodels (scripts/install-deps)";
    const auto files = model_files();
    ASSERT_GT(files.size(), 400u);
    TempDir work;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> base_environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind(list_variable, 0) != 0 && entry.rfind(result_variable, 0) != 0) base_environment.push_back(entry);
    }

    // Starting a device costs more than most imports, so a child takes a batch of files; a few
    // batches for each child slot keep the slots busy to the end.
    const std::size_t parallel = children_at_a_time();
    const std::size_t batch_size = std::clamp<std::size_t>(files.size() / (4 * parallel), 8, 40);
    struct Range {
        std::size_t first, end;
    };
    std::deque<Range> waiting;
    for (std::size_t first = 0; first < files.size(); first += batch_size)
        waiting.push_back({first, std::min(first + batch_size, files.size())});

    struct Running {
        Range range;
        fs::path result, output;
        std::uintmax_t seen = 0;
        std::chrono::steady_clock::time_point progressed;
    };
    std::map<pid_t, Running> running;
    std::vector<Outcome> outcomes(files.size());
    std::vector<fs::path> output_of(files.size());
    std::size_t children = 0;
    const auto start = std::chrono::steady_clock::now();
    // What a child left: its finished files' outcomes, and the file it was on marked as `kind`;
    // the rest of its batch goes to a new child.
    auto settle = [&](const Running& child, Outcome::Kind kind, const std::string& detail) {
        const auto batch = read_batch(child.result);
        for (const auto& [index, outcome] : batch.finished) outcomes[index] = outcome;
        std::size_t on = child.range.first;
        while (on < child.range.end && batch.finished.count(on) != 0) ++on;
        if (batch.unfinished) on = *batch.unfinished;
        if (kind == Outcome::Imported && batch.left && !batch.unfinished) {
            if (on < child.range.end) waiting.push_front({on, child.range.end});
            return;
        }
        if (on >= child.range.end) {
            // Every file finished, but the child failed after them (at teardown).
            if (kind == Outcome::Imported) return;
            on = child.range.end - 1;
            outcomes[on].kind = kind;
            outcomes[on].detail = detail + ", after its batch's last file";
        } else {
            // A child that ended well with files left over stopped reading its list.
            outcomes[on].kind = kind == Outcome::Imported ? Outcome::Broken : kind;
            outcomes[on].detail = kind == Outcome::Imported ? "exit status 0 before its batch's end" : detail;
        }
        if (on + 1 < child.range.end) waiting.push_front({on + 1, child.range.end});
    };
    while (!waiting.empty() || !running.empty()) {
        while (!waiting.empty() && running.size() < parallel) {
            const auto range = waiting.front();
            waiting.pop_front();
            const auto id = children++;
            const auto list = work.path() / fmt::format("{}.list", id);
            {
                std::ofstream out(list);
                for (auto i = range.first; i < range.end; ++i) out << i << " " << files[i].string() << "\n";
            }
            Running child{range, work.path() / fmt::format("{}.result", id), work.path() / fmt::format("{}.log", id), 0,
                          std::chrono::steady_clock::now()};
            for (auto i = range.first; i < range.end; ++i) output_of[i] = child.output;
            auto environment = base_environment;
            environment.push_back(fmt::format("{}={}", list_variable, list.string()));
            environment.push_back(fmt::format("{}={}", result_variable, child.result.string()));
            const pid_t pid = start_program({self, "--gtest_filter=ModelFileBatch.*"}, environment, child.output);
            ASSERT_GT(pid, 0);
            running[pid] = child;
        }
        int status = 0;
        const pid_t ended = waitpid(-1, &status, WNOHANG);
        if (ended > 0) {
            const auto found = running.find(ended);
            if (found == running.end()) continue;
            if (WIFSIGNALED(status))
                settle(found->second, Outcome::Crashed, fmt::format("signal {}", WTERMSIG(status)));
            else if (WEXITSTATUS(status) != 0)
                settle(found->second, Outcome::Broken, fmt::format("exit status {}", WEXITSTATUS(status)));
            else
                settle(found->second, Outcome::Imported, "");
            running.erase(found);
            continue;
        }
        // A child that has neither begun nor finished a file within the limit hangs on its file.
        const auto now = std::chrono::steady_clock::now();
        for (auto& [pid, child] : running) {
            if (const auto size = size_of(child.result); size != child.seen) {
                child.seen = size;
                child.progressed = now;
            }
            if (now - child.progressed < child_time_limit) continue;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            settle(child, Outcome::Hung, "still running after the time limit");
            running.erase(pid);
            break;
        }
        std::this_thread::sleep_for(2ms);
    }

// Counts by format: the package keeps each format in a folder of its own.
    struct Counts {
        int imported = 0, refused = 0, failed = 0;
    };
    std::map<std::string, Counts> by_format;
    Counts total;
    const modelIO::ModelBounds bounds;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto name = fs::relative(files[i], models_folder).string();
        const auto format = name.substr(0, name.find('/'));
        const auto& outcome = outcomes[i];
        SCOPED_TRACE(name);
        switch (outcome.kind) {
        case Outcome::Imported:
            ++by_format[format].imported;
            ++total.imported;
            EXPECT_LE(outcome.vertices, bounds.vertices);
            EXPECT_LE(outcome.faces, bounds.faces);
            for (const auto& error : outcome.errors) ADD_FAILURE() << "after the import: " << error;
            break;
        case Outcome::Refused:
            ++by_format[format].refused;
            ++total.refused;
            std::printf("refused %s: %s\n", name.c_str(), outcome.detail.c_str());
            break;
        default:
            ++by_format[format].failed;
            ++total.failed;
            ADD_FAILURE() << (outcome.kind == Outcome::Crashed ? "crashed: " : outcome.kind == Outcome::Hung ? "hung: " : "child failed: ")
                          << outcome.detail << "; its child's output: " << output_of[i].string();
            break;
        }
    }
    std::string formats;
    for (const auto& [format, counts] : by_format) {
        formats += fmt::format("{}{} {}/{}", formats.empty() ? "" : ", ", format, counts.imported, counts.refused);
        if (counts.failed > 0) formats += fmt::format(" ({} failed)", counts.failed);
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    std::printf("by format (imported/refused): %s\n", formats.c_str());
    std::printf("assimp-testmodels: %zu files, %d imported, %d refused, %d crashed or hung, %zu children, %zu at a time, %llds\n",
                files.size(), total.imported, total.refused, total.failed, children, parallel,
                static_cast<long long>(seconds.count()));
    EXPECT_EQ(total.failed, 0);
    EXPECT_GT(total.imported, 300);
}

}  // namespace
}  // namespace velmar::test

// The child runs only its own test; a run of the suite, and its listing, leave it out.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv(velmar::test::list_variable)) {
        auto filter = GTEST_FLAG_GET(filter);
        filter += filter.find('-') == std::string::npos ? "-ModelFileBatch.*" : ":ModelFileBatch.*";
        GTEST_FLAG_SET(filter, filter);
    }
    return RUN_ALL_TESTS();
}
