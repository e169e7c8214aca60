// The crop filter through its built library: pixels outside the rectangle blanked, the frame
// otherwise untouched; its panel's presets and free editing.
#include <gtest/gtest.h>

#include "kadrel/filter_ui.hpp"
#include "kadrel/kadrel.hpp"
#include "plugins/support/frames.hpp"
#include "plugins/support/headless_imgui.hpp"
#include "plugins/support/loaded_plugin.hpp"

namespace velmar::test {
namespace {

using v_filter::CropPoint;
using v_filter::CropRect;
using v_filter::CropSize;
using v_filter::FilterUI;
using v_filter::Kadrel;

// Builds the filter through the plugin's own deserializer, so it is created by the loaded library
// from the same four keys as saved settings. Ownership moves to the caller, and the deserializer
// is gone on return.
std::unique_ptr<v_filter::ImageFilter> crop_from(v_filter::FltPlugin& plugin, CropRect r) {
    auto deserializer = plugin.create_deserializer();
    deserializer->from_json({{"Top_Left_x", r.top_left.x},
                             {"Top_Left_y", r.top_left.y},
                             {"Crop_Dim_x", r.dimension.w},
                             {"Crop_Dim_y", r.dimension.h}});
    return deserializer->take_filter();
}

// Every pixel inside `keep` is the pattern's, every other one (0, 0, 0, 0); bytes past a row's
// pixels are never touched.
void expect_kept_only(const utils::Image& frame, CropRect keep, std::uint64_t width,
                      std::uint64_t height) {
    const Pixel blank{0, 0, 0, 0};
    for (std::uint64_t y = 0; y < height; ++y) {
        for (std::uint64_t x = 0; x < width; ++x) {
            // The rectangle is half-open: {2, 1} with size {3, 5} keeps columns 2 to 4 and rows 1
            // to 5. The casts to unsigned mean that `keep` must not hold negative values.
            const bool inside = x >= std::uint64_t(keep.top_left.x) &&
                                x < std::uint64_t(keep.top_left.x + keep.dimension.w) &&
                                y >= std::uint64_t(keep.top_left.y) &&
                                y < std::uint64_t(keep.top_left.y + keep.dimension.h);
            const Pixel expected = inside ? pattern_pixel(x, y) : blank;
            if (pixel_at(frame, x, y) != expected) {
                // Stops at the first wrong pixel, as a full-size frame could otherwise report
                // about two million failures.
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
                return;
            }
        }
        // With 7 pixels per row and a step of 64, bytes 28 to 63 of each row are padding and must
        // still hold the 0xEE filler. A tightly packed frame has none, and the loop is skipped.
        for (std::uint64_t b = width * 4; b < frame.meta.row_step; ++b) {
            ASSERT_EQ(frame.data[y * frame.meta.row_step + b], 0xEE) << "padding of row " << y;
        }
    }
}

class CropFilterPlugin : public ::testing::Test {
protected:
    // Must be declared before `plugin`, which is a reference obtained from it. As a fixture member
    // it also outlives the filters and panels that the test bodies hold as locals.
    LoadedPlugin loaded = load_plugin(VELMAR_KADREL_FILE);
    v_filter::FltPlugin& plugin = loaded.flt();
};

TEST_F(CropFilterPlugin, BlanksOutsideTheRectangleOrLeavesTheFrameWhenItDoesNotFit) {
    struct Case {
        const char* what;
        std::optional<CropRect> rect;  // none: the filter's defaults
        std::uint64_t width, height, row_step;
        // When false, the whole buffer must stay byte for byte the same. That covers rectangles
        // that do not fit and the full-frame rectangle, which has nothing outside it to blank.
        bool changes;
    };
    // The limits are inclusive: x 9 + w 1 = 10 fits a width of 10, while 1000 + 960 = 1960 exceeds
    // 1920 and y 1 + h 8 = 9 exceeds 8. A rectangle that does not fit is not clipped; the frame is
    // left as it was.
    const Case cases[] = {
        {"defaults keep the top-left 100 x 100", std::nullopt, 1920, 1080, 0, true},
        {"the FHD preset's rectangle", CropRect{{0, 254}, {960, 534}}, 1920, 1080, 0, true},
        {"the whole frame", CropRect{{0, 0}, {1920, 1080}}, 1920, 1080, 0, false},
        {"x + w beyond the width", CropRect{{1000, 0}, {960, 100}}, 1920, 1080, 0, false},
        {"y + h beyond the height", CropRect{{0, 1}, {10, 8}}, 10, 8, 0, false},
        {"zero width", CropRect{{0, 0}, {0, 4}}, 10, 8, 0, false},
        {"negative x", CropRect{{-1, 0}, {4, 4}}, 10, 8, 0, false},
        {"padded rows: only pixels are blanked", CropRect{{2, 1}, {3, 5}}, 7, 8, 64, true},
        {"a rectangle at the bottom-right", CropRect{{9, 7}, {1, 1}}, 10, 8, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto filter = c.rect ? crop_from(plugin, *c.rect) : plugin.create_filter();
        utils::Image frame = pattern_frame(c.width, c.height, c.row_step);
        const utils::Image original = frame;
        filter->apply(frame);
        EXPECT_EQ(frame.meta.size, original.meta.size);
        EXPECT_EQ(frame.data.size(), original.data.size());
        if (c.changes) {
            expect_kept_only(frame, c.rect.value_or(CropRect{{0, 0}, {100, 100}}), c.width, c.height);
        } else {
            EXPECT_EQ(frame.data, original.data);
        }
        // The size is recorded even when the rectangle did not fit and no pixel changed. The panel
        // needs it to judge later edits.
        EXPECT_EQ(static_cast<Kadrel*>(filter.get())->frame_size(),
                  (utils::ImgSize{c.width, c.height}));
    }
}

TEST_F(CropFilterPlugin, FallsBackToTheRowStepListWhenTheCachedStepIsUnusable) {
    auto filter = crop_from(plugin, {{1, 1}, {2, 2}});
    utils::Image frame = pattern_frame(5, 4, 32);
    // The rows are really 32 bytes apart, 20 of pixels and 12 of padding, but the cached step now
    // says 0. The filter has to get the 32 from elsewhere in the frame's description.
    frame.meta.row_step = 0;
    filter->apply(frame);
    // Put back for the check, which uses the cached step itself; with 0 its padding loop would
    // test nothing.
    frame.meta.row_step = 32;
    expect_kept_only(frame, {{1, 1}, {2, 2}}, 5, 4);
}

TEST_F(CropFilterPlugin, LeavesFramesItCannotSafelyHandleAlone) {
    // The default 100 x 100 rectangle fits both 200 x 200 frames below, so a frame left unchanged
    // cannot be explained by a bad fit.
    auto filter = plugin.create_filter();
    // Another pixel format: untouched, and not taken as the last frame's size.
    utils::Image bgra(utils::ImgSize{200, 200}, utils::pixel::BGRA8);
    std::fill(bgra.data.begin(), bgra.data.end(), 7);
    filter->apply(bgra);
    EXPECT_TRUE(std::all_of(bgra.data.begin(), bgra.data.end(), [](auto b) { return b == 7; }));
    // Still the initial value, since no accepted frame has been seen.
    EXPECT_EQ(static_cast<Kadrel*>(filter.get())->frame_size(), (utils::ImgSize{0, 0}));

    // A pixel vector shorter than its description: nothing is written past it.
    utils::Image short_frame = pattern_frame(200, 200);
    // Only half the bytes remain while the description still says 200 x 200, so trusting the
    // description would run past the end of the vector.
    short_frame.data.resize(short_frame.data.size() / 2);
    const auto before = short_frame.data;
    filter->apply(short_frame);
    EXPECT_EQ(short_frame.data, before);
}

TEST_F(CropFilterPlugin, SettingsRoundTripThroughJson) {
    const nlohmann::json settings{{"Top_Left_x", 10}, {"Top_Left_y", 20}, {"Crop_Dim_x", 30},
                                  {"Crop_Dim_y", 40}};
    auto deserializer = plugin.create_deserializer();
    deserializer->from_json(settings);
    auto filter = deserializer->take_filter();
    auto* crop = static_cast<Kadrel*>(filter.get());
    EXPECT_EQ(crop->top_left, (CropPoint{10, 20}));
    EXPECT_EQ(crop->dimension, (CropSize{30, 40}));
    auto serializer = plugin.create_serializer();
    serializer->filter = filter.get();
    EXPECT_EQ(serializer->to_json(), settings);

    // No range test: negative values are kept as read.
    deserializer->from_json({{"Top_Left_x", -5}, {"Top_Left_y", 0}, {"Crop_Dim_x", -1.7},
                             {"Crop_Dim_y", 3000000000u}});
    // Assigning destroys the first filter, so `crop` must be fetched again, and the serializer
    // above, which still points to the old one, must not be used after this.
    filter = deserializer->take_filter();
    crop = static_cast<Kadrel*>(filter.get());
    EXPECT_EQ(crop->top_left.x, -5);
    // The fraction is cut towards zero, so -1.7 becomes -1 and not -2.
    EXPECT_EQ(crop->dimension.w, -1);
    // The value does not fit 32 signed bits and wraps: 3000000000 - 4294967296 = -1294967296.
    EXPECT_EQ(crop->dimension.h, static_cast<std::int32_t>(3000000000u));
}

// The panel's logic, on a panel and filter of this test's own copy of the library.
class CropPanel : public ::testing::Test {
protected:
    // Applying a frame is how the filter learns the size that presets and edits are checked
    // against; the pixel contents do not matter here.
    void feed(std::uint64_t width, std::uint64_t height) {
        utils::Image frame(utils::ImgSize{width, height}, utils::pixel::RGBA8);
        filter.apply(frame);
    }
    CropRect rect() const { return {filter.top_left, filter.dimension}; }

    FilterUI panel;
    Kadrel filter;
    // The rectangle the panel edits, kept apart from the filter's own. A test has to set it or
    // choose a preset before relying on it.
    CropRect local;
};

TEST_F(CropPanel, ListsItsPresetsInByteOrder) {
    std::vector<std::string> labels;
    for (const auto& entry : panel.preset_table()) labels.push_back(entry.first);
    // Plain byte comparison puts "+" (0x2B) before "," (0x2C), so "HD+, 1600x900" comes before
    // "HD, 1280x720", and "WXGA+" comes before "WXGA1".
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "Custom", "FHD, 1920x1080", "HD+, 1600x900", "HD, 1280x720",
                          "SVGA, 800x600", "SXGA+, 1400x1050", "SXGA, 1280x1024",
                          "WXGA+, 1440x900", "WXGA1, 1366x768", "WXGA2, 1280x800", "XGA, 1024x768"}));
    EXPECT_EQ(panel.preset_table().at("Custom"), (CropRect{{0, 250}, {960, 530}}));
    EXPECT_EQ(panel.selection(), "Custom");
}

