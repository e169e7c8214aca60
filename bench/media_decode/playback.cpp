// Playback speed: 6 s H.264 files at 1080p and 4K, 30 frames a second, with a tone, each played
// through the media engine's player as a surface plays it: the player runs on the engine's
// workers and a consumer takes the due frame every 15 ms (the engine loop's tick). Subject: the
// frames shown per second, from play to the end; anchor: the file's own rate, as ffprobe reads it
// in the same run; ratio and goal. Beside it, what the machine allows: the ffmpeg command playing
// the same file at its rate (-re) to RGBA, from its start to its end (its start-up included).
// Rounds interleave the sizes and the two players; frames must come in order.
// Usage: bench_media_playback [rounds]
#include "bench_clips.hpp"
#include "media/assets/media_engine.hpp"
#include "media/players/file_media_source.hpp"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace velmar;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int seconds_in_file = 6;
constexpr double goal = 0.98;
constexpr auto tick = 15ms;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "FAILED: %s\n", why.c_str());
    std::exit(1);
}

// What ffprobe reads of the file: its frame rate and its frame count.
struct FileRate {
    double fps = 0;
    int frames = 0;
};

FileRate probe(const fs::path& clip) {
    const std::string command = "ffprobe -v error -select_streams v:0 -show_entries stream=avg_frame_rate,nb_frames "
                                "-of default=noprint_wrappers=1 '" + clip.string() + "'";
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) fail("cannot start ffprobe");
    FileRate rate;
    char line[128];
    while (std::fgets(line, sizeof line, out) != nullptr) {
        int num = 0, den = 1;
        if (std::sscanf(line, "avg_frame_rate=%d/%d", &num, &den) == 2 && den != 0) rate.fps = double(num) / den;
        std::sscanf(line, "nb_frames=%d", &rate.frames);
    }
    if (pclose(out) != 0 || rate.fps <= 0 || rate.frames <= 0) fail("ffprobe could not read " + clip.string());
    return rate;
}

struct Played {
    double shown_fps = 0;  // frames shown per second, from play to the end
    double to_end = 0;     // seconds from play to the player's stop at the file's end
    int shown = 0;
};

Played play(vosk::MediaEngine& engine, const fs::path& clip) {
    std::shared_ptr<media::IMediaSource> source = media::create_media_source_from_file(clip.string(), utils::pixel::RGBA8);
    auto object = engine.create_player("Bench Player", source);
    media::IMediaPlayer& player = *object->get();
    media::IVideoSource& video = *player.video_source(0);
    const auto started = Clock::now();
    player.play();
    std::int64_t previous = -1;
    int shown = 0, out_of_order = 0;
    const auto limit = started + std::chrono::seconds(seconds_in_file * 4 + 10);
    auto next = started;
    // The player stops itself at the end of the file; its blank last frame has timestamp 0.
    while (!player.is_stopped()) {
        if (Clock::now() > limit) fail("the player never reached the end of " + clip.string());
        next += tick;
        std::this_thread::sleep_until(next);
        auto frame = video.current_frame();
        if (!frame || !frame->payload || player.is_stopped()) continue;
        const auto timestamp = static_cast<std::int64_t>(frame->meta.timestamp);
        // The processor sends the last picture again when no new one has come: not a new frame.
        if (timestamp == previous) continue;
        if (timestamp < previous) {
            ++out_of_order;
            continue;
        }
        previous = timestamp;
        ++shown;
    }
    const auto ended = Clock::now();
    const double to_end = std::chrono::duration<double>(ended - started).count();
    if (out_of_order != 0) fail(std::to_string(out_of_order) + " frames of " + clip.string() + " came out of order");
    if (shown < 2) fail("no frames shown of " + clip.string());
    // A frame dropped or missed is not shown, and a late start or end counts: a file played at
    // its speed shows all its frames in its own length.
    return {shown / to_end, to_end, shown};
}

// The ffmpeg command playing the file at its rate to RGBA: frames per second from its start to its
// end, the frame count read from its progress lines.
double play_with_ffmpeg(const fs::path& clip) {
    const auto run = bench::run_with_progress("ffmpeg -hide_banner -loglevel error -nostdin -re -threads 0 -i '" +
                                              clip.string() + "' -pix_fmt rgba -f null -");
    if (!run.ok) fail("ffmpeg could not play " + clip.string());
    return run.frames / std::chrono::duration<double>(run.end - run.started).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    struct Size {
        const char* name = "";
        const char* dimension = "";
        fs::path clip;
        FileRate rate;
        std::vector<double> fps, ends, cli;
    };
    std::vector<Size> sizes(2);
    sizes[0].name = "1080p", sizes[0].dimension = "1920x1080";
    sizes[1].name = "4K", sizes[1].dimension = "3840x2160";
    for (auto& size : sizes) {
        size.clip = bench::make_clip(size.dimension, seconds_in_file, true);
        size.rate = probe(size.clip);
    }
    vosk::MediaEngine engine;
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            Size& size = sizes[r % 2 == 0 ? k : sizes.size() - 1 - k];
            const bool cli_first = (r + k) % 2 == 1;
            if (cli_first) size.cli.push_back(play_with_ffmpeg(size.clip));
            const Played p = play(engine, size.clip);
            if (!cli_first) size.cli.push_back(play_with_ffmpeg(size.clip));
            size.fps.push_back(p.shown_fps);
            size.ends.push_back(p.to_end);
            std::printf("round %d %s: %d of %d frames shown, %.1f per second; end after %.2f s of a %d s file; "
                        "ffmpeg -re %.1f per second\n",
                        r + 1, size.name, p.shown, size.rate.frames, p.shown_fps, p.to_end, seconds_in_file,
                        size.cli.back());
        }
    }
    std::printf("playback of H.264 with AAC through the player, a frame taken every 15 ms, median of %d rounds:\n",
                rounds);
    for (const auto& size : sizes) {
        const double s = bench::median(size.fps);
        std::printf("  %s: subject: frames shown %.1f per second; anchor: the file's rate %.2f (ffprobe); ratio %.2f; "
                    "goal at least %.2f%s; end after %.2f s of %d s; the machine: ffmpeg -re %.1f per second "
                    "(subject / ffmpeg %.2f)\n",
                    size.name, s, size.rate.fps, s / size.rate.fps, goal, s / size.rate.fps >= goal ? "" : " (NOT MET)",
                    bench::median(size.ends), seconds_in_file, bench::median(size.cli),
                    s / bench::median(size.cli));
    }
    return 0;
}
