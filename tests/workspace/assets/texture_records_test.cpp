/*
 * Checks the binary texture record and the image description inside it. Textures are built in
 * memory from byte patterns, turned into a record by written(), and read again by read_back(),
 * which consumes the Begin_Texture line before it calls the record reader. The damaged records are
 * mostly made by patching bytes of a good one, so the offsets used here depend on the record
 * layout. A separate test reads several records in a row as a table.
 */
#include "workspace/assets/texture_records.hpp"

#include "workspace/fake_texture.hpp"
#include "workspace/assets/dev_obj_stores.hpp"
#include "workspace/json/image_meta_record.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace velmar::workspace {
namespace {

namespace px = utils::pixel;

// Ids count up from 1 for the life of one factory; the target alone decides which kind of handle
// is made.
TextureFactory numbered_texture_factory() {
    return [next = std::uint32_t{1}](const std::string& name, const backend::TextureCreateDesc& desc) mutable
           -> TextureHandle {
        if (desc.target == backend::texture::target_type::cube_map)
            return std::make_shared<test::FakeTextureCube>(name, desc, next++);
        return std::make_shared<test::FakeTexture2D>(name, desc, next++);
    };
}

utils::Image pattern(std::uint64_t w, std::uint64_t h, std::uint8_t seed) {
    utils::Image image({w, h}, px::RGBA8);
    // Bytes count up from the seed and wrap at 256, so a shifted or swapped pixel shows up in a
    // comparison.
    for (std::size_t i = 0; i < image.data.size(); ++i) image.data[i] = static_cast<std::uint8_t>(seed + i);
    return image;
}

std::shared_ptr<test::FakeTextureBase<backend::ITexture2DWrap>> texture_2d(const std::string& name) {
    backend::TextureCreateDesc desc;
    // Mip maps are switched on so that the round trip can show them being dropped.
    desc.mip_maps = true;
    desc.meta = pattern(3, 2, 0).meta;
    auto texture = std::make_shared<test::FakeTexture2D>(name, desc, 11);
    texture->images = {pattern(3, 2, 7)};
    return texture;
}

std::string written(const TextureHandle& texture) {
    std::ostringstream text;
    auto out = utils::writer::make_output_stream(text);
    // The index is 0 for every texture, which is the number read_back() expects in the first line.
    write_texture_record(texture, 0, *out);
    return text.str();
}

TextureHandle read_back(const std::string& text) {
    std::istringstream stream(text);
    auto in = utils::reader::make_input_stream(stream);
    EXPECT_EQ(in->read_line(), "Begin_Texture 0");
    return read_texture_record(*in, numbered_texture_factory());
}

TEST(ImageMetaRecord, RoundTripsEveryFormatWithZeroPadding) {
    for (const auto& format : {px::RGBA8, px::R16, px::YUV420P, px::D24S8}) {
        // Even sides suit YUV420P, whose chroma planes have half the width and height.
        const utils::ImageMetaData meta({6, 4}, format);
        const auto record = encode_image_meta(meta);
        // Bytes 33 to 39 must be zero and not leftover memory, or equal descriptions could give
        // different records.
        for (std::size_t pad = 33; pad < 40; ++pad) EXPECT_EQ(record[pad], 0U);
        const auto back = decode_image_meta(record.data());
        EXPECT_EQ(back.size, meta.size);
        EXPECT_TRUE(back.format == meta.format);
        EXPECT_EQ(back.steps, meta.steps);
        EXPECT_EQ(back.row_step, meta.row_step);
        EXPECT_EQ(encode_image_meta(back), record);
    }
}

TEST(ImageMetaRecord, RejectsDescriptionsOfNoImage) {
    const auto good = encode_image_meta(utils::ImageMetaData({6, 4}, px::RGBA8));
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint64_t value;
        std::size_t size;
    };
    // Each case overwrites one field of a good record, given as offset, value and field size. The
    // short step of 4 is less than the 6 * 4 = 24 bytes that a row of RGBA8 pixels takes. The huge
    // width would overflow 64 bits once multiplied by 4 bytes per pixel.
    const std::vector<Case> cases{
        {"unknown kind", 16, 4, 4},        {"six planes", 184, 6, 8},     {"nine bit entries", 48, 9, 8},
        {"huge step count", 232, 1U << 31, 8}, {"short step", 192, 4, 8},  {"wrong row step", 240, 99, 8},
        {"zero alignment", 64 + 16, 0, 4}, {"huge width", 0, UINT64_MAX / 2, 8},
    };
    for (const auto& c : cases) {
        auto record = good;
        // The value is held in 64 bits; copying only its first 4 bytes for the smaller fields
        // gives the right number on a little-endian machine.
        std::memcpy(record.data() + c.offset, &c.value, c.size);
        EXPECT_ANY_THROW(decode_image_meta(record.data())) << c.what;
    }
}