TEST_F(CropPanel, PresetsBecomeTheCustomEntryAndTheFilterRectangleWhenTheyFit) {
    // Before any frame only an empty rectangle at the origin fits: the choice is remembered only.
    panel.choose_preset("FHD, 1920x1080", filter, local);
    EXPECT_EQ(panel.selection(), "FHD, 1920x1080");
    // The chosen preset overwrites the Custom entry even though it was not applied; the filter
    // below still has its default 100 x 100.
    EXPECT_EQ(panel.preset_table().at("Custom"), (CropRect{{0, 254}, {960, 534}}));
    EXPECT_EQ(rect(), (CropRect{{0, 0}, {100, 100}}));

    feed(1920, 1080);
    panel.choose_preset("HD, 1280x720", filter, local);
    // Choosing HD has just copied its rectangle into Custom, so selecting Custom gives the same
    // values instead of the initial {0, 250}, {960, 530}.
    panel.choose_preset("Custom", filter, local);
    EXPECT_EQ(local, (CropRect{{0, 164}, {640, 350}}));
    EXPECT_EQ(rect(), (CropRect{{0, 164}, {640, 350}}));

    // A preset too large for a smaller frame is not written.
    feed(640, 480);
    panel.choose_preset("SXGA+, 1400x1050", filter, local);
    // The old rectangle stays although it no longer fits either: 164 + 350 = 514 is more than 480.
    // A smaller frame does not make the filter change its settings.
    EXPECT_EQ(rect(), (CropRect{{0, 164}, {640, 350}}));
}

