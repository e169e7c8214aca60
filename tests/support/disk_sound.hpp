#pragma once
// What SDL's disk audio driver wrote: stereo float samples at the mix's rate, silence where the
// device got nothing to play.
#include <cstddef>
#include <filesystem>
#include <string>

namespace velmar::test {

struct Heard {
    double seconds = 0;         // from the first sounding sample to the last
    double silent_seconds = 0;  // silence inside that stretch, in gaps of a millisecond or more
    int gaps = 0;
    std::string where;          // the gaps' places in the tone
};

inline constexpr int disk_sound_rate = 48000;  // the mix's rate: what the device plays

// From byte `from` of the file on (a whole sample frame).
Heard listen(const std::filesystem::path& raw, std::size_t from = 0);

}  // namespace velmar::test
