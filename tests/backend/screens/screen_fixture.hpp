#pragma once
// A render back end able to open windows, and the image helpers of the screen and pipe tests.
#include "backend/render_backend.hpp"
#include "backend/render_system_impl.hpp"
#include "backend/texture_handles.hpp"
#include "support/capture_sink.hpp"
#include "utils/image.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace velmar::backend::test {

class ScreenBackendTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    RenderSystem& rs() { return backend->render_system(); }
    RenderSystemImpl& core() { return rs().core(); }
    Device& device() { return *backend->device; }

    // An RGBA8 texture filled with one colour (r, g, b, a as bytes, low byte first).
    std::shared_ptr<Texture> solid(std::uint64_t width, std::uint64_t height, std::uint32_t rgba);
    // Pixel (x, y) = (x * 255 / (width - 1), y * 255 / (height - 1), tag, 255).
    std::shared_ptr<Texture> ramp(std::uint64_t width, std::uint64_t height, std::uint8_t tag);
    utils::Image read(const std::shared_ptr<Texture>& texture);
    std::shared_ptr<ScreenRenderer> renderer_of(std::uint32_t screen_id);
    std::shared_ptr<PipeFilterPass> pass_of(std::uint32_t pipe_id);

    std::unique_ptr<RenderBackend> backend;
    std::vector<std::shared_ptr<ITexture2DWrap>> handles;
};

std::uint32_t pixel_at(const utils::Image& image, std::uint64_t x, std::uint64_t y);
// The number of pixels different from `rgba`.
std::uint64_t pixels_unlike(const utils::Image& image, std::uint32_t rgba);
// Captured lines containing `text`.
std::size_t count_lines(velmar::test::ScopedCapture& cap, const std::string& text);
// Writes the image to <build>/test-output/<name>.png for a reviewer to look at.
void save_png(const utils::Image& image, const std::string& name);

}  // namespace velmar::backend::test