TEST_F(CropPanel, FreeEditsAreTakenOnlyWhenTheRectangleFits) {
    feed(1920, 1080);
    // Starts the panel's rectangle from the filter's defaults, so that each edit below is judged
    // together with a known other half.
    local = rect();
    v_filter::edit_top_left(filter, local, {5, -3});
    EXPECT_EQ(filter.top_left, (CropPoint{0, 0}));
    v_filter::edit_top_left(filter, local, {5, 3});
    EXPECT_EQ(filter.top_left, (CropPoint{5, 3}));
    // With x at 5, a width of 1916 would end at 1921, one past 1920. The next edit fits exactly: 5
    // + 1915 = 1920 and 3 + 1077 = 1080.
    v_filter::edit_dimension(filter, local, {1916, 10});
    EXPECT_EQ(filter.dimension, (CropSize{100, 100}));
    v_filter::edit_dimension(filter, local, {1915, 1077});
    EXPECT_EQ(filter.dimension, (CropSize{1915, 1077}));

    // Each button resets the position on its own axis as well as the size, so {5, 3} returns to
    // {0, 0}.
    v_filter::full_width(filter, local);
    v_filter::full_height(filter, local);
    EXPECT_EQ(rect(), (CropRect{{0, 0}, {1920, 1080}}));

    // The buttons do nothing while the panel's rectangle does not fit.
    feed(100, 100);
    local = {{0, 0}, {200, 10}};
    v_filter::full_width(filter, local);
    // The test looks at the panel's 200-wide rectangle against the 100-wide frame; the filter
    // keeps its 1920 x 1080 instead of being cut to the new frame.
    EXPECT_EQ(rect(), (CropRect{{0, 0}, {1920, 1080}}));
}

