// The editor program's start-up and shutdown as a user sees them, on llvmpipe under Xvfb:
// from starting the process to its window's first presented frame (the menu bar drawn), and
// from clicking "Yes" in the "Application Close" popup to the process's exit.
//
//   bench_app_start [rounds] [workspace.wbkt]
//
// Uses $DISPLAY when set, else an Xvfb of its own. Without a workspace argument the sample
// workspace beside the program is opened when the build laid one out, else the default scene.
#include "support/child_process.hpp"
#include "support/program_driver.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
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

Round run_round(const std::optional<fs::path>& workspace, int index) {
    XScreen screen;
    Round round;
    const auto start = clock_type::now();
    EditorProgram program(VELMAR_BINARY_DIR, fs::path(VELMAR_BINARY_DIR) / "test-output" / "bench_app_start" /
                                                 ("round" + std::to_string(index)),
                          workspace);
    Rect client;
    if (!wait_until([&] { return !(client = screen.window_rect(window_title)).empty(); }, std::chrono::seconds(30)))
        throw std::runtime_error("no window");
    round.window_ms = ms_since(start);
    // The menu bar alone is read: a small picture keeps the polling fine-grained.
    const Rect bar{client.x, client.y, client.width, menu_height};
    if (!wait_until([&] { return menu_titles(screen.grab(bar)).size() >= 2; }, std::chrono::seconds(30)))
        throw std::runtime_error("no frame presented");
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
    if (*status != 0) std::fprintf(stderr, "round %d: exit status %d\n", index, *status);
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
        std::printf("workspace: %s\n", workspace ? workspace->c_str() : "(default scene)");
        std::printf("%-6s %12s %18s %16s\n", "round", "window ms", "first frame ms", "yes->exit ms");
        std::vector<double> window, frame, exit;
        for (int i = 0; i < rounds; ++i) {
            const Round r = run_round(workspace, i);
            std::printf("%-6d %12.0f %18.0f %16.0f\n", i + 1, r.window_ms, r.first_frame_ms, r.exit_ms);
            window.push_back(r.window_ms);
            frame.push_back(r.first_frame_ms);
            exit.push_back(r.exit_ms);
        }
        std::printf("%-6s %12.0f %18.0f %16.0f\n", "median", median(window), median(frame), median(exit));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_app_start: %s\n", e.what());
        return 1;
    }
}
