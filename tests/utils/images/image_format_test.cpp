// The 25 constant formats, row steps, buffer sizes and the error texts.
#include "utils/images/image.hpp"
#include "utils/images/image_meta.hpp"
#include "utils/images/pixel_format.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace pixel = velmar::utils::pixel;
using velmar::utils::compute_row_steps;
using velmar::utils::Image;
using velmar::utils::ImageMetaData;
using velmar::utils::ImgSize;
using velmar::utils::RowSteps;
using pixel::Layout;
using pixel::PlaneLayout;

namespace {

// Runs `f` and returns the text of the std::invalid_argument it throws ("" when none).
template <class F>
std::string invalid_argument_text(F&& f) {
    // Catches std::invalid_argument and nothing else, so an exception of another type leaves the
    // helper and fails the calling test. Callers compare with "" to tell a refusal from a normal
    // return.
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}

// One expected record per format. The rows of the table are brace-initialised by position, so
// reordering, inserting or removing a field here means changing each row too.
struct Row {
    const char* name;
    pixel::Format format;
    Layout layout;
    // Compared with bytes_per_group, channels and pixels_per_group. A group can span several
    // pixels: YUV420P has 4 pixels in 6 bytes, four Y, one U and one V.
    std::uint32_t bytes, channels, pixels;
    bool is_float;
    std::vector<std::uint8_t> bits;
    bool planar;
    std::vector<PlaneLayout> planes;  // {wn, wd, hn, hd, align, channels}
    // One step per plane in plane order, for images 5 and 1920 pixels wide. The first entry is
    // also the expected row_step.
    std::vector<std::uint64_t> steps5, steps1920;
    std::uint64_t size5x5, size1920x1080;
};

// The four full-size planes differ in their last number alone, the channels stored side by side in
// the plane.
const PlaneLayout full1{1, 1, 1, 1, 8, 1};
const PlaneLayout full2{1, 1, 1, 1, 8, 2};
const PlaneLayout full3{1, 1, 1, 1, 8, 3};
const PlaneLayout full4{1, 1, 1, 1, 8, 4};
// The quarter plane halves width and height, while the next one halves the width and keeps each
// row.
const PlaneLayout q420{1, 2, 1, 2, 8, 1};
const PlaneLayout q422{1, 2, 1, 1, 8, 1};

// Expected values worked out by hand (not from the code under test).
const std::vector<Row>& table() {
    // Built on the first call and then shared. The row order has to follow pixel::all_formats,
    // because the two lists are compared index by index. In the RGBA8 row, 5 pixels × 4 bytes give
    // a step of 20, and 5 such rows give 100 bytes.
    static const std::vector<Row> rows = {
        {"RGBA8", pixel::RGBA8, Layout::RGBA, 4, 4, 1, false, {8, 8, 8, 8}, false, {full4}, {20}, {7680}, 100, 8'294'400},
        {"BGRA8", pixel::BGRA8, Layout::BGRA, 4, 4, 1, false, {8, 8, 8, 8}, false, {full4}, {20}, {7680}, 100, 8'294'400},
        {"RGBA16", pixel::RGBA16, Layout::RGBA, 8, 4, 1, false, {16, 16, 16, 16}, false, {full4}, {40}, {15360}, 200, 16'588'800},
        {"BGRA16", pixel::BGRA16, Layout::BGRA, 8, 4, 1, false, {16, 16, 16, 16}, false, {full4}, {40}, {15360}, 200, 16'588'800},
        {"RGBA32F", pixel::RGBA32F, Layout::RGBA, 16, 4, 1, true, {32, 32, 32, 32}, false, {full4}, {80}, {30720}, 400, 33'177'600},
        {"BGRA32F", pixel::BGRA32F, Layout::BGRA, 16, 4, 1, true, {32, 32, 32, 32}, false, {full4}, {80}, {30720}, 400, 33'177'600},
        {"R8", pixel::R8, Layout::R, 1, 1, 1, false, {8}, false, {full1}, {5}, {1920}, 25, 2'073'600},
        {"R16", pixel::R16, Layout::R, 2, 1, 1, false, {16}, false, {full1}, {10}, {3840}, 50, 4'147'200},
        {"R32F", pixel::R32F, Layout::R, 4, 1, 1, true, {32}, false, {full1}, {20}, {7680}, 100, 8'294'400},
        {"RG8", pixel::RG8, Layout::RG, 2, 2, 1, false, {8, 8}, false, {full2}, {10}, {3840}, 50, 4'147'200},
        {"RG16", pixel::RG16, Layout::RG, 4, 2, 1, false, {16, 16}, false, {full2}, {20}, {7680}, 100, 8'294'400},
        {"RG32F", pixel::RG32F, Layout::RG, 8, 2, 1, true, {32, 32}, false, {full2}, {40}, {15360}, 200, 16'588'800},
        {"RGB24", pixel::RGB24, Layout::RGB, 3, 3, 1, false, {8, 8, 8}, false, {full3}, {15}, {5760}, 75, 6'220'800},
        {"D8", pixel::D8, Layout::Depth, 1, 1, 1, false, {8}, false, {full1}, {5}, {1920}, 25, 2'073'600},
        {"D16", pixel::D16, Layout::Depth, 2, 1, 1, false, {16}, false, {full1}, {10}, {3840}, 50, 4'147'200},
        {"D32F", pixel::D32F, Layout::Depth, 4, 1, 1, true, {32}, false, {full1}, {20}, {7680}, 100, 8'294'400},
        {"D16S8", pixel::D16S8, Layout::DepthStencil, 3, 2, 1, false, {16, 8}, false, {full2}, {15}, {5760}, 75, 6'220'800},
        {"D24S8", pixel::D24S8, Layout::DepthStencil, 4, 2, 1, false, {24, 8}, false, {full2}, {20}, {7680}, 100, 8'294'400},
        {"D32FS8", pixel::D32FS8, Layout::DepthStencil, 8, 2, 1, true, {32, 8}, false, {full2}, {40}, {15360}, 200, 16'588'800},
        // 5 wide: luma 5 bytes; chroma 8 × 5 / 2 = 20 bits, rounded up to 24 bits = 3 bytes.
        // 4:2:0 at 5 × 5: 25 + 2 × (3 × 2 rows) = 37. At 1920 × 1080: 2,073,600 + 2 × 960 × 540.
        {"YUV420P", pixel::YUV420P, Layout::YUV, 6, 3, 4, false, {8, 8, 8}, true, {full1, q420, q420}, {5, 3, 3}, {1920, 960, 960}, 37, 3'110'400},
        {"YUV422P", pixel::YUV422P, Layout::YUV, 4, 3, 2, false, {8, 8, 8}, true, {full1, q422, q422}, {5, 3, 3}, {1920, 960, 960}, 55, 4'147'200},
        {"YUV444P", pixel::YUV444P, Layout::YUV, 3, 3, 1, false, {8, 8, 8}, true, {full1, full1, full1}, {5, 5, 5}, {1920, 1920, 1920}, 75, 6'220'800},
        // YUVA: plane 0 holds Y and A (16 bits per pixel).
        {"YUVA420P", pixel::YUVA420P, Layout::YUVA, 10, 4, 4, false, {8, 8, 8, 8}, true, {full2, q420, q420}, {10, 3, 3}, {3840, 960, 960}, 62, 5'184'000},
        {"YUVA422P", pixel::YUVA422P, Layout::YUVA, 6, 4, 2, false, {8, 8, 8, 8}, true, {full2, q422, q422}, {10, 3, 3}, {3840, 960, 960}, 80, 6'220'800},
        {"YUVA444P", pixel::YUVA444P, Layout::YUVA, 4, 4, 1, false, {8, 8, 8, 8}, true, {full2, full1, full1}, {10, 5, 5}, {3840, 1920, 1920}, 100, 8'294'400},
    };
    return rows;
}

// Goes through push_back so that the count inside RowSteps grows with the values. An empty vector
// gives an empty list, which compute_row_steps takes as a request to work the steps out.
RowSteps steps_of(const std::vector<std::uint64_t>& v) {
    RowSteps s;
    for (auto x : v) s.push_back(x);
    return s;
}

// Copies just the counted entries into a vector, which EXPECT_EQ can compare and print element by
// element.
std::vector<std::uint64_t> to_vec(const RowSteps& s) { return {s.begin(), s.end()}; }

}  // namespace

