// Resident memory of a live 1080p recording: before the stream is made, while it records (every
// 10 s) and after it stops and is let go. Frames go at 30 a second through the streamer into the
// file sink, as the editor's recorder sends them, with the editor's heap settings.
// Usage: bench_capture_record_memory [seconds]   (60 when not given)
#include "capture/file_sink/url_sink.hpp"
#include "utils/process/resident_memory.hpp"
#include "media/core/frame_pools.hpp"
#include "media/manager/media_manager.hpp"
#include "utils/process/heap_settings.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace velmar;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t width = 1920, height = 1080;

// Resident memory of this process, in MB.
double resident_mb() { return double(velmar::utils::resident_bytes().value_or(0)) / (1024.0 * 1024.0); }

void report(const char* when) { std::printf("%-28s %8.1f MB resident\n", when, resident_mb()); }

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    // The heap as the editor sets it: freed memory is kept for reuse unless given back.
    utils::keep_freed_memory();
    const auto file = std::filesystem::temp_directory_path() / ("bench_rss_" + std::to_string(getpid()) + ".mp4");
    media::VideoInfo info;
    info.bit_rate = 10'000'000;
    info.gop = 15;
    info.time_base_num = 1;
    info.time_base_den = 30;
    info.dimension = {width, height};
    info.format = utils::pixel::RGBA8;
    const utils::ImageMetaData meta({width, height}, utils::pixel::RGBA8);

    media::MediaManager manager;
    report("before the stream");
    const double before = resident_mb();
    double after_stop = 0;
    {
        media::VideoFramePool pool;  // the recorder's frames: it stays in the pipe after the stop
        auto streamer = manager.create_streamer(vosk::win::make_file_sink(file.string(), info, {}));
        report("stream made");
        streamer->start();
        const auto start = Clock::now();
        auto next = start;
        std::uint64_t n = 0;
        int reported = 0;
        while (Clock::now() - start < std::chrono::seconds(seconds)) {
            media::VideoFrame frame;
            frame.payload = pool.get_frame(meta);
            frame.meta.format = utils::pixel::RGBA8;
            // A moving bar: work for the encoder.
            std::memset(frame.payload->data.data(), 40, frame.payload->data.size());
            const std::uint64_t bar = (n * 16) % (width - 64);  // the whole bar inside the row
            for (std::uint64_t y = 0; y < height; ++y)
                std::memset(frame.payload->data.data() + y * frame.payload->meta.row_step + bar * 4, 220, 64 * 4);
            streamer->video_sink()->write_frame(std::move(frame));
            ++n;
            const auto done = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
            if (done >= (reported + 1) * 10) {
                reported = static_cast<int>(done / 10);
                report(("recording, " + std::to_string(done) + " s").c_str());
            }
            next += std::chrono::microseconds(1'000'000 / 30);
            std::this_thread::sleep_until(next);
        }
        streamer->stop();
        // As the recorder does once it sees its streamer stopped.
        pool.release();
        report("after the stop");
        after_stop = resident_mb();
    }
    report("stream let go");
    const double after = resident_mb();
    std::filesystem::remove(file);
    std::printf("recorded %d s at 1920x1080: %.1f MB resident after the stop, %.1f MB once let go, against %.1f MB "
                "before (goal: within 50 MB after the stop): %+.1f MB\n",
                seconds, after_stop, after, before, after_stop - before);
    return 0;
}
