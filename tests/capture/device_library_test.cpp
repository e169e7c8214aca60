// libavdevice and its fifty-odd libraries are opened by the first camera listing, not at start.
#include "capture/creators/media_engine_factory.hpp"
#include "capture/hal/video_capture.hpp"
#include "platform/mf/av_device_library.hpp"
#include "support/user_home.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace velmar::test {
namespace {

bool device_library_mapped() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/libavdevice.so") != std::string::npos) return true;
    return false;
}

// Runs in a fresh process: what the start maps, then a listing.
[[noreturn]] void make_engine_then_list() {
    {
        UserHome user;
        auto engine = make_media_engine();
        if (device_library_mapped()) {
            std::fputs("libavdevice mapped before any listing\n", stderr);
            std::_Exit(1);
        }
    }
    // v4l2 may find no camera here; the listing must run through the library all the same.
    const auto names = hal::list_capture_devices();
    if (!device_library_mapped() || !mf::av_device_library().loaded()) {
        std::fprintf(stderr, "libavdevice not loaded by a listing: %s\n", mf::av_device_library().error().c_str());
        std::_Exit(2);
    }
    std::fprintf(stderr, "listed %zu\n", names.size());
    std::_Exit(0);
}

TEST(CaptureDeviceLibrary, OpenedByTheFirstListingNotByMakingTheMediaEngine) {
    // A process of its own (re-run from the start), whatever ran before in this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(make_engine_then_list(), testing::ExitedWithCode(0), "listed [0-9]+");
}

TEST(CaptureDeviceLibrary, OneThatCannotBeUsedIsUnloadedWithTheReasonAndListsNothing) {
    struct Case {
        const char* soname;
        const char* reason;
    };
    const Case cases[] = {{"libavdevice.so.0.missing", "libavdevice.so.0.missing"},
                          {"libz.so.1", "avdevice_register_all"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname);
        const mf::AvDeviceLibrary library(c.soname);
        EXPECT_FALSE(library.loaded());
        EXPECT_NE(library.error().find(c.reason), std::string::npos) << library.error();
        AVDeviceInfoList* list = nullptr;
        EXPECT_LT(library.list_input_sources(nullptr, &list), 0);
        EXPECT_EQ(list, nullptr);
        library.free_list_devices(&list);
    }
}

}  // namespace
}  // namespace velmar::test
