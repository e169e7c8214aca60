// A file's sound through a player of the media engine into SDL's disk driver, which takes it at a
// sound card's pace: all of it is heard, in one piece.
#include "media/assets/media_engine.hpp"
#include "media/fake_media.hpp"
#include "media/players/file_media_source.hpp"
#include "support/disk_sound.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace velmar::test {
namespace {

using namespace std::chrono_literals;

constexpr int rate = disk_sound_rate;

// The driver's own pace (no SDL_DISKAUDIODELAY): a callback every device buffer, as a card has it.
TEST(PlayerSound, AToneFileIsHeardWholeAndWithoutGaps) {
    TempDir dir;
    ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv out{"SDL_DISKAUDIOFILE", (dir / "out.raw").string()};
    ScopedEnv delay{"SDL_DISKAUDIODELAY", std::nullopt};
    const auto clip = dir / "tone.mp4";
    ASSERT_EQ(std::system(("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc=s=64x48:r=30:d=4 "
                           "-f lavfi -i sine=frequency=440:sample_rate=48000:d=4 -c:v libx264 -preset ultrafast "
                           "-pix_fmt yuv420p -c:a aac -shortest '" + clip.string() + "'").c_str()),
              0);
    {
        vosk::MediaEngine engine;
        auto player = engine.create_player("Tone Player", media::create_media_source_from_file(clip.string(), utils::pixel::RGBA8));
        player->get()->play();
        ASSERT_TRUE(eventually([&] { return player->get()->is_stopped(); }, 60s)) << "the file never ended";
        // What is queued for the device plays on; the driver writes silence once it is through.
        const auto played = [&] { return std::filesystem::exists(dir / "out.raw") ? std::filesystem::file_size(dir / "out.raw") : 0; };
        const auto after_end = played();
        ASSERT_TRUE(eventually([&] { return played() >= after_end + 8u * rate; }, 30s));
    }
    const Heard heard = listen(dir / "out.raw");
    // All of the 4 s is heard, without the gaps that dropped sound made: at least 97 % of it (a
    // machine far busier than its cores can still hold the sound's threads up for a buffer or so).
    EXPECT_GE(heard.seconds - heard.silent_seconds, 3.88)
        << heard.seconds << " s from first to last sound, " << heard.gaps << " gaps, at" << heard.where;
}

}  // namespace
}  // namespace velmar::test
