// Every model file of Debian's assimp-testmodels, in every format the import library reads, through
// the editor's import (read on a background task, added on the main thread) into the back end's
// scene over an offscreen device, then ten frames drawn. Each file runs in a child process of its
// own, so that a crash or a hang is counted against its file instead of ending the run.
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
#include <fstream>
#include <map>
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
constexpr const char* file_variable = "VELMAR_MODEL_FILE";
constexpr const char* result_variable = "VELMAR_MODEL_RESULT";
// Longer than any file takes on a loaded two-core machine; a child past it is a hang.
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

// The child's side: one file, its outcome written as "key value" lines to the result file.
class OneModelFile : public ModelSceneTest {
protected:
    // Kept until the render threads are gone (after TearDown): they log on the device's logger.
    std::vector<std::unique_ptr<ScopedCapture>> captures;
};

TEST_F(OneModelFile, ImportThenTenFrames) {
    const char* file = std::getenv(file_variable);
    const char* result_path = std::getenv(result_variable);
    ASSERT_TRUE(file && result_path);
    std::ofstream result(result_path);

    const auto before_roots = controller->scene().scene().root_objects();
    const std::set<std::shared_ptr<engine::IGameObject>> before(before_roots.begin(), before_roots.end());
    ui.shown.clear();
    auto job = app->start_3D_import(file);
    while (!job->ready()) std::this_thread::sleep_for(1ms);
    app->finish_3D_import(*job);
    ASSERT_EQ(ui.shown.size(), 1u);
    const auto& shown = ui.shown[0].info;
    if (shown.title != "Imported Object Done") {
        const auto prefix = fmt::format("Object Import From {} Failed: ", file);
        const auto reason = shown.message.rfind(prefix, 0) == 0 ? shown.message.substr(prefix.size()) : shown.message;
        result << "refused " << shown.title << ": " << reason << "\n";
    } else {
        std::uint64_t vertices = 0, faces = 0, skinned = 0;
        for (const auto& root : controller->scene().scene().root_objects()) {
            if (before.count(root) != 0) continue;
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
        // Every logger there is now, the device's and the back end's among them.
        std::vector<std::string> names;
        spdlog::apply_all([&](const std::shared_ptr<spdlog::logger>& logger) { names.push_back(logger->name()); });
        for (const auto& name : names) captures.push_back(std::make_unique<ScopedCapture>(name));
        const auto failure = frames(10);
        if (!failure.empty()) result << "frame_failure " << failure << "\n";
        std::uint64_t skeleton_lines = 0;
        for (const auto& capture : captures) {
            for (const auto& line : capture->sink().lines()) {
                if (line.level < spdlog::level::err) continue;
                if (line.message == skeleton_text) {
                    ++skeleton_lines;
                    continue;
                }
                result << "error_line " << line.logger << ": " << line.message << "\n";
            }
        }
        // Named once for each skinned mesh, not in every frame.
        if (skeleton_lines > skinned) result << "error_line skeleton lines: " << skeleton_lines << "\n";
    }
    result << "done\n";
}

struct Outcome {
    enum Kind { Imported, Refused, Crashed, Hung, Broken } kind = Broken;
    std::string detail;
    std::uint64_t vertices = 0, faces = 0;
    std::vector<std::string> errors;
};

Outcome read_outcome(const fs::path& result_file, int status) {
    Outcome outcome;
    if (WIFSIGNALED(status)) {
        outcome.kind = Outcome::Crashed;
        outcome.detail = fmt::format("signal {}", WTERMSIG(status));
        return outcome;
    }
    std::ifstream in(result_file);
    std::string line;
    bool done = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        std::string rest;
        std::getline(words >> std::ws, rest);
        if (key == "imported") outcome.kind = Outcome::Imported;
        if (key == "refused") {
            outcome.kind = Outcome::Refused;
            outcome.detail = rest;
        }
        if (key == "vertices") outcome.vertices = std::stoull(rest);
        if (key == "faces") outcome.faces = std::stoull(rest);
        if (key == "error_line" || key == "frame_failure") outcome.errors.push_back(line);
        if (key == "done") done = true;
    }
    if (!done || WEXITSTATUS(status) != 0) {
        outcome.kind = Outcome::Broken;
        outcome.detail = fmt::format("exit status {}, result {}", WEXITSTATUS(status), done ? "complete" : "incomplete");
    }
    return outcome;
}

// Two children a core: a child spends part of its life waiting (device start, teardown).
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
        if (entry.rfind(file_variable, 0) != 0 && entry.rfind(result_variable, 0) != 0) base_environment.push_back(entry);
    }

    struct Running {
        std::size_t index;
        std::chrono::steady_clock::time_point started;
    };
    std::map<pid_t, Running> running;
    std::vector<Outcome> outcomes(files.size());
    const auto start = std::chrono::steady_clock::now();
    const std::size_t parallel = children_at_a_time();
    std::size_t next = 0;
    auto result_file = [&](std::size_t i) { return work.path() / fmt::format("{}.result", i); };
    auto output_file = [&](std::size_t i) { return work.path() / fmt::format("{}.log", i); };
    while (next < files.size() || !running.empty()) {
        while (next < files.size() && running.size() < parallel) {
            auto environment = base_environment;
            environment.push_back(fmt::format("{}={}", file_variable, files[next].string()));
            environment.push_back(fmt::format("{}={}", result_variable, result_file(next).string()));
            const pid_t pid = start_program({self, "--gtest_filter=OneModelFile.*"}, environment, output_file(next));
            ASSERT_GT(pid, 0);
            running[pid] = {next, std::chrono::steady_clock::now()};
            ++next;
        }
        int status = 0;
        const pid_t ended = waitpid(-1, &status, WNOHANG);
        if (ended > 0) {
            const auto found = running.find(ended);
            if (found == running.end()) continue;
            outcomes[found->second.index] = read_outcome(result_file(found->second.index), status);
            running.erase(found);
            continue;
        }
        for (auto& [pid, child] : running) {
            if (std::chrono::steady_clock::now() - child.started < child_time_limit) continue;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            outcomes[child.index].kind = Outcome::Hung;
            outcomes[child.index].detail = "still running after the time limit";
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
                          << outcome.detail << "; its output: " << output_file(i).string();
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
    std::printf("assimp-testmodels: %zu files, %d imported, %d refused, %d crashed or hung, %zu at a time, %llds\n",
                files.size(), total.imported, total.refused, total.failed, parallel,
                static_cast<long long>(seconds.count()));
    EXPECT_EQ(total.failed, 0);
    EXPECT_GT(total.imported, 300);
}

}  // namespace
}  // namespace velmar::test

// The child runs only its own test; a run of the suite, and its listing, leave it out.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv(velmar::test::file_variable)) {
        auto filter = GTEST_FLAG_GET(filter);
        filter += filter.find('-') == std::string::npos ? "-OneModelFile.*" : ":OneModelFile.*";
        GTEST_FLAG_SET(filter, filter);
    }
    return RUN_ALL_TESTS();
}
