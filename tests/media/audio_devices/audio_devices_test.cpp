// The devices over SDL's disk driver, which plays into a file and captures from one, so the
// bytes that reach SDL can be checked exactly.
#include "media/audio/audio_play_device.hpp"
#include "media/audio/audio_record_device.hpp"
#include "media/audio/sdl_system.hpp"
#include "media/fake_media.hpp"
#include "support/capture_sink.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>
#include <vector>

using namespace velmar::media;
using namespace std::chrono_literals;
using velmar::test::ScopedEnv;
using velmar::test::TempDir;
using velmar::test::eventually;

namespace {

const AudioParams working = working_audio_params();

std::vector<float> floats_in(const std::string& bytes) {
    std::vector<float> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

// Planar stereo frame: left k + base, right -(k + base), k = 1..1024.
AudioFrame numbered_frame(float base) {
    AudioFramePool pool;
    auto payload = pool.get_frame(AudioMetaData(working, 1024));
    std::vector<float> values(2048);
    for (std::size_t k = 0; k < 1024; ++k) {
        values[k] = base + static_cast<float>(k + 1);
        values[1024 + k] = -(base + static_cast<float>(k + 1));
    }
    std::memcpy(payload->data.data(), values.data(), 8192);
    return AudioFrame{{0, StereoFloatPlanar}, std::move(payload)};
}

// The left/right pairs (k, -k) for k = 1..count, in order. Silence comes first, and may come
// between two writes when the driver outruns them (a loaded machine); no sample is ever 0.
void expect_numbered_pairs(const std::vector<float>& played, std::size_t count) {
    std::vector<float> heard;
    std::copy_if(played.begin(), played.end(), std::back_inserter(heard), [](float v) { return v != 0.0F; });
    ASSERT_GE(heard.size(), 2 * count);
    for (std::size_t k = 0; k < count; ++k) {
        ASSERT_EQ(heard[2 * k], static_cast<float>(k + 1)) << k;
        ASSERT_EQ(heard[2 * k + 1], -static_cast<float>(k + 1)) << k;
    }
}

struct DiskDriver {
    TempDir dir;
    ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv out{"SDL_DISKAUDIOFILE", (dir / "out.raw").string()};
    ScopedEnv in{"SDL_DISKAUDIOFILEIN", (dir / "in.raw").string()};
    ScopedEnv delay{"SDL_DISKAUDIODELAY", "1"};
};

}  // namespace

TEST(AudioPlayDevice, InterleavesPlanarFramesIntoWhatSdlPlays) {
    DiskDriver disk;
    {
        AudioPlayDevice device(working);
        EXPECT_FALSE(device.is_playing());
        auto input = std::make_shared<AudioQueue>(5);
        device.set_input(input);
        EXPECT_TRUE(device.skip_process());
        append_frame(*input, numbered_frame(0));
        append_frame(*input, numbered_frame(1024));
        EXPECT_FALSE(device.skip_process());
        device.resume();
        device.resume();  // once is enough
        device.process();
        EXPECT_EQ(frames_held(*input), 0u);
        ASSERT_TRUE(eventually([&] { return device.queued_bytes() == 0; }));
    }
    // A paused device writes silence first; the played samples follow as left/right pairs.
    expect_numbered_pairs(floats_in(velmar::test::slurp(disk.dir / "out.raw")), 2048);
}

// Opening the output can take long (a driver probed, a sound server's handshake): here the disk
// driver opens a FIFO, which blocks until a reader comes. Making the device does not wait for
// that; the device plays once it is open, and the resume given before is kept.
TEST(AudioPlayDevice, MakingItDoesNotWaitForTheOutputToOpen) {
    TempDir dir;
    const auto fifo = dir / "out.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv out{"SDL_DISKAUDIOFILE", fifo.string()};
    ScopedEnv delay{"SDL_DISKAUDIODELAY", "1"};
    auto made = std::async(std::launch::async, [] {
        auto device = std::make_unique<AudioPlayDevice>(working);
        device->resume();
        return device;
    });
    const bool returned = made.wait_for(2s) == std::future_status::ready;
    // The reader lets the opening through in any case, and drains what is played until the device closes.
    std::string heard;
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        heard.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    EXPECT_TRUE(returned);
    auto device = made.get();
    EXPECT_TRUE(device->has_device());
    EXPECT_TRUE(device->is_playing());
    auto input = std::make_shared<AudioQueue>(5);
    device->set_input(input);
    append_frame(*input, numbered_frame(0));
    device->process();
    EXPECT_TRUE(eventually([&] { return device->queued_bytes() == 0; }));
    device.reset();
    reader.join();
    expect_numbered_pairs(floats_in(heard), 1024);
}

TEST(AudioPlayDevice, DropsFramesWhilePausedInsteadOfQueueingThem) {
    DiskDriver disk;
    AudioPlayDevice device(working);
    auto input = std::make_shared<AudioQueue>(5);
    device.set_input(input);
    append_frame(*input, numbered_frame(0));
    device.process();
    EXPECT_EQ(frames_held(*input), 0u);
    EXPECT_EQ(device.queued_bytes(), 0u);
    device.resume();
    device.pause();
    EXPECT_FALSE(device.is_playing());
}

TEST(AudioRecordDevice, CapturesPlanarChunksAndKeepsTheNewestTen) {
    DiskDriver disk;
    {
        std::vector<float> interleaved;
        for (int k = 1; k <= 1024 * 2; ++k) {
            interleaved.push_back(static_cast<float>(k));
            interleaved.push_back(-static_cast<float>(k));
        }
        std::ofstream(disk.dir / "in.raw", std::ios::binary)
            .write(reinterpret_cast<const char*>(interleaved.data()), static_cast<std::streamsize>(interleaved.size() * 4));
    }
    const auto names = list_audio_capture_devices();
    ASSERT_FALSE(names.empty());
    AudioRecordDevice device(working, names.front());
    EXPECT_TRUE(device.is_stopped());
    auto output = std::make_shared<AudioQueue>(20);
    device.pull();  // no output yet: nothing happens
    device.set_output(output);
    device.play();
    EXPECT_TRUE(device.is_running());
    // The first chunk with sound (SDL may hand over silence first, under load) is a whole
    // 1024-sample piece of the file, in planes.
    std::vector<float> chunk;
    std::uint64_t last_timestamp = 0;
    ASSERT_TRUE(eventually([&] {
        device.pull();
        while (auto frame = take_oldest(*output)) {
            EXPECT_EQ(frame->meta.format, StereoFloatPlanar);
            EXPECT_GE(frame->meta.timestamp, last_timestamp);
            last_timestamp = frame->meta.timestamp;
            chunk = floats_in(std::string(frame->payload->data.begin(), frame->payload->data.end()));
            if (!chunk.empty() && chunk[0] != 0.0F) return true;
        }
        return false;
    }));
    ASSERT_EQ(chunk.size(), 2048u);
    const float first = chunk[0];
    EXPECT_EQ(static_cast<int>(first - 1) % 1024, 0);
    for (std::size_t k = 0; k < 1024; ++k) {
        ASSERT_EQ(chunk[k], first + static_cast<float>(k));
        ASSERT_EQ(chunk[1024 + k], -(first + static_cast<float>(k)));
    }

    // Chunks that are not pulled in time: only the newest ten are kept. At 1 ms per chunk SDL
    // delivers dozens in 80 ms, fewer on a busy machine: longer until more than ten have come.
    std::size_t held = 0;
    for (auto unpulled = 80ms; held < 10 && unpulled <= 10s; unpulled *= 2) {
        while (take_oldest(*output)) {
        }
        std::this_thread::sleep_for(unpulled);
        device.pull();
        held = frames_held(*output);
        EXPECT_LE(held, 10u);
    }
    EXPECT_EQ(held, 10u);

    device.pause();
    EXPECT_TRUE(device.is_paused());
    device.stop();
    EXPECT_TRUE(device.is_stopped());
}

// No output to open (no driver works, or SDL's default finds no sound card): a null device that
// takes what the mix hands it, plays nothing and says so once.
TEST(AudioPlayDevice, WithoutAnOutputItIsANullDeviceThatTakesEveryFrame) {
    for (const std::optional<std::string> driver : {std::optional<std::string>("no_such_driver"), std::optional<std::string>()}) {
        SCOPED_TRACE(driver.value_or("SDL's default"));
        ScopedEnv env("SDL_AUDIODRIVER", driver);
        velmar::test::ScopedCapture log("media");
        AudioPlayDevice device(working);
        if (driver) {
            EXPECT_FALSE(device.has_device());
            EXPECT_TRUE(log.contains("No Audio Playback Device", spdlog::level::warn));
            EXPECT_EQ(log.sink().lines().size(), 1u);
        }
        if (device.has_device()) continue;  // a machine with a sound card
        auto input = std::make_shared<AudioQueue>(5);
        device.set_input(input);
        device.resume();
        EXPECT_TRUE(device.is_playing());
        for (int i = 0; i < 3; ++i) {
            append_frame(*input, numbered_frame(float(i)));
            EXPECT_FALSE(device.skip_process());
            device.process();
            EXPECT_EQ(frames_held(*input), 0u);
            EXPECT_TRUE(device.skip_process());
        }
        EXPECT_EQ(device.queued_bytes(), 0u);
        device.pause();
    }
}

TEST(AudioDevices, OpenFailuresAndTheDummyDriver) {
    // The test environment's dummy driver: the default output opens, an unknown microphone not.
    auto devices = list_audio_capture_devices();
    AudioPlayDevice speakers(working);
    EXPECT_THROW(AudioRecordDevice(working, "no such microphone"), std::runtime_error);
    EXPECT_THROW(AudioPlayDevice(AudioParams(AudioFormat{7, 8, 2, 1, 1, {32, 32}, 2, 1}, 48000)),
                 std::invalid_argument);
    // One holder while anything holds it.
    EXPECT_EQ(audio::SDLSystem::get(), audio::SDLSystem::get());
}
