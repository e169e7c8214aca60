// FFmpeg's libraries are opened by the first call of one of their functions, not by the start.
#include "media/manager/media_manager.hpp"
#include "platform/av/av_libraries.hpp"
#include "support/capture_sink.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mathematics.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace velmar::test {
namespace {

// The FFmpeg libraries that /proc/self/maps shows, by name.
std::string mapped_ffmpeg() {
    std::string found;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        for (const char* name : {"libavformat.so", "libavcodec.so", "libavutil.so", "libswscale.so", "libswresample.so"})
            if (line.find(name) != std::string::npos && found.find(name) == std::string::npos)
                found += std::string(found.empty() ? "" : " ") + name;
    return found;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s (mapped: %s)\n", what, mapped_ffmpeg().c_str());
    std::_Exit(1);
}

// Runs in a fresh process: the media engine maps nothing; the first call loads all five, passes
// its arguments through and gets FFmpeg's answer; FFmpeg's messages then reach the media logger.
[[noreturn]] void make_media_then_call() {
    ScopedCapture cap("media");
    media::MediaManager manager;
    if (!mapped_ffmpeg().empty() || av::libraries_loaded()) fail("FFmpeg loaded by making the media engine");
    // Six arguments in registers and four on the stack through the first, loading, call.
    SwsContext* scaler =
        sws_getContext(16, 16, AV_PIX_FMT_RGBA, 8, 4, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler) fail("no scaler from the loading call");
    sws_freeContext(scaler);
    if (!av::libraries_loaded() || mapped_ffmpeg().find("libswresample.so") == std::string::npos)
        fail("not every library loaded");
    if (av_rescale_q_rnd(1001, AVRational{1, 90000}, AVRational{1, 1000}, AV_ROUND_UP) != 12)
        fail("wrong answer once loaded");
    if (!avcodec_find_decoder(AV_CODEC_ID_PNG)) fail("no PNG decoder");
    // An invalid size makes libswscale complain through av_log.
    if (sws_getContext(0, 0, AV_PIX_FMT_RGBA, 0, 0, AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr))
        fail("a scaler of size 0");
    if (!cap.contains("FFmpeg: ")) fail("FFmpeg's message not in the media logger");
    std::fprintf(stderr, "loaded: %s\n", mapped_ffmpeg().c_str());
    std::_Exit(0);
}

TEST(FfmpegLoading, TheFirstCallOpensTheLibrariesNotMakingTheMediaEngine) {
    // A process of its own (re-run from the start), whatever ran before in this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(make_media_then_call(), testing::ExitedWithCode(0), "loaded: .*libavformat.so");
}

}  // namespace
}  // namespace velmar::test
