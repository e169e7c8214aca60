// The editor's CPU time over a span (20 s unless given) on llvmpipe under an X server: idle on
// the sample workspace, and with one 1080p H.264 clip playing on a template surface. Each case
// runs the editor as it is (the subject) and, in the same run, the same editor set to draw every
// tick (VELMAR_TEST_DRAW_EVERY_TICK=1, the anchor), twice each in the order subject, anchor,
// anchor, subject; the figures are the means, the ratio is subject over anchor.
//
//   bench_editor_idle [seconds]        (needs $DISPLAY: run it under xvfb-run)
//
// Goals: idle under 5 % of a core; playing at most what drawing every tick costs. The run fails
// when the idle subject presents frames or the playing one presents fewer than half the anchor's.
#include "support/child_process.hpp"
#include "support/program_driver.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace velmar::test;
using namespace std::chrono_literals;

// Seconds of CPU the process (all its threads) has used.
double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) throw std::runtime_error("cannot read the program's CPU time");
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;  // state … cmajflt
    unsigned long long user = 0, system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Measure {
    double core_percent = 0;
    int frames = 0;  // presented in 2 s after the span
};

Measure run_editor(const fs::path& folder, const fs::path& workspace, bool every_tick, std::chrono::seconds span) {
    if (every_tick) setenv("VELMAR_TEST_DRAW_EVERY_TICK", "1", 1);
    else unsetenv("VELMAR_TEST_DRAW_EVERY_TICK");
    EditorProgram program(VELMAR_BINARY_DIR, folder, workspace);
    unsetenv("VELMAR_TEST_DRAW_EVERY_TICK");
    XScreen screen;
    const auto end = std::chrono::steady_clock::now() + 60s;
    Rect client;
    while ((client = screen.window_rect(window_title)).empty()) {
        if (program.wait_exit(0ms)) throw std::runtime_error("the editor ended at start-up");
        if (std::chrono::steady_clock::now() > end) throw std::runtime_error("no editor window");
        std::this_thread::sleep_for(20ms);
    }
    // Start-up's own work (the workspace, the first frames, the clip's first pictures) is not
    // what is measured.
    std::this_thread::sleep_for(5s);
    const double cpu = cpu_seconds(program.pid());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(span);
    const double used = cpu_seconds(program.pid()) - cpu;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Measure m{100.0 * used / wall, screen.frames_shown(window_title, 2s)};
    program.send_signal(SIGTERM);
    if (!program.wait_exit(30s)) throw std::runtime_error("the editor did not close");
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::chrono::seconds span(argc > 1 ? std::atoi(argv[1]) : 20);
        if (span.count() <= 0) throw std::runtime_error("usage: bench_editor_idle [seconds]");
        if (!std::getenv("DISPLAY")) throw std::runtime_error("no $DISPLAY: run it under xvfb-run");
        const fs::path dir = fs::path(VELMAR_BINARY_DIR) / "test-output" / "bench_editor_idle";
        fs::remove_all(dir);
        fs::create_directories(dir);
        const auto sample = EditorProgram::sample_workspace(VELMAR_BINARY_DIR, dir / "sample");
        if (!sample) throw std::runtime_error("the build laid out no sample workspace");

        // Long enough to play through the warm-up and the span of both editors.
        const fs::path clip = dir / "clip_1080p.mp4";
        const std::string length = std::to_string(span.count() + 20);
        if (run_program({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                         "testsrc2=s=1920x1080:r=30:d=" + length, "-c:v", "libx264", "-preset", "ultrafast",
                         "-pix_fmt", "yuv420p", clip.string()}) != 0)
            throw std::runtime_error("ffmpeg could not write the clip");
        const fs::path video_root = dir / "video";
        // A settings folder of its own: a message the user's settings bring (a failed update's) is
        // no failure of the save.
        setenv("XDG_CONFIG_HOME", (dir / "tool_config").c_str(), 1);
        if (run_program({(fs::path(VELMAR_BINARY_DIR) / "bench" / "app" / "video_workspace").string(),
                         video_root.string(), clip.string()}) != 0)
            throw std::runtime_error("the playing workspace was not written");
        const fs::path video = video_root / "video.wbkt";

        bool wrong = false;
        struct Case {
            const char* name;
            fs::path workspace;
            double goal_ratio;  // 0: the goal is the absolute 5 %
        };
        for (const Case& c : {Case{"idle", *sample, 0.0}, Case{"1080p playing", video, 1.05}}) {
            // Subject, anchor, anchor, subject: a machine whose load drifts favours neither.
            double subject = 0, anchor = 0;
            int subject_fewest = 1 << 30, subject_most = 0, anchor_most = 0;
            for (const bool every_tick : {false, true, true, false}) {
                const std::string name = std::string(c.name) + (every_tick ? "_anchor" : "_subject");
                const Measure m = run_editor(dir / name, c.workspace, every_tick, span);
                if (every_tick) {
                    anchor += m.core_percent / 2;
                    anchor_most = std::max(anchor_most, m.frames);
                } else {
                    subject += m.core_percent / 2;
                    subject_fewest = std::min(subject_fewest, m.frames);
                    subject_most = std::max(subject_most, m.frames);
                }
            }
            const double ratio = anchor > 0 ? subject / anchor : 0;
            std::printf("%-14s subject %6.1f %% of a core (%d-%d frames in 2 s)   anchor, drawing every tick %6.1f %% "
                        "(up to %d frames)   ratio %.3f   goal %s\n",
                        c.name, subject, subject_fewest, subject_most, anchor, anchor_most, ratio,
                        c.goal_ratio == 0 ? "under 5 %" : "ratio at most 1.05");
            if (c.goal_ratio == 0 && subject_most != 0) {
                std::printf("  WRONG: the idle editor presented frames\n");
                wrong = true;
            }
            // Every tick of a loaded machine may have a new picture: the playing subject presents
            // about as often as the anchor.
            if (c.goal_ratio != 0 && (subject_fewest < 2 || 2 * subject_fewest < anchor_most)) {
                std::printf("  WRONG: the clip did not play (fewer frames than half the anchor's)\n");
                wrong = true;
            }
        }
        return wrong ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_editor_idle: %s\n", e.what());
        return 1;
    }
}
