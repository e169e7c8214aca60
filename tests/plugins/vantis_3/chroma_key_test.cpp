// The chroma-key filter through its built library: the keep rule at its edges and over whole
// colour planes, settings that apply from the next frame, and the settings' JSON.
#include <gtest/gtest.h>

#include "plugins/support/frames.hpp"
#include "plugins/support/headless_imgui.hpp"
#include "plugins/support/loaded_plugin.hpp"
#include "vantis_3/chroma_filter.hpp"
#include "vantis_3/filter_ui.hpp"

namespace velmar::test {
namespace {

using v_filter::Filter;

// The parameters are 64-bit so that a test can pass values outside the filter's own types, such as
// -1 or 266.
nlohmann::json chroma_settings(std::int64_t r, std::int64_t g, std::int64_t b,
                               std::int64_t tolerance) {
    return {{"lower_color", {{"R", r}, {"G", g}, {"B", b}}}, {"tolerance", tolerance}};
}

// One row of the given pixels.
utils::Image row_of(const std::vector<Pixel>& pixels) {
    utils::Image frame(utils::ImgSize{pixels.size(), 1}, utils::pixel::RGBA8);
    for (std::size_t i = 0; i < pixels.size(); ++i) set_pixel(frame, i, 0, pixels[i]);
    return frame;
}

// Reads row 0 only, which is the whole frame for those made by row_of().
std::vector<Pixel> pixels_of(const utils::Image& frame) {
    std::vector<Pixel> out;
    for (std::uint64_t x = 0; x < frame.meta.size.width; ++x) out.push_back(pixel_at(frame, x, 0));
    return out;
}

class ChromaKeyPlugin : public ::testing::Test {
protected:
    // Captures standard output around from_json() alone, so anything printed while the settings
    // are read fails the calling test.
    std::unique_ptr<v_filter::ImageFilter> read(const nlohmann::json& settings) {
        auto deserializer = plugin.create_deserializer();
        ::testing::internal::CaptureStdout();
        deserializer->from_json(settings);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");  // nothing to build, nothing printed
        return deserializer->take_filter();
    }

