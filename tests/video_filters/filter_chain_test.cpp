// A template's filter chain: its editing service, its run over a picture and the on/off switch
// of its plug-in elements.
#include "plugins/support/frames.hpp"
#include "sub_modules/surface_2d_template/filter_service.hpp"
#include "video_filters/plugin_files.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace velmar::test {
namespace {

using vosk::FilterChain;
using vosk::ImplFilterService;
using IFilter = vosk::I2DSourceTemplate::IFilterService::IFilter;

// Writes its tag into the first byte, so the byte shows the last filter that ran.
class TagFilter final : public IFilter {
public:
    // `explicit` keeps a bare number from turning into a filter unnoticed.
    explicit TagFilter(std::uint8_t tag) : tag(tag) {}
    void apply(utils::Image* image) override { image->data[0] = tag; }
    std::uint8_t tag;
};

// Lists the tags in chain order, so one comparison checks both which elements are there and where
// they stand. The static_cast is unchecked: call this only on chains that hold nothing but
// TagFilter elements.
std::vector<std::uint8_t> tags(const ImplFilterService& service) {
    std::vector<std::uint8_t> found;
    for (auto* element : service.filters()) found.push_back(static_cast<TagFilter*>(element)->tag);
    return found;
}

// The service edits the chain it is given by pointer, so `chain` is declared first and outlives
// it. Each test starts with a fresh chain.
class ChainService : public ::testing::Test {
protected:
    void SetUp() override {
        // Tags equal position plus one at the start: index 0 holds tag 1 and index 2 holds tag 3.
        for (std::uint8_t tag : {1, 2, 3}) service.add_filter(std::make_unique<TagFilter>(tag));
    }
    FilterChain chain;
    ImplFilterService service{&chain};
};

TEST_F(ChainService, InsertsInFrontOfExistingElementsOnlyAndRefusedFiltersStayWithTheCaller) {
    // The pointer has the base type on purpose. From a unique_ptr<TagFilter> the call would build
    // a temporary that takes the filter, and the caller's pointer would be empty even after a
    // refusal.
    auto first = std::unique_ptr<IFilter>(std::make_unique<TagFilter>(9));
    auto* offered = first.get();
    auto [at_zero, taken] = service.insert_filter_at(0, std::move(first));
    EXPECT_TRUE(taken);
    EXPECT_EQ(at_zero, offered);
    EXPECT_FALSE(first);
    EXPECT_EQ(tags(service), (std::vector<std::uint8_t>{9, 1, 2, 3}));

    // The end is not a position to insert at; appending is add_filter's.
    auto late = std::unique_ptr<IFilter>(std::make_unique<TagFilter>(8));
    // The chain holds four elements here, so 4 is the first refused index. The largest 64-bit
    // value would show an index sum that wraps round to a small number.
    for (std::uint64_t index : {std::uint64_t{4}, std::uint64_t{5}, ~std::uint64_t{0}}) {
        auto refused = service.insert_filter_at(index, std::move(late));
        EXPECT_FALSE(refused.second);
        EXPECT_EQ(refused.first, nullptr);
        // Stops the test if the filter was taken, because the next round and the insertion below
        // offer the same one again.
        ASSERT_TRUE(late);
    }

    // With tags 9, 1, 2, 3 in place, index 2 is the element tagged 2.
    auto* two = service.filters()[2];
    auto [before_two, ok] = service.insert_filter(two, std::move(late));
    EXPECT_TRUE(ok);
    EXPECT_EQ(static_cast<TagFilter*>(before_two)->tag, 8);
    EXPECT_EQ(tags(service), (std::vector<std::uint8_t>{9, 1, 8, 2, 3}));

    // In front of an element that is gone: refused, the caller still holds the filter.
    service.remove_filter(two);
    // From here on `two` serves only as an address that no element has any more; the test does not
    // read through it.
    auto orphan = std::unique_ptr<IFilter>(std::make_unique<TagFilter>(7));
    EXPECT_FALSE(service.insert_filter(two, std::move(orphan)).second);
    EXPECT_TRUE(orphan);
    EXPECT_EQ(tags(service), (std::vector<std::uint8_t>{9, 1, 8, 3}));
}

TEST_F(ChainService, RemovesByAddressOrIndexAndIgnoresWhatIsNotThere) {
    // A copy of the raw pointers, not of the filters. Once elements are removed, its entries may
    // only be compared as addresses.
    const auto snapshot = service.filters();
    TagFilter stranger(5);
    service.remove_filter(&stranger);
    service.remove_filter(nullptr);
    // Three elements make 3 the first index past the end.
    service.remove_filter_at(3);
    service.remove_filter_at(~std::uint64_t{0});
    EXPECT_EQ(service.filters(), snapshot);

    service.remove_filter_at(0);
    EXPECT_EQ(tags(service), (std::vector<std::uint8_t>{2, 3}));
    // The removal at index 0 shifted the others down, but addresses do not shift: snapshot[2]
    // still names the element tagged 3, now at index 1.
    service.remove_filter(snapshot[2]);
    EXPECT_EQ(tags(service), (std::vector<std::uint8_t>{2}));
    // The snapshot taken before is not changed by the edits.
    EXPECT_EQ(snapshot.size(), 3u);
    // The element tagged 2 is the one survivor: it moved from index 1 to index 0 and is still the
    // same object.
    EXPECT_EQ(snapshot[1], service.filters()[0]);
}

TEST_F(ChainService, RunsFirstElementFirstAndNothingWithoutAPicture) {
    auto frame = pattern_frame(2, 2);
    vosk::apply_filter_chain(chain, &frame);
    // Every TagFilter overwrites the same byte, so 3 proves that the last element of the chain ran
    // last.
    EXPECT_EQ(frame.data[0], 3);
    // No filter may be called here: TagFilter::apply writes through the image pointer without
    // checking it, so a call would crash.
    vosk::apply_filter_chain(chain, nullptr);

    FilterChain empty;
    const auto untouched = pattern_frame(3, 2);
    auto copy = untouched;
    // The copy is compared with an untouched twin, since the chain works on the picture in place.
    vosk::apply_filter_chain(empty, &copy);
    EXPECT_EQ(copy.data, untouched.data);
}

// Two plug-in filters: the second crop shrinks 8 × 6 to (2, 1, 5, 4), then the first crop blanks
// all but (1, 1, 3, 2) of that.
class PluginChain : public WithLoadedPlugins {
protected:

