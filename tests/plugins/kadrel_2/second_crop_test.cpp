// The second crop filter through its built library: the rectangle becomes the whole frame; its
// panel's aspect and rectangle presets.
#include <gtest/gtest.h>

#include "kadrel_2/filter_ui.hpp"
#include "kadrel_2/kadrel2.hpp"
#include "plugins/support/frames.hpp"
#include "plugins/support/headless_imgui.hpp"
#include "plugins/support/loaded_plugin.hpp"

namespace velmar::test {
namespace {

using v_filter::CropPoint;
using v_filter::CropRect;
using v_filter::CropSize;
using v_filter::FilterUI;
using v_filter::Kadrel2;

// GoogleTest builds a new fixture object for each test, so each test calls load_plugin again.
// Filters and panels are locals of the test bodies, so they are destroyed before the fixture lets
// go of the library that holds their code.
class SecondCropPlugin : public ::testing::Test {
protected:
    // Goes through the settings JSON rather than setting fields, so a rectangle that cannot fit
    // also reaches the filter as it would from saved settings. The caller owns the returned
    // filter.
    std::unique_ptr<v_filter::ImageFilter> crop_from(CropRect r) {
        auto deserializer = plugin.create_deserializer();
        deserializer->from_json({{"Top_Left_x", r.top_left.x},
                                 {"Top_Left_y", r.top_left.y},
                                 {"Crop_Dim_x", r.dimension.w},
                                 {"Crop_Dim_y", r.dimension.h}});
        return deserializer->take_filter();
    }