TEST(ImageFormat, RecordLayout) {
    // The planes start at byte 48 and take 24 bytes each, six 32-bit numbers. Five of them end at
    // 48 + 5 × 24 = 168, where the 8-byte count brings the record to 176.
    static_assert(sizeof(pixel::Format) == 176);
    static_assert(sizeof(ImageMetaData) == 248);
    // Copying a record as raw bytes, as done below, is defined only for trivially copyable types,
    // so a member with its own copy constructor would break it.
    static_assert(std::is_trivially_copyable_v<ImageMetaData>);
    static_assert(std::is_trivially_copyable_v<pixel::Format>);
    // The layout is stored as a number inside the record, so inserting an enumerator in the middle
    // would change the meaning of bytes already laid out this way.
    static_assert(static_cast<int>(Layout::BGRA) == 5 && static_cast<int>(Layout::DepthStencil) == 8);
    static_assert(static_cast<int>(Layout::YUVA) == 10);
    // Bytes as the sub-group stream reads them: layout kind at 0, bytes/group at 4, bit widths from 24 with
    // their count at 32, planar flag at 40, planes from 48 with their count at 168.
    unsigned char raw[sizeof(pixel::Format)];
    // The fields are then copied out of the byte array with memcpy, since reading them through a
    // cast pointer would break the alignment and aliasing rules.
    std::memcpy(raw, &pixel::D24S8, sizeof raw);
    std::int32_t layout = 0;
    std::uint64_t bit_count = 0, plane_count = 0;
    std::uint32_t plane0[6];
    std::memcpy(&layout, raw + 0, 4);
    std::memcpy(&bit_count, raw + 32, 8);
    std::memcpy(&plane_count, raw + 168, 8);
    std::memcpy(plane0, raw + 48, sizeof plane0);
    EXPECT_EQ(layout, 8);
    // The bit widths take one byte each, here 24 for depth followed by 8 for stencil.
    EXPECT_EQ(raw[24], 24);
    EXPECT_EQ(raw[25], 8);
    EXPECT_EQ(bit_count, 2u);
    EXPECT_EQ(raw[40], 0);
    EXPECT_EQ(plane_count, 1u);
    EXPECT_EQ(plane0[0], 1u);
    // Index 4 is the alignment in bits and index 5 the channel count, 2 because depth and stencil
    // share the single plane.
    EXPECT_EQ(plane0[4], 8u);
    EXPECT_EQ(plane0[5], 2u);
}