    // Settings have to be read before take_filter hands the filter over. The filter's code lives
    // in a plug-in library, so the element must be gone before the suite releases its host.
    std::unique_ptr<vosk::vid::TVideoFilter> element(const char* name, int x, int y, int w, int h) {
        auto reader = creator()->deserializer(name);
        reader->from_json({{"Top_Left_x", x}, {"Top_Left_y", y}, {"Crop_Dim_x", w}, {"Crop_Dim_y", h}});
        return std::make_unique<vosk::vid::TVideoFilter>(name, reader->take_filter(), true);
    }
};

// An ASSERT in a helper leaves only the helper. That is enough to skip the pixel loop, which would
// otherwise read outside a frame of the wrong size, but the calling test goes on.
void expect_frame(const utils::Image& frame, std::uint64_t width, std::uint64_t height,
                  const std::function<Pixel(std::uint64_t, std::uint64_t)>& expected) {
    ASSERT_EQ(frame.meta.size.width, width);
    ASSERT_EQ(frame.meta.size.height, height);
    for (std::uint64_t y = 0; y < height; ++y)
        for (std::uint64_t x = 0; x < width; ++x) EXPECT_EQ(pixel_at(frame, x, y), expected(x, y)) << x << "," << y;
}

TEST_F(PluginChain, EachElementWorksOnThePreviousResultAndSwitchedOffElementsKeepPlaceAndSettings) {
    FilterChain chain;
    ImplFilterService service{&chain};
    service.add_filter(element("Crop Filter 2", 2, 1, 5, 4));
    service.add_filter(element("Crop Filter", 1, 1, 3, 2));
    // The references point at the elements inside the chain, so switching `enabled` through them
    // acts on the next run without touching the chain.
    auto& shrink = static_cast<vosk::vid::TVideoFilter&>(*service.filters()[0]);
    auto& blank = static_cast<vosk::vid::TVideoFilter&>(*service.filters()[1]);
    // Maps a pixel of the shrunken frame to its source: (0, 0) shows (2, 1) and the last one, (4,
    // 3), shows (6, 4).
    const auto cropped = [](std::uint64_t x, std::uint64_t y) { return pattern_pixel(x + 2, y + 1); };
    // The blanking rectangle counts in the shrunken frame, which proves the order. Output (1, 1)
    // lies inside it and shows source (3, 2); output (4, 1) lies outside and is blank.
    const auto kept = [&](std::uint64_t x, std::uint64_t y) {
        return (x >= 1 && x < 4 && y >= 1 && y < 3) ? cropped(x, y) : Pixel{};
    };

    auto frame = pattern_frame(8, 6);
    vosk::apply_filter_chain(chain, &frame);
    expect_frame(frame, 5, 4, kept);

    blank.enabled = false;
    // A run changes size and pixels in place, so each run needs a new 8 × 6 frame.
    frame = pattern_frame(8, 6);
    vosk::apply_filter_chain(chain, &frame);
    expect_frame(frame, 5, 4, cropped);

    shrink.enabled = false;
    frame = pattern_frame(8, 6);
    const auto original = frame;
    vosk::apply_filter_chain(chain, &frame);
    EXPECT_EQ(frame.data, original.data);
    // With both elements off, even the shrinking must not happen: the width stays 8 rather than 5.
    EXPECT_EQ(frame.meta.size.width, 8u);

    shrink.enabled = true;
    blank.enabled = true;
    // The same object still stands in the same place, and the run below shows that its rectangle
    // survived being switched off.
    EXPECT_EQ(service.filters()[0], &shrink);
    frame = pattern_frame(8, 6);
    vosk::apply_filter_chain(chain, &frame);
    expect_frame(frame, 5, 4, kept);
}

}  // namespace
}  // namespace velmar::test
