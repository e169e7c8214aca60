// A 10 s 1080p30 H.264 file decoded to RGBA through the file source, beside the ffmpeg command
// doing the same with the same thread count, in interleaved rounds. Both sides are timed from
// their first frame to their last, so the command's start-up (process, libraries, probing) is
// not in its figure. A few of the file source's frames are compared with the command's RGBA
// output each round: a wrong picture fails the bench.
// Usage: bench_media_decode [rounds]
#include "bench_clips.hpp"
#include "media/players/file_media_source.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace velmar;
using Clock = std::chrono::steady_clock;

constexpr int frames_in_file = 300;
constexpr std::uint64_t width = 1920, height = 1080, frame_bytes = width * height * 4;
// The frames compared with the command's output.
constexpr std::array<int, 3> checked{0, 149, 299};
// The two sides convert with the same scaler; a pixel may round one or two steps apart.
constexpr double mean_tolerance = 1.0;
constexpr int max_tolerance = 4;
constexpr double goal = 0.90;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "FAILED: %s\n", why.c_str());
    std::exit(1);
}

// The checked frames as the ffmpeg command converts them, one after the other.
std::vector<std::uint8_t> reference_frames(const fs::path& clip) {
    const fs::path out = fs::temp_directory_path() / "velmar_bench_media" / "decode_reference.rgba";
    std::string select;
    for (int n : checked) select += (select.empty() ? "" : "+") + std::string("eq(n\\,") + std::to_string(n) + ")";
    const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y -i '" + clip.string() +
                                "' -vf \"select='" + select + "'\" -fps_mode passthrough -pix_fmt rgba -f rawvideo '" +
                                out.string() + "'";
    if (bench::run_command(command) != 0) fail("ffmpeg could not write the reference frames");
    std::ifstream in(out, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != checked.size() * frame_bytes) fail("the reference frames have the wrong size");
    return bytes;
}

struct Side {
    double fps = 0;     // from the first frame to the last
    double start = 0;   // seconds to the first frame
};

// Frames per second of the file source, reading as fast as it can; the checked frames are kept.
Side ours(const fs::path& clip, std::vector<std::uint8_t>& kept, int* frames) {
    const auto opened = Clock::now();
    auto source = media::create_media_source_from_file(clip.string(), utils::pixel::RGBA8);
    source->set_state(media::MediaState::running);
    auto stream = source->video_stream(0);
    std::optional<Clock::time_point> first;
    Clock::time_point last{};
    int count = 0;
    std::size_t next_checked = 0;
    for (;;) {
        auto result = stream->next_frame();
        if (result.status != media::FrameStatus::ready || !result.frame || !result.frame->payload) break;
        last = Clock::now();
        if (!first) first = last;
        const utils::Image& image = *result.frame->payload;
        if (next_checked < checked.size() && count == checked[next_checked]) {
            if (image.meta.size.width != width || image.meta.size.height != height)
                fail("frame " + std::to_string(count) + " has the wrong size");
            for (std::uint64_t y = 0; y < height; ++y)
                std::memcpy(kept.data() + next_checked * frame_bytes + y * width * 4,
                            image.data.data() + y * image.meta.steps[0], width * 4);
            ++next_checked;
        }
        ++count;
    }
    *frames = count;
    if (!first || count < 2) fail("the file source gave " + std::to_string(count) + " frames");
    return {(count - 1) / std::chrono::duration<double>(last - *first).count(),
            std::chrono::duration<double>(*first - opened).count()};
}

// The command's frames per second from its first frame to its end, read from its progress lines.
Side theirs(const fs::path& clip) {
    const auto run = bench::run_with_progress("ffmpeg -hide_banner -loglevel error -nostdin -threads 0 -i '" +
                                              clip.string() + "' -pix_fmt rgba -f null -");
    if (!run.ok || run.frames != frames_in_file) fail("ffmpeg reported " + std::to_string(run.frames) + " frames");
    return {(run.frames - run.first_frames) / std::chrono::duration<double>(run.end - run.first).count(),
            std::chrono::duration<double>(run.first - run.started).count()};
}

// Fails unless every checked picture is within the tolerances of ffmpeg's; the largest difference
// of one channel value is returned.
int compare(const std::vector<std::uint8_t>& ours, const std::vector<std::uint8_t>& reference) {
    int worst = 0;
    for (std::size_t k = 0; k < checked.size(); ++k) {
        const std::uint8_t* a = ours.data() + k * frame_bytes;
        const std::uint8_t* b = reference.data() + k * frame_bytes;
        std::uint64_t sum = 0;
        int largest = 0;
        for (std::uint64_t i = 0; i < frame_bytes; ++i) {
            const int d = std::abs(int{a[i]} - int{b[i]});
            sum += static_cast<std::uint64_t>(d);
            largest = std::max(largest, d);
        }
        const double mean = static_cast<double>(sum) / static_cast<double>(frame_bytes);
        if (mean > mean_tolerance || largest > max_tolerance) {
            char text[160];
            std::snprintf(text, sizeof text, "frame %d differs from ffmpeg's RGBA: mean %.3f, largest %d", checked[k],
                          mean, largest);
            fail(text);
        }
        worst = std::max(worst, largest);
    }
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path clip = bench::make_clip("1920x1080", 10, false);
    const auto reference = reference_frames(clip);
    std::vector<std::uint8_t> kept(checked.size() * frame_bytes);
    std::vector<double> own, cli;
    int worst = 0;
    for (int i = 0; i < rounds; ++i) {
        int frames = 0;
        // The order flips every round, so the machine's load falls on both alike.
        Side a, b;
        if (i % 2 == 0) {
            a = ours(clip, kept, &frames);
            b = theirs(clip);
        } else {
            b = theirs(clip);
            a = ours(clip, kept, &frames);
        }
        if (frames != frames_in_file)
            fail("the file source decoded " + std::to_string(frames) + " frames of " + std::to_string(frames_in_file));
        worst = std::max(worst, compare(kept, reference));
        own.push_back(a.fps);
        cli.push_back(b.fps);
        std::printf("round %d: file source %.1f fps (first frame after %.3f s), ffmpeg %.1f fps (first frame after %.3f s)\n",
                    i + 1, a.fps, a.start, b.fps, b.start);
    }
    const double s = bench::median(own), a = bench::median(cli);
    std::printf("decode 1080p30 H.264 to RGBA, threads per core, from the first frame, median of %d rounds "
                "(frames %d, %d and %d match ffmpeg's RGBA, largest difference %d):\n",
                rounds, checked[0], checked[1], checked[2], worst);
    std::printf("  subject: file source %.1f fps; anchor: ffmpeg CLI %.1f fps; ratio %.2f; goal at least %.2f%s\n", s, a,
                s / a, goal, s / a >= goal ? "" : " (NOT MET)");
    return 0;
}