TEST(ImageFormat, AllConstantsMatchThePart) {
    // Both sizes are asserted rather than expected, because the loop below uses one index for the
    // two lists and would read past the shorter one if the test went on.
    ASSERT_EQ(table().size(), 25u);
    ASSERT_EQ(pixel::all_formats.size(), 25u);
    for (std::size_t i = 0; i < table().size(); ++i) {
        const Row& r = table()[i];
        SCOPED_TRACE(r.name);
        const pixel::Format& f = r.format;
        EXPECT_EQ(pixel::all_formats[i].name, r.name);
        EXPECT_TRUE(pixel::all_formats[i].format == f);
        EXPECT_EQ(pixel::format_name(f), r.name);
        EXPECT_EQ(f.layout, r.layout);
        EXPECT_EQ(f.bytes_per_group, r.bytes);
        EXPECT_EQ(f.channels, r.channels);
        EXPECT_EQ(f.pixels_per_group, r.pixels);
        EXPECT_EQ(f.is_float, r.is_float);
        EXPECT_EQ(std::vector<std::uint8_t>(f.bits.begin(), f.bits.end()), r.bits);
        EXPECT_EQ(f.planar, r.planar);
        // Stops this test on a mismatch, before the inner loop uses the expected plane count to
        // index the planes of the format.
        ASSERT_EQ(f.planes.size(), r.planes.size());
        std::uint64_t plane_channels = 0;
        for (std::size_t p = 0; p < r.planes.size(); ++p) {
            const PlaneLayout& a = f.planes[p];
            const PlaneLayout& b = r.planes[p];
            EXPECT_EQ(a.width_num, b.width_num);
            EXPECT_EQ(a.width_den, b.width_den);
            EXPECT_EQ(a.height_num, b.height_num);
            EXPECT_EQ(a.height_den, b.height_den);
            EXPECT_EQ(a.align_bits, 8u);
            EXPECT_EQ(a.channels, b.channels);
            plane_channels += a.channels;
        }
        // The channel count has to agree with two other sums: the number of bit widths and the
        // channels added up over the planes. For YUVA420P these are 4 widths and 2 + 1 + 1 = 4.
        EXPECT_EQ(f.channels, f.bits.size());
        EXPECT_EQ(f.channels, plane_channels);
        // Unused entries stay zero (the records are stored as bytes).
        for (std::size_t b = f.bits.size(); b < 8; ++b) EXPECT_EQ(f.bits.values[b], 0);
    }
}

