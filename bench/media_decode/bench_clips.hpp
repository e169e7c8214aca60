#pragma once
// The media benches' inputs and figures: clips made by the ffmpeg command, commands run, medians.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace velmar::bench {

inline int run_command(const std::string& command) { return std::system(command.c_str()); }

// testsrc2 at `size` ("1920x1080"), 30 frames a second for `seconds`, H.264 (veryfast, yuv420p),
// with a tone in AAC when `sound`; made once into the temporary folder.
inline std::filesystem::path make_clip(const std::string& size, int seconds, bool sound) {
    const auto dir = std::filesystem::temp_directory_path() / "velmar_bench_media";
    const auto clip = dir / ("testsrc2_" + size + "_" + std::to_string(seconds) + (sound ? "s_tone.mp4" : "s.mp4"));
    if (std::filesystem::exists(clip)) return clip;
    std::filesystem::create_directories(dir);
    const auto partial = clip.string() + ".part.mp4";
    std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=" + size +
                          ":r=30:d=" + std::to_string(seconds);
    if (sound) command += " -f lavfi -i sine=f=440:r=48000:d=" + std::to_string(seconds) + " -c:a aac";
    command += " -c:v libx264 -preset veryfast -pix_fmt yuv420p '" + partial + "'";
    if (run_command(command) != 0) {
        std::fprintf(stderr, "FAILED: ffmpeg could not make %s\n", clip.c_str());
        std::exit(1);
    }
    std::filesystem::rename(partial, clip);
    return clip;
}

// What an ffmpeg command run with "-progress pipe:1 -stats_period 0.01" reported, timed as its
// lines came: its start, its first frame, its end ("progress=end") and its frame counts.
struct ProgressRun {
    using Clock = std::chrono::steady_clock;
    Clock::time_point started, first, end;
    int first_frames = 0, frames = 0;
    bool ok = false;  // it ran to its end, with frames
};

inline ProgressRun run_with_progress(const std::string& command) {
    ProgressRun run;
    run.started = ProgressRun::Clock::now();
    FILE* out = popen((command + " -progress pipe:1 -stats_period 0.01").c_str(), "r");
    if (out == nullptr) return run;
    std::optional<ProgressRun::Clock::time_point> first, end;
    char line[256];
    while (std::fgets(line, sizeof line, out) != nullptr) {
        const auto now = ProgressRun::Clock::now();
        if (std::strncmp(line, "frame=", 6) == 0) {
            run.frames = std::atoi(line + 6);
            if (!first && run.frames > 0) {
                first = now;
                run.first_frames = run.frames;
            }
        } else if (std::strncmp(line, "progress=end", 12) == 0) {
            end = now;
        }
    }
    run.ok = pclose(out) == 0 && first && end && *end > *first;
    if (run.ok) run.first = *first, run.end = *end;
    return run;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

}  // namespace velmar::bench
