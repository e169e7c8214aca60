// 300 RGBA8 1920 x 1080 frames into an H.264 file through the file sink, against the ffmpeg
// program encoding the same raw frames with libx264 at the sink's preset, bit rate and colour
// conversion (bilinear), fed through a pipe. The two
// runs alternate, round after round, so the machine's load falls on both alike.
// Usage: bench_capture_record [rounds]
#include "capture/file_sink/url_sink.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace velmar;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t width = 1920, height = 1080, frame_count = 300, distinct = 30;
constexpr std::uint32_t bit_rate = 8'000'000;
constexpr const char* preset = "veryfast";  // the sink's

// Moving bars over a gradient with some grain: work for the encoder, one picture per slot.
std::vector<media::VideoFrame> make_frames() {
    std::vector<media::VideoFrame> frames;
    std::uint32_t grain = 12345;
    for (std::uint64_t n = 0; n < distinct; ++n) {
        auto image = std::make_unique<utils::Image>(utils::ImgSize{width, height}, utils::pixel::RGBA8);
        std::uint8_t* p = image->data.data();
        for (std::uint64_t y = 0; y < height; ++y)
            for (std::uint64_t x = 0; x < width; ++x, p += 4) {
                grain = grain * 1103515245u + 12345u;
                const bool bar = ((x + n * 24) / 96) % 2 == 0;
                p[0] = static_cast<std::uint8_t>(x * 255 / width);
                p[1] = static_cast<std::uint8_t>(bar ? 200 : y * 255 / height);
                p[2] = static_cast<std::uint8_t>(((x + y + n * 8) & 0xFF) ^ ((grain >> 24) & 0x0F));
                p[3] = 255;
            }
        media::VideoFrame frame;
        frame.meta.format = utils::pixel::RGBA8;
        frame.payload = media::make_default_clone_resource(std::move(image));
        frames.push_back(std::move(frame));
    }
    return frames;
}

double run_sink(std::vector<media::VideoFrame>& frames, const std::filesystem::path& file) {
    media::VideoInfo info;
    info.bit_rate = bit_rate;
    info.time_base_num = 1;
    info.time_base_den = 30;
    info.dimension = {width, height};
    info.format = utils::pixel::RGBA8;
    std::filesystem::remove(file);
    const auto start = Clock::now();
    {
        auto sink = vosk::win::make_file_sink(file.string(), info, {});
        sink->set_state(media::MediaState::running);
        auto stream = sink->video_stream(0);
        for (std::uint64_t i = 0; i < frame_count; ++i) {
            media::VideoFrame& frame = frames[i % distinct];
            frame.meta.timestamp = i * 1'000'000 / 30;
            if (!stream->write(frame)) {
                std::fprintf(stderr, "sink write failed\n");
                std::exit(1);
            }
        }
        sink->set_state(media::MediaState::stopped);  // drains the encoder and closes the file
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::filesystem::remove(file);
    return frame_count / seconds;
}

double run_ffmpeg(const std::vector<media::VideoFrame>& frames, const std::filesystem::path& file) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) std::exit(1);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(bit_rate);
    std::vector<std::string> args{"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "rawvideo",
                                  "-pix_fmt", "rgba", "-s", size, "-r", "30", "-i", "pipe:0", "-sws_flags", "bilinear", "-c:v", "libx264",
                                  "-preset", preset, "-b:v", rate, "-pix_fmt", "yuv420p", file.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
    const auto start = Clock::now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start ffmpeg\n");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[0]);
    for (std::uint64_t i = 0; i < frame_count; ++i) {
        const auto& bytes = frames[i % distinct].payload->data;
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = write(pipe_fds[1], bytes.data() + sent, bytes.size() - sent);
            if (n <= 0) std::exit(1);
            sent += static_cast<std::size_t>(n);
        }
    }
    close(pipe_fds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "ffmpeg failed\n");
        std::exit(1);
    }
    std::filesystem::remove(file);
    return frame_count / seconds;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    auto frames = make_frames();
    const auto folder = std::filesystem::temp_directory_path() / ("bench_record_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::vector<double> sink, anchor;
    for (int r = 0; r < rounds; ++r) {
        // The order flips every round.
        if (r % 2 == 0) {
            sink.push_back(run_sink(frames, folder / "sink.mp4"));
            anchor.push_back(run_ffmpeg(frames, folder / "ffmpeg.mp4"));
        } else {
            anchor.push_back(run_ffmpeg(frames, folder / "ffmpeg.mp4"));
            sink.push_back(run_sink(frames, folder / "sink.mp4"));
        }
        std::printf("round %d: file sink %.1f fps, ffmpeg libx264 %.1f fps\n", r + 1, sink.back(), anchor.back());
    }
    std::filesystem::remove_all(folder);
    const double s = median(sink), a = median(anchor);
    std::printf("record %llu frames %llux%llu H.264 (%s, %u bit/s): file sink %.1f fps, ffmpeg %.1f fps, ratio %.2f (goal 0.80)\n",
                static_cast<unsigned long long>(frame_count), static_cast<unsigned long long>(width),
                static_cast<unsigned long long>(height), preset, bit_rate, s, a, s / a);
    return 0;
}
