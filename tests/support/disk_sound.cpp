/*
 * Measures a recorded tone: it finds the first and last frames that sound, then adds up the silent
 * runs between them.
 */
#include "support/disk_sound.hpp"

#include "support/temp_dir.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

namespace velmar::test {

Heard listen(const std::filesystem::path& raw, std::size_t from) {
    constexpr int rate = disk_sound_rate;
    std::string bytes = slurp(raw);
    // Rounded down to a whole frame of two 4-byte floats: 21 drops 16 bytes. An offset past the
    // end leaves nothing.
    bytes.erase(0, std::min(bytes.size(), from - from % 8));
    std::vector<float> samples(bytes.size() / 4);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
    const std::size_t frames = samples.size() / 2;
    const auto sounding = [&](std::size_t i) { return samples[2 * i] != 0.0F || samples[2 * i + 1] != 0.0F; };
    std::size_t first = 0, last = 0;
    bool any = false;
    for (std::size_t i = 0; i < frames; ++i) {
        if (!sounding(i)) continue;
        if (!any) first = i;
        any = true;
        last = i;
    }
    Heard heard;
    if (!any) return heard;
    heard.seconds = double(last - first + 1) / rate;
    std::size_t run = 0;
    for (std::size_t i = first; i <= last; ++i) {
        if (!sounding(i)) {
            ++run;
            continue;
        }
        // The threshold is 48 frames at 48,000 a second, so a run of 47 zero frames is not a gap.
        if (run >= rate / 1000) {
            ++heard.gaps;
            heard.silent_seconds += double(run) / rate;
            // `i` is the first sounding frame after the gap. With first 100, run 480 and i 1060,
            // the gap starts 480 frames into the tone, at 0.01 s.
            heard.where += " " + std::to_string(double(i - run - first) / rate) + " s (" + std::to_string(run) + ")";
        }
        run = 0;
    }
    return heard;
}

}  // namespace velmar::test
