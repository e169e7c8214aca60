// 300 RGBA8 1920 x 1080 frames into an H.264 file through the file sink, against the ffmpeg
// program encoding the same raw frames with libx264 at the sink's preset, bit rate and colour
// conversion (bilinear), read from a file of the 30 distinct frames that it loops over (the page
// cache holds it; a pipe would add 2.5 GB of copies to the anchor). The two runs alternate, round
// after round, so the machine's load falls on both alike. Each file written is counted with
// ffprobe: 300 H.264 frames of 1920 x 1080, or the bench fails.
// Usage: bench_capture_record [rounds]
#include "capture/file_sink/url_sink.hpp"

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
constexpr double goal = 0.80;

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

// The bench's own folder, gone at the end, also after a failure (it holds 250 MB of frames).
std::filesystem::path bench_folder;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "FAILED: %s\n", why.c_str());
    if (!bench_folder.empty()) std::filesystem::remove_all(bench_folder);
    std::exit(1);
}

// The distinct frames one after the other, as the ffmpeg program reads raw video.
void write_raw_frames(const std::vector<media::VideoFrame>& frames, const std::filesystem::path& file) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) fail("cannot write " + file.string());
    for (const auto& frame : frames) {
        const auto& bytes = frame.payload->data;
        if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) fail("cannot write " + file.string());
    }
    std::fclose(out);
}

// ffprobe's count of the decoded video frames, with the codec and the picture size.
void check_file(const std::filesystem::path& file, const char* who) {
    const std::string command = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                "stream=codec_name,width,height,nb_read_frames -of csv=p=0 '" + file.string() + "'";
    std::FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) fail("cannot start ffprobe");
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, out) != nullptr;
    const int status = pclose(out);
    char codec[32] = {};
    unsigned long long w = 0, h = 0, n = 0;
    const std::string expected = "h264," + std::to_string(width) + "," + std::to_string(height) + "," +
                                 std::to_string(frame_count);
    if (!read || status != 0 || std::sscanf(line, "%31[^,],%llu,%llu,%llu", codec, &w, &h, &n) != 4 ||
        std::string(codec) != "h264" || w != width || h != height || n != frame_count) {
        std::string got = read ? line : "nothing";
        while (!got.empty() && (got.back() == '\n' || got.back() == '\r')) got.pop_back();
        fail(std::string(who) + " wrote " + file.string() + ": ffprobe reads \"" + got + "\", not \"" + expected + "\"");
    }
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
            if (!stream->write(frame)) fail("sink write failed");
        }
        sink->set_state(media::MediaState::stopped);  // drains the encoder and closes the file
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    check_file(file, "the file sink");
    std::filesystem::remove(file);
    return frame_count / seconds;
}

double run_ffmpeg(const std::filesystem::path& raw, const std::filesystem::path& file) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(bit_rate);
    const std::string loops = std::to_string(frame_count / distinct - 1);
    std::vector<std::string> args{"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-stream_loop",
                                  loops, "-f", "rawvideo", "-pix_fmt", "rgba", "-s", size, "-r", "30", "-i", raw.string(),
                                  "-sws_flags", "bilinear", "-c:v", "libx264", "-preset", preset, "-b:v", rate,
                                  "-pix_fmt", "yuv420p", file.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::filesystem::remove(file);
    const auto start = Clock::now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) fail("cannot start ffmpeg");
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("ffmpeg failed");
    check_file(file, "ffmpeg");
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
    bench_folder = folder;
    std::filesystem::create_directories(folder);
    const auto raw = folder / "frames.rgba";
    write_raw_frames(frames, raw);
    std::vector<double> sink, anchor;
    for (int r = 0; r < rounds; ++r) {
        // The order flips every round.
        if (r % 2 == 0) {
            sink.push_back(run_sink(frames, folder / "sink.mp4"));
            anchor.push_back(run_ffmpeg(raw, folder / "ffmpeg.mp4"));
        } else {
            anchor.push_back(run_ffmpeg(raw, folder / "ffmpeg.mp4"));
            sink.push_back(run_sink(frames, folder / "sink.mp4"));
        }
        std::printf("round %d: file sink %.1f fps, ffmpeg libx264 %.1f fps\n", r + 1, sink.back(), anchor.back());
    }
    std::filesystem::remove_all(folder);
    const double s = median(sink), a = median(anchor);
    std::printf("record %llu frames %llux%llu H.264 (%s, %u bit/s), median of %d rounds, every file 300 frames by ffprobe:\n",
                static_cast<unsigned long long>(frame_count), static_cast<unsigned long long>(width),
                static_cast<unsigned long long>(height), preset, bit_rate, rounds);
    std::printf("  subject: file sink %.1f fps; anchor: ffmpeg CLI from a raw file %.1f fps; ratio %.2f; goal at least %.2f%s\n",
                s, a, s / a, goal, s / a >= goal ? "" : " (NOT MET)");
    return 0;
}
