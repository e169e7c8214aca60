#pragma once
// A headless device for the back-end tests, and small image helpers.
#include "backend/device/device.hpp"
#include "backend/core/device_context.hpp"
#include "utils/images/image.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace velmar::backend::test {

// A pixel as an RGBA8 texture stores it (red in the low byte).
constexpr std::uint32_t rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 | std::uint32_t(a) << 24;
}

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    DeviceDX11& dx() { return static_cast<DeviceDX11&>(*device); }

    std::unique_ptr<Device> device;
};

// A device and its immediate context.
class ContextTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        context = device->create_immediate_context();
    }
    void TearDown() override {
        context.reset();
        DeviceTest::TearDown();
    }

    std::shared_ptr<IDeviceContext<0>> context;
};

// RGBA8 image whose pixel (x, y) holds (x, y, tag, 255), bytes wrapping at 256.
utils::Image pattern(std::uint64_t width, std::uint64_t height, std::uint8_t tag = 7);

// The RGBA8 pixel at (x, y).
std::uint32_t pixel_at(const utils::Image& image, std::uint64_t x, std::uint64_t y);

// A vertex program passing POSITION (x, y, z) on with w = 1.
extern const char* const position_vs;
// A pixel program writing opaque white.
extern const char* const white_ps;

// The container assembled from a listing, as the shader manager takes it.
std::string code(const char* listing);

}  // namespace velmar::backend::test