TEST(TextureRecords, TwoDimensionalRoundTripKeepsPixelsAndDropsMips) {
    const auto original = texture_2d("brick");
    const auto text = written(original);
    // Begin_Texture 0 with its newline takes 16 bytes and Name=brick with its newline 11, so the
    // header starts at byte 27.
    ASSERT_EQ(text.substr(0, 27), "Begin_Texture 0\nName=brick\n");
    // Header: 1, 2D, reserved zeros, then the view size at 264.
    const auto* header = reinterpret_cast<const std::uint8_t*>(text.data() + 27);
    EXPECT_EQ(header[0], 1U);
    EXPECT_EQ(header[4], 0U);
    std::uint64_t view_size = 0;
    // Copying avoids reading a 64-bit number through a pointer that may not be aligned for it.
    std::memcpy(&view_size, header + 264, 8);
    EXPECT_EQ(view_size, 24U);
    // The parts are the two text lines, the 272-byte header, a 4-byte view count, 3 * 2 * 4 = 24
    // pixel bytes, a newline, and the 12 bytes of the end line.
    EXPECT_EQ(text.size(), 27U + 272 + 4 + 24 + 1 + 12);
    EXPECT_EQ(text.substr(text.size() - 13), "\nEnd_Texture\n");

    const auto back = std::dynamic_pointer_cast<test::FakeTexture2D>(read_back(text));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), "brick");
    EXPECT_FALSE(back->desc().mip_maps);
    ASSERT_EQ(back->images.size(), 1U);
    EXPECT_EQ(back->images[0].data, original->images[0].data);
}

TEST(TextureRecords, CubeMapKeepsFacesInOrder) {
    backend::TextureCreateDesc desc;
    desc.meta = pattern(2, 2, 0).meta;
    desc.target = backend::texture::target_type::cube_map;
    auto cube = std::make_shared<test::FakeTextureCube>("sky", desc, 3);
    // Seeds 0, 40, 80 up to 200 give each 16-byte face its own range of values without wrapping,
    // so faces in the wrong order can't compare equal.
    for (std::uint8_t face = 0; face < 6; ++face) cube->images.push_back(pattern(2, 2, face * 40));

    const auto back = std::dynamic_pointer_cast<test::FakeTextureCube>(read_back(written(cube)));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->is_cube_map());
    ASSERT_EQ(back->images.size(), 6U);
    for (std::size_t face = 0; face < 6; ++face) EXPECT_EQ(back->images[face].data, cube->images[face].data);
}

TEST(TextureRecords, TableReadsRecordsUntilOtherLine) {
    vosk::TextureStore store(nullptr);
    const auto a = written(texture_2d("a"));
    const auto b = written(texture_2d("b"));
    // Both records say Begin_Texture 0, so the table reader must accept repeated indices and keep
    // the order of the stream.
    std::istringstream stream(a + b + "Texture_Table_End\nNext\n");
    auto in = utils::reader::make_input_stream(stream);
    read_texture_records(store, *in, numbered_texture_factory());
    ASSERT_EQ(store.size(), 2U);
    EXPECT_EQ(store.get(1)->name(), "b");
    // The line that ends the table is consumed by the table reader, and the caller goes on with
    // the one after it.
    EXPECT_EQ(in->read_line(), "Next");

    std::istringstream empty("Texture_Table_End\n");
    auto none = utils::reader::make_input_stream(empty);
    read_texture_records(store, *none, numbered_texture_factory());
    EXPECT_EQ(store.size(), 2U);
}

TEST(TextureRecords, WriterNeedsAView) {
    auto texture = texture_2d("none");
    // Without images, read() returns an empty list, so the writer has no view to store.
    texture->images.clear();
    EXPECT_THROW(written(texture), std::out_of_range);
}

TEST(TextureRecords, CorruptRecordsFail) {
    const auto good = written(texture_2d("t"));
    const std::size_t header_at = 23;  // after "Begin_Texture 0\nName=t\n"
    // Works on a copy, so each case has one change only. The type of the value sets how many bytes
    // are replaced, which is why the callers spell out the width.
    auto patched = [&](std::size_t offset, auto value) {
        auto text = good;
        std::memcpy(text.data() + offset, &value, sizeof(value));
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // A view size of 2^62 must end as missing data, not as a failed attempt to allocate that much.
    // A size of 8 is below the 24 bytes that the 3 by 2 image needs. The view count sits at header
    // offset 272 and must fit the target: one view for 2D, more than one for a cube map.
    const std::vector<Case> cases{
        {"no name", "Begin_Texture 0\nname=t\n" + good.substr(header_at), "Key Value Not Found Name"},
        {"truncated header", good.substr(0, header_at + 100), "Unexpected End of Data"},
        {"truncated view", good.substr(0, header_at + 272 + 4 + 10), "Unexpected End of Data"},
        {"huge view size", patched(header_at + 264, std::uint64_t{1} << 62), "Unexpected End of Data"},
        {"short view size", patched(header_at + 264, std::uint64_t{8}), "Texture View Too Small"},
        {"no views", patched(header_at + 272, std::uint32_t{0}), "Texture View Count 0"},
        {"six views for 2D", patched(header_at + 272, std::uint32_t{6}), "Texture View Count 6"},
        {"cube with one view", patched(header_at + 4, std::uint32_t{1}), "Texture View Count 1"},
        {"bad target", patched(header_at + 4, std::uint32_t{7}), "Texture Target 7"},
        {"bad kind", patched(header_at + 16 + 16, std::int32_t{42}), "Invalid Image Metadata: kind 42"},
    };
    for (const auto& c : cases) {
        try {
            read_back(c.text);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
}

}  // namespace
}  // namespace velmar::workspace
