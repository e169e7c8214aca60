// The "Enable Audio Callback" switch of the Settings menu is the media engine's audio playback.
#include "app/app_service_impl.hpp"
#include "backend_fixture.hpp"
#include "media/assets/media_assets.hpp"
#include "support/capture_sink.hpp"
#include "utils/logging/app_logger.hpp"

#include <gtest/gtest.h>

namespace velmar::test {
namespace {

TEST_F(AppBackendTest, TheAudioSwitchTurnsTheMediaEnginesPlaybackOnAndOff) {
    vosk::SettingsTasks settings(app.get());
    if (!app->media) {
        // No audio device here: the switch stays off and says why.
        ScopedCapture log(utils::app_logger()->name());
        settings.enable_audio_callback(true);
        EXPECT_FALSE(settings.audio_callback_enabled());
        EXPECT_TRUE(log.contains("No Media Engine for Audio Playback", spdlog::level::warn));
        return;
    }
    auto& engine = app->media->engine;
    EXPECT_EQ(settings.audio_callback_enabled(), engine.get_audio_playback());
    for (const bool on : {true, false, true, false}) {
        settings.enable_audio_callback(on);
        EXPECT_EQ(engine.get_audio_playback(), on);
        EXPECT_EQ(settings.audio_callback_enabled(), on);
    }
}

TEST(SettingsTasks, WithoutABackEndTheSwitchStaysOff) {
    vosk::SettingsTasks settings;
    ScopedCapture log(utils::app_logger()->name());
    settings.enable_audio_callback(true);
    EXPECT_FALSE(settings.audio_callback_enabled());
    EXPECT_TRUE(log.contains("No Media Engine for Audio Playback", spdlog::level::warn));
}

}  // namespace
}  // namespace velmar::test