TEST(ImageFormat, RowStepsAndBufferSizesOfEveryFormat) {
    for (const Row& r : table()) {
        SCOPED_TRACE(r.name);
        // The empty first argument asks for computed steps. A 5-pixel row of D16S8 is 5 × (16 + 8)
        // = 120 bits, so 15 bytes.
        EXPECT_EQ(to_vec(compute_row_steps({}, r.format, {5, 5})), r.steps5);
        EXPECT_EQ(to_vec(compute_row_steps({}, r.format, {1920, 1080})), r.steps1920);

        const ImageMetaData m5(ImgSize{5, 5}, r.format);
        EXPECT_EQ(to_vec(m5.steps), r.steps5);
        EXPECT_EQ(m5.row_step, r.steps5[0]);
        // The size is the sum of step × rows over the planes. For YUV422P at 5 × 5 that is 5 × 5 +
        // 2 × (3 × 5) = 55.
        EXPECT_EQ(m5.buffer_size(), r.size5x5);
        EXPECT_EQ(Image(ImgSize{5, 5}, r.format).data.size(), r.size5x5);

        // The large size is checked on metadata alone, so no pixel buffer of several megabytes is
        // allocated for each format.
        const ImageMetaData hd(ImgSize{1920, 1080}, r.format);
        EXPECT_EQ(hd.row_step, r.steps1920[0]);
        EXPECT_EQ(hd.buffer_size(), r.size1920x1080);

        // The computed steps are accepted when given back, and one byte less in any plane is not.
        EXPECT_EQ(to_vec(compute_row_steps(steps_of(r.steps1920), r.format, {1920, 1080})), r.steps1920);
        // Shortens one plane at a time and leaves the others valid, so a check that looked at the
        // first plane alone would fail here for the planar formats.
        for (std::size_t p = 0; p < r.steps1920.size(); ++p) {
            auto shorter = r.steps1920;
            --shorter[p];
            EXPECT_EQ(invalid_argument_text([&] { compute_row_steps(steps_of(shorter), r.format, {1920, 1080}); }),
                      "Image Width Greater than Row Step");
        }
        // One step too many, and (for planar formats) one too few.
        auto more = r.steps1920;
        more.push_back(r.steps1920[0]);
        // The longest list in the table has three steps, so the extra one makes four at most and
        // stays within this bound of five.
        if (more.size() <= 5) {
            EXPECT_EQ(invalid_argument_text([&] { ImageMetaData(ImgSize{1920, 1080}, r.format, steps_of(more)); }),
                      "Step Array and No of Planes Doesn't match");
        }
        // Single-plane formats are left out because removing their one step leaves an empty list,
        // which means "compute the steps" and not "wrong count".
        if (r.steps1920.size() > 1) {
            auto fewer = r.steps1920;
            fewer.pop_back();
            EXPECT_EQ(invalid_argument_text([&] { ImageMetaData(ImgSize{1920, 1080}, r.format, steps_of(fewer)); }),
                      "Step Array and No of Planes Doesn't match");
        }

        // Width 0: every step 0, empty buffer. Height 0: non-zero steps, empty buffer.
        const ImageMetaData w0(ImgSize{0, 7}, r.format);
        for (auto s : w0.steps) EXPECT_EQ(s, 0u);
        // Needed beside the loop above, which would also pass if there were no steps at all.
        EXPECT_EQ(w0.steps.size(), r.steps5.size());
        EXPECT_EQ(w0.buffer_size(), 0u);
        // The steps depend on the width alone, so they match those of the 5 × 5 image although no
        // row is stored.
        const ImageMetaData h0(ImgSize{5, 0}, r.format);
        EXPECT_EQ(to_vec(h0.steps), r.steps5);
        EXPECT_EQ(h0.buffer_size(), 0u);
        EXPECT_TRUE(Image(ImgSize{5, 0}, r.format).data.empty());
    }
}