    LoadedPlugin loaded = load_plugin(VELMAR_KADREL_2_FILE);
    // Must stay declared after `loaded`: members are initialised in declaration order, and this
    // reference points into the plug-in that `loaded` owns.
    v_filter::FltPlugin& plugin = loaded.flt();
};

TEST_F(SecondCropPlugin, TheRectangleBecomesTheFrame) {
    struct Case {
        const char* what;
        std::optional<CropRect> rect;
        std::uint64_t width, height, row_step;
    };
    // The rectangles touch the limits. In the 7 x 5 frame, 6 + 1 = 7 and 4 + 1 = 5, so the crop
    // ends exactly at both edges. In the last case a row has 6 * 4 = 24 pixel bytes and 16 bytes
    // of padding.
    const Case cases[] = {
        {"defaults: the top-left 100 x 100", std::nullopt, 1920, 1080, 0},
        {"(10, 20, 30, 40)", CropRect{{10, 20}, {30, 40}}, 1920, 1080, 0},
        {"the bottom-right pixel", CropRect{{6, 4}, {1, 1}}, 7, 5, 0},
        {"from padded rows", CropRect{{1, 2}, {4, 3}}, 6, 6, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CropRect r = c.rect.value_or(CropRect{{0, 0}, {100, 100}});
        // Without a rectangle the filter gets no settings at all, so the 100 x 100 above is
        // checked against the filter's own defaults.
        auto filter = c.rect ? crop_from(*c.rect) : plugin.create_filter();
        utils::Image frame = pattern_frame(c.width, c.height, c.row_step);
        // Taken before apply(), which works in place, so that a replaced buffer shows up as a
        // different address afterwards.
        const std::uint8_t* storage = frame.data.data();
        filter->apply(frame);

        const utils::ImgSize size{std::uint64_t(r.dimension.w), std::uint64_t(r.dimension.h)};
        const utils::ImageMetaData expected_meta(size, utils::pixel::RGBA8);
        // Compares the whole metadata, not just the size: a row step left over from the source
        // frame fails here.
        EXPECT_EQ(0, std::memcmp(&frame.meta, &expected_meta, sizeof expected_meta));
        // Has to be an ASSERT that comes before the pixel loop, because pixel_at() reads without a
        // bounds check.
        ASSERT_EQ(frame.data.size(), size.width * size.height * 4);
        for (std::uint64_t y = 0; y < size.height; ++y) {
            for (std::uint64_t x = 0; x < size.width; ++x) {
                // Output (x, y) must come from source (x + left, y + top). For the rectangle at
                // (10, 20), output (0, 0) is pattern_pixel(10, 20) = {90, 101, 30, 255}.
                ASSERT_EQ(pixel_at(frame, x, y), pattern_pixel(x + r.top_left.x, y + r.top_left.y))
                    << x << ", " << y;
            }
        }
        // Cropped within its own storage: no allocation per frame.
        EXPECT_EQ(frame.data.data(), storage);
        // frame_size() reports the frame as it came in, not the cropped result.
        EXPECT_EQ(static_cast<Kadrel2*>(filter.get())->frame_size(),
                  (utils::ImgSize{c.width, c.height}));
    }
}

TEST_F(SecondCropPlugin, FramesPassUnchangedWhileTheRectangleDoesNotFit) {
    // In order: width 1921 > 1920; 1 + 1920 = 1921; 1000 + 81 = 1081 > 1080; zero width; negative
    // height; negative left edge.
    const CropRect cases[] = {
        {{0, 0}, {1921, 100}}, {{1, 0}, {1920, 100}}, {{0, 1000}, {10, 81}},
        {{0, 0}, {0, 10}},     {{0, 0}, {10, -1}},    {{-1, 0}, {10, 10}},
    };
    for (const CropRect& r : cases) {
        auto filter = crop_from(r);
        utils::Image frame = pattern_frame(1920, 1080);
        const utils::Image original = frame;
        filter->apply(frame);
        EXPECT_EQ(frame.data, original.data) << r.top_left.x << " " << r.dimension.w;
        EXPECT_EQ(frame.meta.size, original.meta.size);
    }
    // Other formats and short buffers are left alone too.
    auto filter = plugin.create_filter();
    // 200 x 200 has room for the default 100 x 100 rectangle, so only the pixel format can keep
    // the size from changing.
    utils::Image bgra(utils::ImgSize{200, 200}, utils::pixel::BGRA8);
    filter->apply(bgra);
    EXPECT_EQ(bgra.meta.size, (utils::ImgSize{200, 200}));
    utils::Image short_frame = pattern_frame(200, 200);
    // The metadata still claims 200 rows while the buffer now holds 50, fewer than the 100 rows
    // the default rectangle needs.
    short_frame.data.resize(4 * 200 * 50);
    filter->apply(short_frame);
    EXPECT_EQ(short_frame.meta.size, (utils::ImgSize{200, 200}));
}

TEST_F(SecondCropPlugin, SettingsRoundTripThroughJson) {
    const nlohmann::json settings{{"Top_Left_x", 10}, {"Top_Left_y", 20}, {"Crop_Dim_x", 30},
                                  {"Crop_Dim_y", 40}};
    auto deserializer = plugin.create_deserializer();
    deserializer->from_json(settings);
    auto filter = deserializer->take_filter();
    utils::Image frame = pattern_frame(64, 64);
    filter->apply(frame);
    EXPECT_EQ(frame.meta.size, (utils::ImgSize{30, 40}));
    auto serializer = plugin.create_serializer();
    // The serializer gets a plain pointer; `filter` keeps ownership and has to outlive the
    // to_json() call.
    serializer->filter = filter.get();
    EXPECT_EQ(serializer->to_json(), settings);
}

// Works on the panel and filter classes directly, without the library or any drawing. The two are
// linked only by passing `filter` to the panel's calls.
class SecondCropPanel : public ::testing::Test {
protected:
    // The presets are computed from the size of the last frame the filter saw, so the pixel
    // contents don't matter here.
    void feed(std::uint64_t width, std::uint64_t height) {
        utils::Image frame(utils::ImgSize{width, height}, utils::pixel::RGBA8);
        filter.apply(frame);
    }
    CropRect rect() const { return {filter.top_left, filter.dimension}; }
    // An entry holds the top-left corner first and the dimension second; at() throws if "Custom"
    // is missing.
    CropRect custom() const {
        const auto& p = panel.preset_table().at("Custom");
        return {{p.first[0], p.first[1]}, {p.second[0], p.second[1]}};
    }

    FilterUI panel;
    Kadrel2 filter;
};

TEST_F(SecondCropPanel, ListsItsPresetsInByteOrder) {
    std::vector<std::string> labels;
    for (const auto& entry : panel.preset_table()) labels.push_back(entry.first);
    // In byte order '+' comes before ',' and both come before digits, hence "HD+" ahead of "HD,"
    // and "WXGA+" ahead of "WXGA1".
    EXPECT_EQ(labels,
              (std::vector<std::string>{"16:9", "21:9", "4:3", "Custom", "FHD, 1920x1080",
                                        "HD+, 1600x900", "HD, 1280x720", "SVGA, 800x600",
                                        "SXGA+, 1400x1050", "SXGA, 1280x1024", "WXGA+, 1440x900",
                                        "WXGA1, 1366x768", "WXGA2, 1280x800", "WXGA2, 1366x768",
                                        "XGA, 1024x768"}));
    EXPECT_EQ(custom(), (CropRect{{0, 0}, {800, 600}}));
}

TEST_F(SecondCropPanel, AspectPresetsFitBetweenTheBands) {
    struct Case {
        const char* preset;
        std::int32_t header, footer;
        CropRect expected;
    };
    // Fractions are dropped. For "16:9" with bands 100 and 20, the height left is 1080 - 120 =
    // 960, the width 960 * 16 / 9 = 1706, the left edge (1920 - 1706) / 2 = 107, and the top is
    // the header, 100.
    const Case cases[] = {
        // The two quotients are equal for 16:9, so the whole frame comes from the second branch.
        {"16:9", 0, 0, {{0, 0}, {1920, 1080}}},
        {"4:3", 0, 0, {{240, 0}, {1440, 1080}}},
        {"21:9", 0, 0, {{0, 129}, {1920, 822}}},
        {"4:3", 100, 20, {{320, 100}, {1280, 960}}},
        {"16:9", 100, 20, {{107, 100}, {1706, 960}}},
        {"WXGA2, 1366x768", 0, 0, {{0, 178}, {683, 380}}},
        {"WXGA1, 1366x768", 0, 0, {{0, 178}, {683, 380}}},
    };
    feed(1920, 1080);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        // Setting an offset re-applies the preset of the previous case, so the rectangle means
        // something for this case only after choose_preset().
        panel.set_header_offset(c.header, filter);
        panel.set_footer_offset(c.footer, filter);
        panel.choose_preset(c.preset, filter);
        EXPECT_EQ(rect(), c.expected);
        EXPECT_EQ(custom(), c.expected);
    }
}

TEST_F(SecondCropPanel, OffsetChangesApplyTheSelectedPresetAgain) {
    feed(1920, 1080);
    panel.choose_preset("4:3", filter);
    panel.set_header_offset(100, filter);
    panel.set_footer_offset(20, filter);
    EXPECT_EQ(rect(), (CropRect{{320, 100}, {1280, 960}}));
    // "Custom" re-applies the rectangle last kept in its entry.
    panel.choose_preset("Custom", filter);
    EXPECT_EQ(rect(), (CropRect{{320, 100}, {1280, 960}}));
}

TEST_F(SecondCropPanel, PresetsThatDoNotFitAreRememberedButNotApplied) {
    // Before any frame, "4:3" yields the empty rectangle at the origin, which fits: frames then
    // pass unchanged.
    panel.choose_preset("4:3", filter);
    EXPECT_EQ(rect(), (CropRect{{0, 0}, {0, 0}}));
    utils::Image frame = pattern_frame(64, 48);
    filter.apply(frame);
    EXPECT_EQ(frame.meta.size, (utils::ImgSize{64, 48}));
    // The same preset gives another result now, since the empty crop still recorded the frame
    // size: 48 * 4 / 3 = 64, the full width.
    panel.choose_preset("4:3", filter);
    EXPECT_EQ(rect(), (CropRect{{0, 0}, {64, 48}}));

    // Too large for the frame: the selection and "Custom" change, the filter does not.
    panel.choose_preset("FHD, 1920x1080", filter);
    EXPECT_EQ(panel.selection(), "FHD, 1920x1080");
    EXPECT_EQ(custom(), (CropRect{{0, 244}, {960, 540}}));
    EXPECT_EQ(rect(), (CropRect{{0, 0}, {64, 48}}));

    // Bands that cover the frame leave no band: an empty rectangle, and frames keep their size.
    panel.choose_preset("16:9", filter);
    panel.set_header_offset(30, filter);
    // The first offset leaves 48 - 30 = 18 rows; this one takes the rest to 48 - 60 = -12, which
    // has to end as an empty rectangle rather than a negative one.
    panel.set_footer_offset(30, filter);
    EXPECT_EQ(rect().dimension, (CropSize{0, 0}));
    frame = pattern_frame(64, 48);
    filter.apply(frame);
    EXPECT_EQ(frame.meta.size, (utils::ImgSize{64, 48}));
}

TEST_F(SecondCropPlugin, PanelControlsReachTheFilter) {
    HeadlessImGui ui;
    // Has to precede the first exec_ui(), so that the plug-in draws into the context whose frames
    // `ui` runs.
    plugin.set_imgui_context(ui.context());
    auto filter = plugin.create_filter();
    auto panel = plugin.create_exec_ui();
    utils::Image frame(utils::ImgSize{1920, 1080}, utils::pixel::RGBA8);
    // Gives the filter a frame size before the panel is used; without one the aspect preset would
    // yield an empty rectangle.
    filter->apply(frame);
    auto* crop = static_cast<Kadrel2*>(filter.get());
    const auto draw = [&] { panel->exec_ui(filter.get()); };

    // Creates the "Host" window, which press() looks up and without which it throws.
    ui.frame(draw);
    ui.choose("Screen Resolution", "21:9", draw);
    EXPECT_EQ(crop->top_left, (CropPoint{0, 129}));
    EXPECT_EQ(crop->dimension, (CropSize{1920, 822}));

    ui.choose("Screen Resolution", "Custom", draw);
    // Starts from the (0, 129), 1920 x 822 rectangle kept in "Custom"; the button moves the top to
    // 0 and stretches the height to 1080.
    ui.press("Full Height", draw);
    EXPECT_EQ(crop->top_left, (CropPoint{0, 0}));
    EXPECT_EQ(crop->dimension, (CropSize{1920, 1080}));
}

}  // namespace
}  // namespace velmar::test