// The panel as the host draws it: its own Dear ImGui on the host's context.
TEST_F(CropFilterPlugin, PanelControlsReachTheFilter) {
    // Declared before the panels, so the context is destroyed after them.
    HeadlessImGui ui;
    plugin.set_imgui_context(ui.context());
    auto filter = plugin.create_filter();
    auto panel = plugin.create_exec_ui();
    auto other_panel = plugin.create_exec_ui();
    utils::Image frame(utils::ImgSize{1920, 1080}, utils::pixel::RGBA8);
    // Without a frame of this size the filter would have no size to check against, and the preset
    // would be remembered but not written to it.
    filter->apply(frame);
    auto* crop = static_cast<Kadrel*>(filter.get());
    const auto draw = [&] { panel->exec_ui(filter.get()); };

    ui.frame(draw);
    ui.choose("Screen Resolution", "FHD, 1920x1080", draw);
    EXPECT_EQ(crop->top_left, (CropPoint{0, 254}));
    EXPECT_EQ(crop->dimension, (CropSize{960, 534}));
    EXPECT_EQ(static_cast<FilterUI*>(panel.get())->selection(), "FHD, 1920x1080");
    // The selection belongs to each panel object, so a choice in one must not show up in another
    // from the same library.
    EXPECT_EQ(static_cast<FilterUI*>(other_panel.get())->selection(), "Custom");

    ui.choose("Screen Resolution", "Custom", draw);
    ui.press("Full Width", draw);
    // Custom now holds the FHD rectangle, so Full Width starts from it and changes only the
    // horizontal part.
    EXPECT_EQ(crop->top_left, (CropPoint{0, 254}));
    EXPECT_EQ(crop->dimension, (CropSize{1920, 534}));
    ui.press("Full Height", draw);
    // The top edge has to move from 254 to 0, because 254 + 1080 = 1334 would not fit in 1080
    // rows.
    EXPECT_EQ(crop->top_left, (CropPoint{0, 0}));
    EXPECT_EQ(crop->dimension, (CropSize{1920, 1080}));
}

}  // namespace
}  // namespace velmar::test