TEST(ImageFormat, PartExamples) {
    // Steps 8, 2 and 2 with 4, 2 and 2 rows: 32 + 4 + 4 = 40 bytes.
    EXPECT_EQ(ImageMetaData(ImgSize{4, 4}, pixel::YUVA420P).buffer_size(), 40u);
    EXPECT_EQ(to_vec(ImageMetaData(ImgSize{4, 4}, pixel::YUVA420P).steps), (std::vector<std::uint64_t>{8, 2, 2}));
    EXPECT_EQ(ImageMetaData(ImgSize{5, 1}, pixel::RGB24).row_step, 15u);
    EXPECT_EQ(ImageMetaData(ImgSize{3, 1}, pixel::D16S8).row_step, 9u);
    const ImageMetaData yuv(ImgSize{5, 5}, pixel::YUV420P);
    EXPECT_EQ(yuv.rows(0), 5u);
    // Rows round down where row bytes round up: 5 / 2 gives 2 chroma rows, while the 20 bits of a
    // chroma row take 3 bytes.
    EXPECT_EQ(yuv.rows(1), 2u);
    EXPECT_EQ(yuv.rows(2), 2u);
}

TEST(ImageFormat, GivenStepsCheckedAndKept) {
    const ImgSize hd{1920, 1080};
    EXPECT_EQ(to_vec(ImageMetaData(hd, pixel::YUV420P, {1920, 960, 960}).steps),
              (std::vector<std::uint64_t>{1920, 960, 960}));
    // Steps above the minimum are kept as given instead of being cut back to 1920, 960 and 960.
    const ImageMetaData padded(hd, pixel::YUV420P, {2048, 1024, 1024});
    EXPECT_EQ(to_vec(padded.steps), (std::vector<std::uint64_t>{2048, 1024, 1024}));
    EXPECT_EQ(padded.row_step, 2048u);
    // The padding counts towards the size: 2,211,840 + 2 × 552,960 = 3,317,760 bytes, against
    // 3,110,400 without it.
    EXPECT_EQ(padded.buffer_size(), 2048u * 1080 + 2 * 1024u * 540);
    EXPECT_EQ(invalid_argument_text([&] { ImageMetaData(hd, pixel::YUV420P, {1920, 960}); }),
              "Step Array and No of Planes Doesn't match");
    EXPECT_EQ(invalid_argument_text([&] { ImageMetaData(hd, pixel::YUV420P, {1920, 959, 960}); }),
              "Image Width Greater than Row Step");
    // The least step is 1920 × 4 = 7680, so this is one byte short and the next check sits exactly
    // on the limit.
    EXPECT_EQ(invalid_argument_text([&] { ImageMetaData(hd, pixel::RGBA8, {7679}); }),
              "Image Width Greater than Row Step");
    EXPECT_EQ(ImageMetaData(hd, pixel::RGBA8, {7680}).row_step, 7680u);
    EXPECT_EQ(ImageMetaData(hd, pixel::RGBA8, {8192}).row_step, 8192u);
    EXPECT_EQ(Image(hd, pixel::RGBA8).data.size(), 8'294'400u);
}

