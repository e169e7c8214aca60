// The editor program's start-up and shutdown as a user sees them, on llvmpipe under Xvfb:
// from starting the process to its window's first presented frame (the menu bar drawn), and
// from clicking "Yes" in the "Application Close" popup to the process's exit.
// Each round is followed by the anchor: raw_start, which opens a window of the editor's size,
// makes a GL context, links the GLSL of the editor's 22 programs (translated here before the
// rounds), uploads the editor's font atlas, draws one Dear ImGui frame with the seven menu titles
// and presents it. Both count as shown when the seven titles are on the screen. The ratio compares
// the medians of the two first frames, once with a cold Mesa shader cache (a fresh folder for
// every start) and once with a warm one (a folder both have filled before the rounds).
//
//   bench_app_start [rounds] [workspace.wbkt]
//
// Uses $DISPLAY when set, else an Xvfb of its own; one X connection stays open throughout, so an
// Xvfb that resets when its last client leaves keeps its windows' state between rounds. Without a
// workspace argument the sample workspace beside the program is opened when the build laid one
// out, else the default scene.
#include "platform/gpu/shader_translator.hpp"
#include "support/child_process.hpp"
#include "support/program_driver.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace velmar::test;
using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

// An Xvfb of the benchmark's own, ended with it.
struct OwnXvfb {
    fs::path dir = fs::path(VELMAR_BINARY_DIR) / "test-output" / "bench_xvfb";
    bool started = false;
    OwnXvfb() {
        if (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) return;
        if (run_program({"sh", VELMAR_XVFB_FIXTURE, "start", dir.string()}) != 0)
            throw std::runtime_error("cannot start Xvfb");
        std::ifstream in(dir / "display");
        std::string display;
        std::getline(in, display);
        setenv("DISPLAY", display.c_str(), 1);
        started = true;
    }
    ~OwnXvfb() {
        if (started) run_program({"sh", VELMAR_XVFB_FIXTURE, "stop", dir.string()});
    }
};

template <class Done>
bool wait_until(Done done, std::chrono::milliseconds limit) {
    const auto end = clock_type::now() + limit;
    while (!done()) {
        if (clock_type::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct Round {
    double window_ms = 0, first_frame_ms = 0, exit_ms = 0;
};

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The GLSL the editor links for its programs: every built-in and catalogue container of the build
// through the same translation, one file per program in `into`.
std::vector<std::string> translate_programs(const fs::path& into) {
    fs::remove_all(into);
    fs::create_directories(into);
    std::vector<fs::path> containers;
    for (const fs::path dir : {fs::path(VELMAR_BINARY_DIR) / "shaders",
                               fs::path(VELMAR_BINARY_DIR) / "resources" / "shaders" / "materials"})
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".dxbc") containers.push_back(entry.path());
    std::sort(containers.begin(), containers.end());
    std::vector<std::string> files;
    for (const auto& path : containers) {
        const std::string code = read_bytes(path);
        velmar::gpu::ContainerInfo info{};
        if (!velmar::gpu::read_container(code.data(), code.size(), &info) || info.program_type > 1)
            throw std::runtime_error("not a vertex or pixel program: " + path.string());
        const auto stage = info.program_type == 1 ? velmar::gpu::stage_vs : velmar::gpu::stage_ps;
        const auto made = velmar::gpu::translate_shader(code.data(), code.size(), stage);
        if (made.result != 0) throw std::runtime_error("cannot translate " + path.string());
        const fs::path file = into / (path.stem().string() + (info.program_type == 1 ? ".vert" : ".frag"));
        std::ofstream(file, std::ios::binary) << made.glsl;
        files.push_back(file.string());
    }
    return files;
}

constexpr const char* raw_title = "Raw Start";
constexpr std::size_t menu_count = 7;
constexpr double goal = 1.5;

// The first frame both programs are timed to: the seven menu titles drawn in the bar.
bool menus_shown(XScreen& screen, const Rect& client) {
    return menu_titles(screen.grab({client.x, client.y, client.width, menu_height})).size() == menu_count;
}

// The anchor's start to its first presented frame.
double run_raw_round(XScreen& screen, const std::vector<std::string>& programs, const Rect& size,
                     const fs::path& out) {
    std::vector<std::string> argv{(fs::path(VELMAR_BINARY_DIR) / "bench" / "app" / "raw_start").string(), raw_title,
                                  std::to_string(size.width), std::to_string(size.height),
                                  (fs::path(VELMAR_BINARY_DIR) / "fonts" / "JBMR.ttf").string()};
    argv.insert(argv.end(), programs.begin(), programs.end());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("SDL_VIDEODRIVER=")) env.emplace_back(*e);
    env.push_back("SDL_VIDEODRIVER=x11");
    const auto start = clock_type::now();
    const pid_t pid = start_program(argv, env, out / "raw_start.out");
    if (pid <= 0) throw std::runtime_error("cannot start raw_start");
    Rect client;
    const bool shown =
        wait_until([&] { return !(client = screen.window_rect(raw_title)).empty(); }, std::chrono::seconds(30)) &&
        wait_until([&] { return menus_shown(screen, client); }, std::chrono::seconds(30));
    const double ms = ms_since(start);
    if (shown) screen.request_close(raw_title);
    else kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!shown) throw std::runtime_error("raw_start presented nothing");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "raw_start: exit status %d\n", status);
    return ms;
}

