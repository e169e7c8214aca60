// Cameras by name: format negotiation, stride checks and the read rules, over a fake camera.
#include "capture/hal/video_capture.hpp"
#include "fake_camera.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <cerrno>

using namespace velmar;
using namespace velmar::test;
using mf::Subtype;

namespace {

struct Delivered {
    int calls = 0;
    utils::ImgSize size;
    std::size_t pitch = 0;
    std::uint8_t first = 0;
};

hal::FrameCallback recorder(Delivered& d) {
    return [&d](const utils::ImgSize& size, const std::uint8_t* pixels, std::size_t pitch) {
        ++d.calls;
        d.size = size;
        d.pitch = pitch;
        d.first = pixels[0];
    };
}

}  // namespace

TEST(CameraDevice, NegotiatesRgb32ThenRgb24ThenYuy2WhateverTheOrder) {
    struct Case {
        std::vector<Subtype> offered;
        bool opens;
        std::uint32_t code;
        const char* line;
    };
    const Case cases[] = {
        {{Subtype::MFVideoFormat_YUY2, Subtype::MFVideoFormat_RGB32}, true, 0, "Choosing Capture RGB32"},
        {{Subtype::MFVideoFormat_YUY2, Subtype::MFVideoFormat_RGB24}, true, 1, "Choosing Capture RGB24"},
        {{Subtype::MFVideoFormat_MJPG, Subtype::MFVideoFormat_YUY2}, true, 2, "Choosing Capture YUY2"},
        {{Subtype::MFVideoFormat_MJPG, Subtype::MFVideoFormat_NV12}, false, 0, "Stream Count 1"},
    };
    for (const Case& c : cases) {
        std::vector<mf::IMFMediaType> types;
        for (Subtype s : c.offered) types.push_back(video_type(s, 320, 240, 640));
        ListedFakeCamera camera("Fake Cam", types);
        ScopedCapture log("hal");
        auto device = hal::open_capture_device("Fake Cam");
        ASSERT_TRUE(device);
        EXPECT_EQ(device->open({800, 600}), c.opens);
        EXPECT_TRUE(log.contains(c.line)) << c.line;
        if (!c.opens) continue;
        EXPECT_EQ(device->frame_size().format, c.code);
        EXPECT_EQ(device->frame_size().size, (utils::ImgSize{320, 240}));
        EXPECT_EQ(device->frame_size().stride, 640);
        EXPECT_EQ(camera.state->current.subtype(), c.offered[1]);  // the chosen one is second in every case
    }
}

TEST(CameraDevice, NamesMatchExactlyAndAMissingDeviceIsNoDevice) {
    ListedFakeCamera camera("Desk Camera", {video_type(Subtype::MFVideoFormat_YUY2, 8, 8, 16)});
    const auto names = hal::list_capture_devices();
    EXPECT_NE(std::find(names.begin(), names.end(), "Desk Camera"), names.end());
    ScopedCapture log("hal");
    EXPECT_FALSE(hal::open_capture_device("desk camera"));
    EXPECT_TRUE(log.contains("Device Not Found desk camera"));
    errno = ENOENT;
    try {
        hal::VideoCaptureW camera("Nobody's Camera");
        ADD_FAILURE() << "no error";
    } catch (const hal::ErrorException& e) {
        EXPECT_STREQ(e.what(), "Device Name not available");
    }
    EXPECT_TRUE(log.contains("Capture Device Nobody's Camera Doesn't Exists"));
}

TEST(CameraDevice, DeliversOnlyWhileRunningAndSkipsStreamEvents) {
    ListedFakeCamera camera("Cam", {video_type(Subtype::MFVideoFormat_YUY2, 4, 2, 8)});
    auto device = hal::open_capture_device("Cam");
    ASSERT_TRUE(device && device->open({}));
    Delivered d;
    device->set_frame_callback(recorder(d));
    camera.state->push({0, yuy2_sample(4, 2, 50)});
    device->read_sample();  // not started: nothing is read
    EXPECT_EQ(camera.state->reads_started, 0);
    EXPECT_TRUE(device->start());
    EXPECT_TRUE(device->start());
    device->read_sample();
    EXPECT_EQ(d.calls, 1);
    EXPECT_EQ(d.size, (utils::ImgSize{4, 2}));
    EXPECT_EQ(d.pitch, 8u);
    EXPECT_EQ(d.first, 50);

    ScopedCapture log("hal");
    for (auto [flag, line] : {std::pair{mf::MF_SOURCE_READERF_STREAMTICK, "Stream tick"},
                              std::pair{mf::MF_SOURCE_READERF_CURRENTMEDIATYPECHANGED, "Current type changed"},
                              std::pair{mf::MF_SOURCE_READERF_ENDOFSTREAM, "End of stream"}}) {
        camera.state->push({flag, yuy2_sample(4, 2, 60)});
        device->read_sample();
        EXPECT_TRUE(log.contains(line)) << line;
    }
    EXPECT_EQ(d.calls, 1);
    EXPECT_TRUE(device->stop());
    EXPECT_TRUE(device->stop());
    const int reads = camera.state->reads_started;
    device->read_sample();
    EXPECT_EQ(camera.state->reads_started, reads);
}

TEST(CameraDevice, APitchOtherThanTheStrideIsWarnedAndDroppedWhenNotContiguous) {
    // No stride in the type: every pitch differs from 0.
    ListedFakeCamera camera("NoStride", {video_type(Subtype::MFVideoFormat_YUY2, 4, 2, std::nullopt)});
    ScopedCapture log("hal");
    auto device = hal::open_capture_device("NoStride");
    ASSERT_TRUE(device && device->open({}));
    EXPECT_TRUE(log.contains("Cannot get Stride Length"));
    EXPECT_EQ(device->frame_size().stride, 0);
    Delivered d;
    device->set_frame_callback(recorder(d));
    device->start();
    camera.state->push({0, yuy2_sample(4, 2, 70, 8, true)});
    device->read_sample();
    EXPECT_EQ(d.calls, 1);
    EXPECT_TRUE(log.contains("Capture Type Stride != pitch"));
    camera.state->push({0, yuy2_sample(4, 2, 80, 8, false)});
    device->read_sample();
    EXPECT_EQ(d.calls, 1);
}
