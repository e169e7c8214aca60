// A 10 s 1080p30 H.264 file decoded to RGBA frames through the file source, beside the ffmpeg
// command doing the same with the same thread count, interleaved: frames per second and ratio,
// by the wall clock and by CPU time (which a busy machine disturbs less).
#include "media/players/file_media_source.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>

namespace {

namespace fs = std::filesystem;
using namespace velmar;
using Clock = std::chrono::steady_clock;

constexpr int frames_in_file = 300;
// The file source decodes video with FFmpeg's frame threads, one per core (0: as many as cores),
// as the ffmpeg command does by default.
constexpr int threads = 0;

int run(const std::string& command) { return std::system(command.c_str()); }

struct Rate {
    double wall = 0;  // frames per second
    double cpu = 0;
};

double seconds_of(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

double children_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
}

fs::path make_clip(const fs::path& dir) {
    const fs::path clip = dir / "decode_1080p30_10s.mp4";
    if (fs::exists(clip)) return clip;
    fs::create_directories(dir);
    const std::string command =
        "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=10 "
        "-c:v libx264 -preset veryfast -pix_fmt yuv420p '" + clip.string() + "'";
    if (run(command) != 0) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        std::exit(1);
    }
    return clip;
}

// Frames per second of the file source, reading as fast as it can.
Rate ours(const fs::path& clip, int* frames) {
    const double cpu_start = process_cpu_seconds();
    const auto start = Clock::now();
    auto source = media::create_media_source_from_file(clip.string(), utils::pixel::RGBA8);
    source->set_state(media::MediaState::running);
    auto stream = source->video_stream(0);
    int count = 0;
    for (;;) {
        auto result = stream->next_frame();
        if (result.status != media::FrameStatus::ready) break;
        ++count;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    *frames = count;
    return {count / seconds, count / (process_cpu_seconds() - cpu_start)};
}

Rate theirs(const fs::path& clip) {
    const std::string threads_text = std::to_string(threads);
    const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -threads " + threads_text + " -i '" +
                                clip.string() + "' -pix_fmt rgba -f null -";
    const double cpu_start = children_cpu_seconds();
    const auto start = Clock::now();
    if (run(command) != 0) {
        std::fprintf(stderr, "ffmpeg failed\n");
        std::exit(1);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return {frames_in_file / seconds, frames_in_file / (children_cpu_seconds() - cpu_start)};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path clip = make_clip(fs::temp_directory_path() / "velmar_bench_media");
    std::vector<double> own_wall, own_cpu, cli_wall, cli_cpu;
    for (int i = 0; i < rounds; ++i) {
        int frames = 0;
        const Rate a = ours(clip, &frames);
        if (frames != frames_in_file) std::fprintf(stderr, "decoded %d frames, expected %d\n", frames, frames_in_file);
        const Rate b = theirs(clip);
        own_wall.push_back(a.wall);
        own_cpu.push_back(a.cpu);
        cli_wall.push_back(b.wall);
        cli_cpu.push_back(b.cpu);
        std::printf("round %d: file source %.1f fps (%.1f per CPU second), ffmpeg %.1f fps (%.1f per CPU second)\n",
                    i + 1, a.wall, a.cpu, b.wall, b.cpu);
    }
    std::printf("Decode 1080p30 H.264 to RGBA, threads per core, median of %d rounds:\n", rounds);
    std::printf("  wall clock: file source %.1f fps, ffmpeg %.1f fps, ratio %.2f (goal 0.90)\n", median(own_wall),
                median(cli_wall), median(own_wall) / median(cli_wall));
    std::printf("  CPU time:   file source %.1f fps, ffmpeg %.1f fps, ratio %.2f\n", median(own_cpu), median(cli_cpu),
                median(own_cpu) / median(cli_cpu));
    return 0;
}