TEST(ImageFormat, Equality) {
    EXPECT_FALSE(pixel::D24S8 == pixel::D16S8);
    // These two agree in sizes, bit widths and planes and differ in the layout alone, so equality
    // has to look at the layout.
    EXPECT_FALSE(pixel::RGBA8 == pixel::BGRA8);
    EXPECT_TRUE(pixel::RGBA8 != pixel::BGRA8);
    // The constants are pairwise distinct, and a copy of each compares equal to it.
    for (std::size_t i = 0; i < pixel::all_formats.size(); ++i) {
        const pixel::Format copy = pixel::all_formats[i].format;
        EXPECT_TRUE(copy == pixel::all_formats[i].format);
        // Visits each pair in both orders, so a comparison that is not symmetric shows up as well.
        for (std::size_t j = 0; j < pixel::all_formats.size(); ++j) {
            if (i != j) {
                EXPECT_FALSE(pixel::all_formats[i].format == pixel::all_formats[j].format)
                    << pixel::all_formats[i].name << " vs " << pixel::all_formats[j].name;
            }
        }
    }
    // Plane channel counts take no part; the bit widths do.
    pixel::Format f = pixel::YUV420P;
    f.planes[1].channels = 7;
    EXPECT_TRUE(f == pixel::YUV420P);
    f = pixel::YUV420P;
    f.planes[1].align_bits = 16;
    EXPECT_FALSE(f == pixel::YUV420P);
    f = pixel::RGBA8;
    f.bits[3] = 7;
    EXPECT_FALSE(f == pixel::RGBA8);
    // One changed bit width is enough for the record to match none of the named constants.
    EXPECT_EQ(pixel::format_name(f), "unknown");
    // Entries past the count are ignored.
    f = pixel::R8;
    // R8 counts a single width, so entry 5 is outside it. Comparing the records byte by byte would
    // call them different here.
    f.bits.values[5] = 9;
    EXPECT_TRUE(f == pixel::R8);
}

TEST(ImageFormat, PlaneLayoutOrder) {
    // The order skips the channel count, as equality of formats does, so two planes that differ
    // there alone are equivalent: neither is less than the other.
    const PlaneLayout a{1, 2, 1, 2, 8, 1};
    PlaneLayout b = a;
    b.channels = 3;
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    b.height_den = 3;
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    // Read as a signed number this width_num would be -1 and sort before the 1 in the other plane.
    const PlaneLayout big{0xFFFFFFFFu, 1, 1, 1, 8, 1};
    EXPECT_TRUE(a < big);  // unsigned comparison
}

TEST(ImageFormat, UnusableRecordsRejected) {
    // rfind with position 0 matches at the start of the text alone, which makes this a prefix test
    // that leaves the rest of the message open.
    EXPECT_EQ(invalid_argument_text([] { ImageMetaData(ImgSize{4, 4}, pixel::Format{}); }).rfind("Invalid Pixel Format", 0), 0u);
    pixel::Format f = pixel::YUV420P;
    // An integer division by zero is undefined in C++, so a zero in the record has to surface as
    // an exception. This case and the two after it accept any non-empty message.
    f.planes[2].height_den = 0;
    EXPECT_NE(invalid_argument_text([&] { Image(ImgSize{4, 4}, f); }), "");
    f = pixel::RGBA8;
    f.planes[0].align_bits = 0;
    EXPECT_NE(invalid_argument_text([&] { Image(ImgSize{4, 4}, f); }), "");
    f = pixel::RGBA8;
    f.pixels_per_group = 0;
    EXPECT_NE(invalid_argument_text([&] { Image(ImgSize{4, 4}, f); }), "");
}

TEST(ImageFormat, HugeSizesDoNotWrap) {
    const std::uint64_t huge = std::uint64_t{1} << 62;
    // 2^62 pixels × 16 bytes is 2^66, which wraps to 0 in 64 bits and would pass for an empty row.
    // The steps are computed during construction, so the throw comes from there.
    EXPECT_THROW(ImageMetaData(ImgSize{huge, 1}, pixel::RGBA32F), std::overflow_error);
    // The step of 2^20 × 4 = 2^22 bytes fits, so construction succeeds. The overflow appears when
    // the step is multiplied by 2^62 rows.
    const ImageMetaData tall(ImgSize{1 << 20, huge}, pixel::RGBA8);
    EXPECT_THROW((void)tall.buffer_size(), std::overflow_error);
    // The size has to be checked before the allocation: 2^84 would wrap to 0 and leave a huge
    // image with an empty buffer.
    EXPECT_THROW(Image(ImgSize{1 << 20, huge}, pixel::RGBA8), std::overflow_error);
}