    LoadedPlugin loaded = load_plugin(VELMAR_VANTIS_3_FILE);
    v_filter::FltPlugin& plugin = loaded.flt();
};

TEST_F(ChromaKeyPlugin, ClearsPixelsWithinTheToleranceOfTheKeyColour) {
    const Pixel cleared{0, 0, 0, 0};
    struct Case {
        const char* what;
        nlohmann::json settings;
        Pixel pixel;
        bool kept;
    };
    // d is the sum of the three channel differences and s is d / 3 without its fraction; a pixel
    // is cleared when s <= tolerance. For {31, 48, 0} against {0, 17, 0}, d = 31 + 31 + 0 = 62 and
    // s = 20, so it goes. One step more in green gives d = 63, s = 21, and it stays. The farthest
    // colour has d = 765, s = 255.
    const Case cases[] = {
        {"the key colour itself", chroma_settings(0, 17, 0, 20), {0, 17, 0, 255}, false},
        {"d = 62, s = 20", chroma_settings(0, 17, 0, 20), {31, 48, 0, 255}, false},
        {"d = 63, s = 21", chroma_settings(0, 17, 0, 20), {31, 49, 0, 255}, true},
        {"alpha has no part", chroma_settings(0, 17, 0, 20), {31, 49, 0, 0}, true},
        {"tolerance 0, d = 2", chroma_settings(0, 17, 0, 0), {1, 18, 0, 9}, false},
        {"tolerance 0, d = 3", chroma_settings(0, 17, 0, 0), {3, 17, 0, 9}, true},
        {"tolerance 255, the farthest colour", chroma_settings(0, 0, 0, 255), {255, 255, 255, 255},
         false},
        {"tolerance 254, the farthest colour", chroma_settings(0, 0, 0, 254), {255, 255, 255, 255},
         true},
        {"tolerance -1 reads as 4294967295", chroma_settings(255, 255, 255, -1), {0, 0, 0, 255},
         false},
        {"colour bytes cut to 8 bits", chroma_settings(256 + 10, 20, 30, 0), {10, 20, 30, 255},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A cleared pixel loses its alpha as well, while a kept one comes through with its alpha
        // untouched.
        const Pixel expected = c.kept ? c.pixel : cleared;
        // Read from JSON...
        auto read_filter = read(c.settings);
        // Five equal pixels here and three below: the result must not depend on a pixel's place in
        // the row or on the row's length.
        utils::Image frame = row_of({c.pixel, c.pixel, c.pixel, c.pixel, c.pixel});
        read_filter->apply(frame);
        EXPECT_EQ(pixels_of(frame), std::vector<Pixel>(5, expected));
        // ...and set through the setters, the filter gives the same pixels.
        Filter direct;
        // The setter takes bytes, so the cut to 8 bits happens here: 266 becomes 10, as the JSON
        // path is expected to give.
        direct.set_color({static_cast<std::uint8_t>(c.settings["lower_color"]["R"].get<int>()),
                          static_cast<std::uint8_t>(c.settings["lower_color"]["G"].get<int>()),
                          static_cast<std::uint8_t>(c.settings["lower_color"]["B"].get<int>())});
        // Read as signed 64-bit first, then narrowed: -1 wraps to 4294967295, above any possible
        // s, so every colour is cleared.
        direct.set_tolerance(static_cast<std::uint32_t>(c.settings["tolerance"].get<std::int64_t>()));
        frame = row_of({c.pixel, c.pixel, c.pixel});
        direct.apply(frame);
        EXPECT_EQ(pixels_of(frame), std::vector<Pixel>(3, expected));
    }
}

TEST_F(ChromaKeyPlugin, EveryFrameOfASourceIsKeyedAlike) {
    auto filter = plugin.create_filter();
    // With the default key {0, 17, 0} and tolerance 20, pixel (0, 0) = {0, 1, 0, 255} has s = 16 /
    // 3 = 5 and is cleared, while (10, 0) = {70, 1, 10, 255} has s = 96 / 3 = 32 and is kept.
    const utils::Image source = pattern_frame(64, 32);
    utils::Image expected;
    for (int frame_number = 1; frame_number <= 8; ++frame_number) {
        // A fresh copy each round, because apply() changes the frame in place and would otherwise
        // key its own output.
        utils::Image frame = source;
        ::testing::internal::CaptureStdout();
        filter->apply(frame);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "frame " << frame_number;
        // The first result becomes the reference for the seven frames after it.
        if (frame_number == 1) expected = frame;
        EXPECT_EQ(frame.data, expected.data) << "frame " << frame_number;
    }
    // Some of the pattern is keyed out and some kept, so the comparison above means something.
    const auto zero_pixels = std::count(expected.data.begin(), expected.data.end(), 0);
    EXPECT_GT(zero_pixels, 0);
    EXPECT_LT(zero_pixels, static_cast<std::ptrdiff_t>(expected.data.size()));
}

TEST_F(ChromaKeyPlugin, FramesAgreeWithTheKeepRuleOverWholeColourPlanes) {
    // Each frame holds every (b1, b2) for one b0; the b0 values straddle the key's first byte.
    for (const auto& settings : {chroma_settings(200, 3, 128, 20), chroma_settings(0, 255, 7, 0),
                                 chroma_settings(90, 90, 90, 100), chroma_settings(128, 128, 128, 254)}) {
        SCOPED_TRACE(settings.dump());
        auto table = read(settings);
        const auto& key = static_cast<Filter*>(table.get())->color();
        // A second filter with the same key and tolerance serves as the reference: its factor()
        // judges one colour at a time, while `table` processes whole frames.
        Filter rule;
        rule.set_color(key);
        rule.set_tolerance(settings["tolerance"].get<std::uint32_t>());
        for (int b0 : {0, key[0] - 1, int{key[0]}, key[0] + 1, 255}) {
            // Drops neighbours outside a byte: for the key whose first byte is 0, key[0] - 1 is
            // -1.
            if (b0 < 0 || b0 > 255) continue;
            utils::Image frame(utils::ImgSize{256, 256}, utils::pixel::RGBA8);
            for (int y = 0; y < 256; ++y) {
                for (int x = 0; x < 256; ++x) {
                    // Alpha is 1 so that a kept black pixel, {0, 0, 0, 1}, still differs from a
                    // cleared one.
                    set_pixel(frame, x, y, {std::uint8_t(b0), std::uint8_t(y), std::uint8_t(x), 1});
                }
            }
            const utils::Image source = frame;
            table->apply(frame);
            for (int y = 0; y < 256; ++y) {
                for (int x = 0; x < 256; ++x) {
                    // A factor of 0 means the pixel is cleared; any other value means it is kept.
                    const bool kept =
                        rule.factor(std::uint8_t(b0), std::uint8_t(y), std::uint8_t(x)) != 0;
                    const Pixel expected = kept ? pixel_at(source, x, y) : Pixel{0, 0, 0, 0};
                    ASSERT_EQ(pixel_at(frame, x, y), expected)
                        << "b0 " << b0 << " b1 " << y << " b2 " << x;
                }
            }
        }
    }
}

TEST_F(ChromaKeyPlugin, ASettingsChangeAppliesFromTheNextFrame) {
    Filter filter;
    const Pixel green{0, 17, 0, 255}, red{200, 0, 0, 255}, cleared{0, 0, 0, 0};
    utils::Image frame = row_of({green, red});
    // Repeating on the same frame changes nothing further: cleared green is {0, 0, 0, 0}, with s =
    // 17 / 3 = 5 still within 20, and red has s = 217 / 3 = 72.
    for (int i = 0; i < 7; ++i) filter.apply(frame);
    EXPECT_EQ(pixels_of(frame), (std::vector<Pixel>{cleared, red}));

    filter.set_color({200, 0, 0});
    // The row is built again because the cleared pixel no longer holds its colour.
    frame = row_of({green, red});
    filter.apply(frame);
    EXPECT_EQ(pixels_of(frame), (std::vector<Pixel>{green, cleared}));
    // No s exceeds 255, so this tolerance clears both pixels whatever the key is.
    filter.set_tolerance(255);
    frame = row_of({green, red});
    filter.apply(frame);
    EXPECT_EQ(pixels_of(frame), (std::vector<Pixel>{cleared, cleared}));
}

TEST_F(ChromaKeyPlugin, LeavesFramesItCannotSafelyHandleAlone) {
    // Tolerance 255 would clear every pixel the filter touches, so unchanged bytes show that it
    // left the frame alone.
    auto filter = read(chroma_settings(0, 0, 0, 255));
    utils::Image bgra(utils::ImgSize{16, 16}, utils::pixel::BGRA8);
    std::fill(bgra.data.begin(), bgra.data.end(), 9);
    filter->apply(bgra);
    EXPECT_TRUE(std::all_of(bgra.data.begin(), bgra.data.end(), [](auto b) { return b == 9; }));

    utils::Image short_frame = pattern_frame(16, 16);
    // Keeps 8 of the 16 rows while the metadata still describes all 16.
    short_frame.data.resize(16 * 4 * 8);
    const auto before = short_frame.data;
    filter->apply(short_frame);
    EXPECT_EQ(short_frame.data, before);
}

TEST_F(ChromaKeyPlugin, PaddedRowsAreKeyedUpToTheRowStep) {
    // Every 4-byte group of a row up to its step counts as a pixel, padding included.
    auto filter = read(chroma_settings(0xEE, 0xEE, 0xEE, 0));
    utils::Image frame = pattern_frame(3, 2, 20);
    filter->apply(frame);
    for (std::uint64_t y = 0; y < 2; ++y) {
        for (std::uint64_t x = 0; x < 3; ++x) EXPECT_EQ(pixel_at(frame, x, y), pattern_pixel(x, y));
        for (std::uint64_t b = 12; b < 20; ++b) EXPECT_EQ(frame.data[y * 20 + b], 0) << b;
    }
}

TEST_F(ChromaKeyPlugin, SettingsRoundTripThroughJson) {
    const auto settings = chroma_settings(10, 20, 30, 7);
    auto filter = read(settings);
    auto* chroma = static_cast<Filter*>(filter.get());
    EXPECT_EQ(chroma->color(), (v_filter::KeyColor{10, 20, 30}));
    EXPECT_EQ(chroma->tolerance(), 7u);
    auto serializer = plugin.create_serializer();
    serializer->filter = filter.get();
    EXPECT_EQ(serializer->to_json(), settings);

    // A failed read builds no table and prints nothing.
    auto deserializer = plugin.create_deserializer();
    ::testing::internal::CaptureStdout();
    // The settings lack "tolerance", and the missing key has to surface as an exception rather
    // than fall back to a default.
    EXPECT_THROW(deserializer->from_json({{"lower_color", {{"R", 1}, {"G", 2}, {"B", 3}}}}),
                 nlohmann::json::out_of_range);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(ChromaKeyPlugin, PanelOpensTheColourPicker) {
    HeadlessImGui ui;
    plugin.set_imgui_context(ui.context());
    auto filter = plugin.create_filter();
    auto panel = plugin.create_exec_ui();
    // Captures by reference and is run again for every frame, so `panel` and `filter` must outlive
    // all calls on `ui`.
    const auto draw = [&] { panel->exec_ui(filter.get()); };
    // Draws the panel once without input: it creates "Host" for press() and shows that the picker
    // does not open by itself.
    ui.frame(draw);
    EXPECT_FALSE(ui.window_shown("##Popup_"));
    ui.press("ColorButton", draw);
    EXPECT_TRUE(ui.window_shown("##Popup_"));
    // Drawing alone changes nothing.
    EXPECT_EQ(static_cast<Filter*>(filter.get())->color(), (v_filter::KeyColor{0, 17, 0}));
    EXPECT_EQ(static_cast<Filter*>(filter.get())->tolerance(), 20u);
}

}  // namespace
}  // namespace velmar::test
