/*
 * Checks the audio path from sample payloads to SDL's device request: the format mapping, the
 * plane conversions, the mixer, the splitter and the resampling converter. Typed values are packed
 * into payloads, wrapped in timestamped frames and put into queues; a process step moves them on,
 * and the tests unpack what reaches the output queues. The mixer reads time from a fake clock, so
 * its pacing is checked to the microsecond without sleeping. The converter takes payloads directly
 * and hands back whole frames through pop_frame.
 */
#include "media/audio/audio_mixer.hpp"
#include "media/audio/audio_splitter.hpp"
#include "media/audio/device_request.hpp"
#include "media/audio/sample_converter.hpp"
#include "media/audio/stereo_planes.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace velmar::media;

namespace {

// The tests count on 48000 Hz stereo float in planes: 1024 samples are 2048 values or 8192 bytes.
const AudioParams working = working_audio_params();

// A full queue keeps only the newest frames, so the capacity must cover all the frames a test
// expects to find.
std::shared_ptr<AudioQueue> queue(std::size_t capacity = 10) { return std::make_shared<AudioQueue>(capacity); }

// T must match the sample type that params describes, because the values are copied as raw bytes
// and nothing here compares the two.
template <class T>
ResourcePtr<AudioSample> payload_of(const AudioParams& params, const std::vector<T>& values) {
    auto sample = std::make_unique<AudioSample>();
    // The sample count is per channel: 2048 floats are 8192 bytes, and at 8 bytes per stereo frame
    // that makes 1024 samples.
    sample->meta = AudioMetaData(params, values.size() * sizeof(T) / params.format.bytes_per_frame);
    sample->data.resize(values.size() * sizeof(T));
    std::memcpy(sample->data.data(), values.data(), sample->data.size());
    return make_default_clone_resource(std::move(sample));
}

template <class T>
std::vector<T> values_of(const AudioSample& sample) {
    // Rounds down, so trailing bytes that do not fill a whole T are left out.
    std::vector<T> values(sample.data.size() / sizeof(T));
    std::memcpy(values.data(), sample.data.data(), values.size() * sizeof(T));
    return values;
}

// A working-format frame of 1024 samples, every value `v`.
AudioFrame constant_frame(float v, std::uint64_t ts) {
    return AudioFrame{{ts, StereoFloatPlanar}, payload_of(working, std::vector<float>(2048, v))};
}

// The function it returns holds a pointer to this object, so the clock must stay in place and
// outlive the mixer; the tests declare it first.
struct FakeClock {
    std::uint64_t now = 1'000'000;
    AudioMixer::Clock fn() {
        return [this] { return now; };
    }
};

}  // namespace