Round run_round(XScreen& screen, const std::optional<fs::path>& workspace, const std::string& name, Rect& client) {
    Round round;
    EditorProgram program(VELMAR_BINARY_DIR, fs::path(VELMAR_BINARY_DIR) / "test-output" / "bench_app_start" /
                                                 name,
                          workspace);
    // From the process's start, as the anchor's: laying out the program's folder is not timed.
    const auto start = program.started_at();
    if (!wait_until([&] { return !(client = screen.window_rect(window_title)).empty(); }, std::chrono::seconds(30)))
        throw std::runtime_error("no window");
    round.window_ms = ms_since(start);
    // The menu bar alone is read: a small picture keeps the polling fine-grained.
    if (!wait_until([&] { return menus_shown(screen, client); }, std::chrono::seconds(30)))
        throw std::runtime_error("no frame with the seven menu titles presented");
    round.first_frame_ms = ms_since(start);

    // The window's close button opens "Application Close".
    screen.request_close(window_title);
    std::vector<Rect> buttons;
    if (!wait_until(
            [&] {
                const auto image = screen.grab(client);
                if (!modal_open(image)) return false;
                buttons = modal_buttons(image);
                return buttons.size() == 2;
            },
            std::chrono::seconds(30)))
        throw std::runtime_error("no \"Application Close\" popup");
    click_at(client.x + buttons[0].centre_x(), client.y + buttons[0].centre_y());
    const auto yes = clock_type::now();
    const auto status = program.wait_exit(std::chrono::seconds(30));
    if (!status) throw std::runtime_error("the program did not end after \"Yes\"");
    round.exit_ms = ms_since(yes);
    if (*status != 0) std::fprintf(stderr, "%s: exit status %d\n", name.c_str(), *status);
    return round;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
        const fs::path out = fs::path(VELMAR_BINARY_DIR) / "test-output" / "bench_app_start";
        std::optional<fs::path> workspace = argc > 2 ? std::optional<fs::path>(fs::absolute(argv[2]))
                                                     : EditorProgram::sample_workspace(VELMAR_BINARY_DIR, out / "sample");
        OwnXvfb xvfb;
        XScreen screen;
        const auto programs = translate_programs(out / "raw_programs");
        std::printf("workspace: %s\n", workspace ? workspace->c_str() : "(default scene)");
        std::printf("anchor: raw_start, %zu programs, font atlas, one menu-bar frame\n", programs.size());

        const fs::path caches = out / "shader_caches";
        fs::remove_all(caches);
        const auto use_cache = [](const fs::path& dir) {
            fs::create_directories(dir);
            setenv("MESA_SHADER_CACHE_DIR", dir.c_str(), 1);
        };
        // Both programs fill the warm folder once, untimed.
        Rect client;
        use_cache(caches / "warm");
        run_round(screen, workspace, "warm_up", client);
        run_raw_round(screen, programs, client, out);

        for (const bool cold : {true, false}) {
            std::printf("\n%s Mesa shader cache\n", cold ? "cold" : "warm");
            std::printf("%-6s %12s %18s %16s %16s\n", "round", "window ms", "first frame ms", "yes->exit ms",
                        "anchor ms");
            std::vector<double> window, frame, exit, raw;
            for (int i = 0; i < rounds; ++i) {
                const std::string name = (cold ? "cold" : "warm") + std::to_string(i);
                if (cold) use_cache(caches / (name + "_subject"));
                const Round r = run_round(screen, workspace, name, client);
                if (cold) use_cache(caches / (name + "_anchor"));
                const double anchor = run_raw_round(screen, programs, client, out);
                std::printf("%-6d %12.0f %18.0f %16.0f %16.0f\n", i + 1, r.window_ms, r.first_frame_ms, r.exit_ms,
                            anchor);
                window.push_back(r.window_ms);
                frame.push_back(r.first_frame_ms);
                exit.push_back(r.exit_ms);
                raw.push_back(anchor);
            }
            std::printf("%-6s %12.0f %18.0f %16.0f %16.0f\n", "median", median(window), median(frame), median(exit),
                        median(raw));
            const double ratio = median(frame) / median(raw);
            std::printf("%s cache: subject %.0f ms, anchor %.0f ms, ratio %.2f, goal %.1f: %s\n", cold ? "cold" : "warm",
                        median(frame), median(raw), ratio, goal, ratio <= goal ? "met" : "not met");
            if (cold) use_cache(caches / "warm");
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_app_start: %s\n", e.what());
        return 1;
    }
}
