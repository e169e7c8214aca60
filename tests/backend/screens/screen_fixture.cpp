/*
 * Builds and tears down a real render back end around each test, and supplies the textures and
 * pixel checks the tests compare with. Images are filled in memory and uploaded through a texture
 * handle, and tests work with the GPU texture behind it; read() brings pixels back the other way.
 * The fixture keeps the handles it made until TearDown, which drops them before the back end.
 * Lookups by id walk the render system's lists and return null when nothing matches.
 */
#include "screen_fixture.hpp"

#include "backend/device_context.hpp"
#include "backend/texture_wraps.hpp"
#include "platform/win32/windows.hpp"
#include "utils/file_io.hpp"
#include "utils/image_codec.hpp"

#include <malloc.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace velmar::backend::test {

namespace {
// llvmpipe's threads make glibc trim the heap over and over; keep it.
const int trim_threshold_set = mallopt(M_TRIM_THRESHOLD, 1 << 30);
}  // namespace

void ScreenBackendTest::SetUp() {
    (void)trim_threshold_set;
    // Before the device, so that its context can present into windows.
    ASSERT_TRUE(win32::init_video());
    // The render system reads "resources/materials.json" from the working folder.
    ASSERT_EQ(::chdir(VELMAR_BINARY_DIR), 0);
    backend = create_render_backend({});
}

void ScreenBackendTest::TearDown() {
    // The textures go first, while the device that made them still exists.
    handles.clear();
    backend.reset();
}

std::shared_ptr<Texture> ScreenBackendTest::solid(std::uint64_t width, std::uint64_t height, std::uint32_t rgba) {
    utils::Image image({width, height}, utils::pixel::RGBA8);
    // Rows are addressed through row_step, which need not equal width * 4.
    for (std::uint64_t y = 0; y < height; ++y)
        for (std::uint64_t x = 0; x < width; ++x) std::memcpy(image.data.data() + y * image.meta.row_step + x * 4, &rgba, 4);
    auto handle = backend->create_texture_2d("Solid", image.meta);
    handle->update(image);
    handles.push_back(handle);
    return gpu_texture(handle);
}

// Both sides must be at least 2, because the steps divide by width - 1 and height - 1. A width of
// 4 gives 0, 85, 170, 255 across; at a width of 256 the red byte is x itself.
std::shared_ptr<Texture> ScreenBackendTest::ramp(std::uint64_t width, std::uint64_t height, std::uint8_t tag) {
    utils::Image image({width, height}, utils::pixel::RGBA8);
    for (std::uint64_t y = 0; y < height; ++y)
        for (std::uint64_t x = 0; x < width; ++x) {
            auto* p = image.data.data() + y * image.meta.row_step + x * 4;
            p[0] = static_cast<std::uint8_t>(x * 255 / (width - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (height - 1));
            p[2] = tag;
            p[3] = 255;
        }
    auto handle = backend->create_texture_2d("Ramp", image.meta);
    handle->update(image);
    handles.push_back(handle);
    return gpu_texture(handle);
}

utils::Image ScreenBackendTest::read(const std::shared_ptr<Texture>& texture) {
    auto images = device().create_immediate_context()->read_image_view(texture->views.at(0));
    // Reads the texture's first view. at() throws if there is no view or no image, so a failed
    // read can't pass as an empty picture.
    return std::move(*images.at(0));
}

// Null means that no renderer is left for the id, which tests use to show that an erased screen
// took its renderer along.
std::shared_ptr<ScreenRenderer> ScreenBackendTest::renderer_of(std::uint32_t screen_id) {
    for (const auto& r : core().screen_renderers)
        if (r->screen().id() == screen_id) return r;
    return nullptr;
}

std::shared_ptr<PipeFilterPass> ScreenBackendTest::pass_of(std::uint32_t pipe_id) {
    for (const auto& p : core().pipe_passes)
        if (p->pipe().id() == pipe_id) return p;
    return nullptr;
}

std::uint32_t pixel_at(const utils::Image& image, std::uint64_t x, std::uint64_t y) {
    std::uint32_t v = 0;
    // memcpy reads the four bytes without asking for alignment. Neither x nor y is checked, so
    // both must lie inside the image.
    std::memcpy(&v, image.data.data() + y * image.meta.row_step + x * 4, 4);
    return v;
}

std::uint64_t pixels_unlike(const utils::Image& image, std::uint32_t rgba) {
    std::uint64_t count = 0;
    for (std::uint64_t y = 0; y < image.meta.size.height; ++y)
        for (std::uint64_t x = 0; x < image.meta.size.width; ++x) count += pixel_at(image, x, y) != rgba;
    return count;
}

std::size_t count_lines(velmar::test::ScopedCapture& cap, const std::string& text) {
    std::size_t n = 0;
    // Counts lines, not matches: a line that holds the text twice adds one.
    for (const auto& line : cap.sink().lines()) n += line.message.find(text) != std::string::npos;
    return n;
}

void save_png(const utils::Image& image, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(VELMAR_BINARY_DIR) / "test-output";
    // Does nothing when the folder is already there, so tests may save in any order.
    std::filesystem::create_directories(folder);
    const std::string png = utils::encode_png(image);
    utils::write_file_span(folder / (name + ".png"), gsl::as_bytes(gsl::span<const char>(png.data(), png.size())));
}

}  // namespace velmar::backend::test