TEST(AudioDeviceSpec, SampleWidthsAndLayoutsMapToSdlFormats) {
    struct Case {
        AudioFormat format;
        SDL_AudioFormat sdl;
        int channels;
    };
    // SDL's spec has no notion of planes, so planar and interleaved formats ask for the same
    // sample type. Only width, signedness, float and channel count make a difference.
    const Case cases[] = {
        {StereoFloatPlanar, AUDIO_F32LSB, 2},
        {AudioFormat{1, 8, 2, 0, 1, {32, 32}, 2, 0}, AUDIO_S32LSB, 2},
        {StereoS16Interleaved, AUDIO_S16LSB, 2},
        {AudioFormat{0, 2, 1, 0, 0, {16}, 1, 1}, AUDIO_U16LSB, 1},
        {AudioFormat{0, 1, 1, 0, 1, {8}, 1, 1}, AUDIO_S8, 1},
        {MonoU8, AUDIO_U8, 1},
    };
    for (const auto& c : cases) {
        const SDL_AudioSpec wanted = audio::device_request(AudioParams(c.format, 44100), 512);
        EXPECT_EQ(wanted.format, c.sdl);
        EXPECT_EQ(wanted.channels, c.channels);
        EXPECT_EQ(wanted.freq, 44100);
        EXPECT_EQ(wanted.samples, 512);
        // SDL works out the silence value when it opens a device, so the request leaves it at 0
        // even for the unsigned formats.
        EXPECT_EQ(wanted.silence, 0);
    }
    // Only invalid_argument is turned into text; another exception type would escape and fail the
    // test.
    const auto message = [](const AudioFormat& format) {
        try {
            audio::device_request(AudioParams(format, 48000), 1024);
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // The first three fail on the sample type: 24-bit integers, unsigned float and 64-bit float.
    // The fourth has 32-bit signed float samples, which are accepted above, and fails on its first
    // field, 2.
    EXPECT_EQ(message(AudioFormat{1, 6, 2, 0, 1, {24, 24}, 2, 0}), "Give Format Data Rep is Not Support");
    EXPECT_EQ(message(AudioFormat{1, 8, 2, 1, 0, {32, 32}, 2, 0}), "Give Format Data Rep is Not Support");
    EXPECT_EQ(message(AudioFormat{1, 16, 2, 1, 1, {64, 64}, 2, 0}), "Give Format Data Rep is Not Support");
    EXPECT_EQ(message(AudioFormat{2, 8, 2, 1, 1, {32, 32}, 2, 1}), "Format Type not Supported");
}

TEST(StereoPlanes, InterleaveAndDeinterleaveAreInverse) {
    // Left values are positive and right values negative, so swapped channels and a wrong order
    // both show.
    const std::vector<std::int16_t> interleaved{1, -1, 2, -2, 3, -3};
    std::vector<std::int16_t> planar(6);
    audio::deinterleave_stereo(reinterpret_cast<const std::uint8_t*>(interleaved.data()), 3, 2,
                               reinterpret_cast<std::uint8_t*>(planar.data()));
    EXPECT_EQ(planar, (std::vector<std::int16_t>{1, 2, 3, -1, -2, -3}));
    std::vector<std::int16_t> back(6);
    // The right plane starts straight after the three left samples, at offset 3.
    audio::interleave_stereo(reinterpret_cast<const std::uint8_t*>(planar.data()),
                             reinterpret_cast<const std::uint8_t*>(planar.data() + 3), 3, 2,
                             reinterpret_cast<std::uint8_t*>(back.data()));
    EXPECT_EQ(back, interleaved);
}

TEST(AudioMixer, PacedByTheClockInBurstsOfWholeFrames) {
    FakeClock clock;
    auto out = queue(20);
    AudioMixer mixer(out, working, 1024, clock.fn());
    // 1024 samples at 48000 Hz last 21333.3 µs, cut to whole microseconds. A step is due only
    // after two such frames.
    EXPECT_EQ(mixer.frame_us(), 21333u);
    EXPECT_EQ(mixer.due_us(), 42666u);

    clock.now += 42665;
    EXPECT_TRUE(mixer.skip_process());
    // A step with nothing due must also leave the mixer's time alone. If it consumed the 42665 µs,
    // the next step would see 57335 µs and make 2 frames instead of 4.
    EXPECT_EQ(mixer.process(), 42666u);  // nothing due yet
    EXPECT_EQ(frames_held(*out), 0u);

    clock.now = 1'000'000 + 100'000;  // 100 ms without a step: 4 whole frames
    EXPECT_FALSE(mixer.skip_process());
    // 100000 µs are 4800 samples or 4.69 frames, cut to 4. The result is the time covered, 85332
    // µs, and the rest is carried over.
    EXPECT_EQ(mixer.process(), 4u * 21333u);
    ASSERT_EQ(frames_held(*out), 4u);
    // No input: silence with timestamp 0 in the mixer's format.
    for (int i = 0; i < 4; ++i) {
        auto frame = take_oldest(*out);
        EXPECT_EQ(frame->meta.timestamp, 0u);
        EXPECT_EQ(frame->meta.format, StereoFloatPlanar);
        ASSERT_TRUE(frame->payload);
        EXPECT_EQ(frame->payload->data, std::vector<std::uint8_t>(8192, 0));
    }
    // The clock advanced by exactly four frames: 14668 µs are left over.
    EXPECT_TRUE(mixer.skip_process());
    // Adds 27998 µs to the leftover 14668, which gives exactly 42666; reaching the limit is
    // enough.
    clock.now += 42666 - 14668;
    EXPECT_FALSE(mixer.skip_process());
}

TEST(AudioMixer, SumsOneFrameOfEveryInputInOrder) {
    FakeClock clock;
    auto out = queue();
    AudioMixer mixer(out, working, 1024, clock.fn());
    auto a = queue();
    auto b = queue();
    mixer.add_input(a, working);
    mixer.add_input(b, working);
    append_frame(*a, constant_frame(0.25F, 111));
    append_frame(*a, constant_frame(0.125F, 112));
    append_frame(*b, constant_frame(0.5F, 222));

    // At 48000 Hz, 42666 µs are 2047.97 samples, just short of two frames, while 42667 µs are
    // 2048.02.
    clock.now += 42667;  // two whole frames due (42666 µs make only one)
    mixer.process();
    ASSERT_EQ(frames_held(*out), 2u);
    auto first = take_oldest(*out);
    // The sum carries the timestamp of the first input added, 111, and not the 222 of the second.
    EXPECT_EQ(first->meta.timestamp, 111u);
    // 0.25, 0.5 and 0.125 are exact in binary, so the sums can be compared for equality.
    EXPECT_EQ(values_of<float>(*first->payload), std::vector<float>(2048, 0.75F));
    auto second = take_oldest(*out);  // only input a had a second frame
    EXPECT_EQ(second->meta.timestamp, 112u);
    EXPECT_EQ(values_of<float>(*second->payload), std::vector<float>(2048, 0.125F));

    mixer.remove_input(a);
    EXPECT_EQ(mixer.input_count(), 1u);
}

TEST(AudioMixer, ElementRulesPerFormat) {
    velmar::test::ScopedCapture log("media");
    {
        std::vector<std::int16_t> out{30000, -30000, 5};
        const std::vector<std::int16_t> in{10000, -10000, 7};
        // Lengths are in bytes. 30000 + 10000 = 40000 does not fit 16 bits and becomes 40000 -
        // 65536 = -25536.
        EXPECT_TRUE(mix_into(StereoS16Planar, reinterpret_cast<const std::uint8_t*>(in.data()), 6, 1.0F,
                             reinterpret_cast<std::uint8_t*>(out.data()), 6));
        EXPECT_EQ(out, (std::vector<std::int16_t>{-25536, 25536, 12}));  // wraps, no saturation
    }
    {
        std::vector<std::uint8_t> out{250, 1};
        const std::vector<std::uint8_t> in{10, 2};
        // 250 + 10 = 260 wraps to 4: unsigned samples are added as plain numbers, with no midpoint
        // taken off.
        EXPECT_TRUE(mix_into(MonoU8, in.data(), 2, 1.0F, out.data(), 2));
        EXPECT_EQ(out, (std::vector<std::uint8_t>{4, 3}));
    }
    {
        // A longer input is added only over the output's length.
        std::vector<float> out{1.0F, 2.0F};
        const std::vector<float> in{0.5F, 0.25F, 9.0F};
        // The factor scales the input before it is added: 1 + 0.5 * 2 = 2 and 2 + 0.25 * 2 = 2.5.
        EXPECT_TRUE(mix_into(MonoFloat, reinterpret_cast<const std::uint8_t*>(in.data()), 12, 2.0F,
                             reinterpret_cast<std::uint8_t*>(out.data()), 8));
        EXPECT_EQ(out, (std::vector<float>{2.0F, 2.5F}));
    }
    std::vector<std::uint8_t> out(8, 0);
    EXPECT_FALSE(mix_into(AudioFormat{1, 16, 2, 1, 1, {64, 64}, 2, 1}, out.data(), 8, 1.0F, out.data(), 8));

    // Through the mixer, an unmixable payload is skipped with an error line.
    FakeClock clock;
    const AudioParams doubles(AudioFormat{0, 8, 1, 1, 1, {64}, 1, 1}, 48000);
    auto sink = queue();
    AudioMixer mixer(sink, working, 1024, clock.fn());
    auto in = queue();
    mixer.add_input(in, working);
    // The input was registered with the working format, but this frame brings doubles, and the
    // mixer has to go by what the frame carries.
    append_frame(*in, AudioFrame{{5, doubles.format}, payload_of(doubles, std::vector<double>(1024, 1.0))});
    clock.now += 42666;
    mixer.process();
    EXPECT_TRUE(log.contains("Audio Mixer Output Info Format Not Supported", spdlog::level::err));
    auto frame = take_oldest(*sink);
    ASSERT_TRUE(frame);
    // The skipped frame still passes on its timestamp, and an output frame still appears, so the
    // pacing does not depend on good input.
    EXPECT_EQ(frame->meta.timestamp, 5u);
    // 1024 doubles and 2048 floats both take 8192 bytes, so this checks for silence of the right
    // size under either reading.
    EXPECT_EQ(values_of<double>(*frame->payload), std::vector<double>(1024, 0.0));
}

TEST(AudioSplitter, CopiesEveryFrameToEachOutputAndAlwaysDrains) {
    auto in = queue();
    AudioSplitter splitter(in, working);
    EXPECT_TRUE(splitter.skip_process());
    append_frame(*in, constant_frame(0.5F, 1));
    EXPECT_FALSE(splitter.skip_process());
    splitter.process();  // no outputs: the frame is still taken
    EXPECT_EQ(frames_held(*in), 0u);

    auto a = queue();
    // With room for one frame, this output loses frame 10 when 20 arrives, while the larger queue
    // keeps both.
    auto b = queue(1);
    splitter.add_output(a, working);
    splitter.add_output(b, working);
    append_frame(*in, constant_frame(0.5F, 10));
    append_frame(*in, constant_frame(0.25F, 20));
    splitter.process();
    EXPECT_EQ(frames_held(*in), 0u);
    ASSERT_EQ(frames_held(*a), 2u);
    ASSERT_EQ(frames_held(*b), 1u);  // a full output keeps the newest
    auto fa = take_oldest(*a);
    auto fb = take_oldest(*b);
    EXPECT_EQ(fa->meta.timestamp, 10u);
    EXPECT_EQ(fb->meta.timestamp, 20u);
    // This also takes the last frame out of a, so the next frame taken from it is the one stamped
    // 30.
    EXPECT_NE(fa->payload.get(), take_oldest(*a)->payload.get());
    // Copies are independent payloads.
    fb->payload->data[0] = 0xff;
    append_frame(*in, constant_frame(0.5F, 30));
    splitter.process();
    EXPECT_NE(take_oldest(*a)->payload.get(), take_oldest(*b)->payload.get());

    splitter.remove_output(a);
    EXPECT_EQ(splitter.output_count(), 1u);
}

TEST(SampleConverter, ResamplesToWholePlanarFloatFrames) {
    // The converter gets a pointer to the pool, so the pool is declared first and destroyed last.
    AudioFramePool pool;
    const AudioParams input(StereoS16Interleaved, 44100);
    SampleConverter converter(input, working, 1024, &pool);
    // 0.5 on the left, -0.25 on the right, in chunks of 441 samples (10 ms).
    std::vector<std::int16_t> chunk(882);
    for (std::size_t i = 0; i < chunk.size(); i += 2) {
        // Full scale is 32768: 16384 / 32768 = 0.5 and -8192 / 32768 = -0.25.
        chunk[i] = 16384;
        chunk[i + 1] = -8192;
    }
    int chunks_before_first = 0;
    while (!converter.convert(payload_of(input, chunk))) ++chunks_before_first;
    // 1024 output samples need about 941 input samples (plus the resampler's delay).
    EXPECT_GE(chunks_before_first, 2);
    // Two chunks are 882 input samples, too few for the 941 needed. The third makes 1323, and the
    // resampler's delay may call for one more.
    EXPECT_LE(chunks_before_first, 3);
    auto frame = converter.pop_frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->meta.params, working);
    EXPECT_EQ(frame->meta.samples, 1024u);
    ASSERT_EQ(frame->data.size(), 8192u);
    // Thirty more chunks carry the signal well past the resampler's start, where values are not
    // yet steady. That is why only the last whole frame is compared.
    for (int k = 0; k < 30; ++k) converter.convert(payload_of(input, chunk));
    ResourcePtr<AudioSample> last;
    while (auto next = converter.pop_frame()) last = std::move(next);
    ASSERT_TRUE(last);
    const auto values = values_of<float>(*last);
    EXPECT_NEAR(values[100], 0.5F, 1e-3);
    // The right plane begins at index 1024, so this is the same sample position as the line above.
    EXPECT_NEAR(values[1024 + 100], -0.25F, 1e-3);
    EXPECT_FALSE(converter.pop_frame());
    // An empty payload is no error; it just completes no frame.
    EXPECT_FALSE(converter.convert({}));
}

TEST(SampleConverter, LargePayloadsAreNotCutToTheAccumulators) {
    AudioFramePool pool;
    const AudioParams input(MonoFloat, 24000);
    SampleConverter converter(input, working, 1024, &pool);
    // One second at 24000 Hz gives about 48000 output samples: far beyond five frames.
    EXPECT_TRUE(converter.convert(payload_of(input, std::vector<float>(24000, 0.5F))));
    std::size_t frames = 0;
    while (converter.pop_frame()) ++frames;
    EXPECT_GE(frames, 46u);  // 48000 / 1024 = 46.9, minus the resampler's delay
    EXPECT_LE(frames, 47u);
}

TEST(SampleConverter, RefusesFormatsFfmpegCannotDescribe) {
    AudioFramePool pool;
    const auto message = [&](const AudioParams& in) {
        try {
            SampleConverter converter(in, working, 1024, &pool);
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // FFmpeg has no packed 24-bit sample format. The next case has plain 32-bit float samples and
    // is refused for its first field, 7, which no channel layout matches.
    EXPECT_EQ(message(AudioParams(AudioFormat{1, 6, 2, 0, 1, {24, 24}, 2, 0}, 48000)),
              "Not Supported FFMPEG Sample Format");
    EXPECT_EQ(message(AudioParams(AudioFormat{7, 8, 2, 1, 1, {32, 32}, 2, 1}, 48000)),
              "Channel Layout conversion not present");
    // Six channels of any other layout are mixed down from the default 5.1.
    EXPECT_EQ(message(AudioParams(AudioFormat{multi_channel_layout, 24, 6, 1, 1, {32, 32, 32, 32, 32, 32}, 6, 1}, 48000)),
              "no error");
    // Width, channel count and rate all differ from the working format here, and the converter
    // still accepts the input.
    EXPECT_EQ(message(AudioParams(MonoU8, 8000)), "no error");
}
