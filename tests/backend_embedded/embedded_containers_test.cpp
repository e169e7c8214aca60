/*
 * Checks the shader containers compiled into the program as byte strings: their header, checksum,
 * chunk order and packing, their equality with the files under the build folder, and what related
 * programs share. Most tests walk one table of accessors, fetch the bytes and parse them with
 * dxbc::read_container. Chunks are addressed by position, so the order pinned by the first test
 * gives meaning to the indexes used in the later ones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backend/embedded/embedded_shaders.hpp"
#include "dxbc_asm/container.hpp"
#include "dxbc_asm/program_tokens.hpp"
#include "support/temp_dir.hpp"

namespace velmar::backend {
namespace {

using dxbc::ContainerView;

// The span refers to the string's own storage, so the string has to stay alive and unchanged while
// the span is in use.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The name is more than a label: it is also the stem of the container file in the build folder.
// sm5 selects the expected code of the program chunk.
struct Accessor {
    const char* name;
    std::string (*get)();
    bool sm5;
};

const Accessor kAccessors[] = {
    {"pick_vs4", embedded_pick_vs4, false},   {"pick_vs5", embedded_pick_vs5, true},
    {"pick_ps4", embedded_pick_ps4, false},   {"pick_ps5", embedded_pick_ps5, true},
    {"draw_vs5", embedded_draw_vs5, true},    {"draw_ps5", embedded_draw_ps5, true},
    {"quad_vs4", embedded_quad_vs4, false},   {"quad_ps4", embedded_quad_ps4, false},
    {"depth_copy_ps4", embedded_depth_copy_ps4, false},
};

TEST(EmbeddedContainers, EveryAccessorReturnsAWholeSealedContainer) {
    for (const auto& a : kAccessors) {
        SCOPED_TRACE(a.name);
        const std::string bytes = a.get();
        // The header takes 32 bytes, so a longer string is needed before byte 21 may be read. That
        // byte lies in the version field at bytes 20 to 23, where version 1 is stored as 01 00 00
        // 00.
        ASSERT_GT(bytes.size(), 32u);
        EXPECT_EQ(bytes.compare(0, 4, "DXBC"), 0);
        // The header's zero bytes are inside the string: it was not cut at the first zero.
        EXPECT_EQ(bytes[21], '\0');
        const ContainerView view = dxbc::read_container(bytes_of(bytes));
        EXPECT_EQ(view.version, 1u);
        EXPECT_EQ(view.total_size, bytes.size());
        EXPECT_EQ(view.stored_checksum, dxbc::container_checksum(bytes_of(bytes)));
        ASSERT_EQ(view.chunks.size(), 6u);
        // Shader model 5 programs are stored under SHEX, model 4 programs under SHDR. The other
        // five codes are the same for both.
        const char* order[] = {"RDEF", "ISGN", "OSGN", a.sm5 ? "SHEX" : "SHDR", "STAT", "SPDB"};
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(view.chunks[i].code, order[i]);
        // Chunks follow one another with nothing between them and nothing after the last.
        for (std::size_t i = 0; i + 1 < 6; ++i)
            EXPECT_EQ(view.chunks[i].offset + 8 + view.chunks[i].data.size(), view.chunks[i + 1].offset);
        // A chunk's data follows an 8-byte header made of its code and its size, hence the 8 in
        // both checks.
        EXPECT_EQ(view.chunks[5].offset + 8 + view.chunks[5].data.size(), bytes.size());
    }
}

// Both strings are alive when their addresses are compared, so equal addresses would mean shared
// storage.
TEST(EmbeddedContainers, EachCallReturnsAnEqualIndependentCopy) {
    for (const auto& a : kAccessors) {
        SCOPED_TRACE(a.name);
        std::string first = a.get();
        const std::string second = a.get();
        EXPECT_EQ(first, second);
        EXPECT_NE(static_cast<const void*>(first.data()), static_cast<const void*>(second.data()));
        first[0] = 'X';
        first.clear();
        EXPECT_EQ(second.compare(0, 4, "DXBC"), 0);
        // The third fetch, made after the first copy was overwritten and cleared, shows that the
        // change did not reach the bytes behind the accessor.
        EXPECT_EQ(second, a.get());
    }
}

TEST(EmbeddedContainers, AccessorsHoldTheContainersTheBuildWrote) {
    const char* binary_dir = std::getenv("VELMAR_BINARY_DIR");
    // Fatal, because building a path from a null pointer is undefined.
    ASSERT_NE(binary_dir, nullptr);
    for (const auto& a : kAccessors) {
        const auto file = std::filesystem::path(binary_dir) / "shaders" / (std::string(a.name) + ".dxbc");
        EXPECT_EQ(test::slurp(file), a.get()) << file;
    }
}

std::vector<std::size_t> chunk_sizes(const std::string& bytes) {
    std::vector<std::size_t> sizes;
    // Binding the loop to a member of the temporary view keeps the whole view alive until the loop
    // ends.
    for (const auto& c : dxbc::read_container(bytes_of(bytes)).chunks) sizes.push_back(c.data.size());
    sizes.pop_back();  // the debug chunk is ours, its size our own
    return sizes;
}

std::vector<std::size_t> chunk_offsets(const std::string& bytes) {
    std::vector<std::size_t> offsets;
    for (const auto& c : dxbc::read_container(bytes_of(bytes)).chunks) offsets.push_back(c.offset);
    return offsets;
}

// The offsets follow from the sizes. Header and six offset entries take 32 + 6 * 4 = 56 bytes, and
// each chunk adds 8 to its data size: 56 + 272 + 52 + 52 + 76 + 156 = 664 for the draw program.
// For the depth copy the second chunk starts at 56 + 152 + 8 = 216.
TEST(EmbeddedContainers, ChunkSizesOfTheDrawAndDepthCopyPixelProgramsAreExact) {
    const std::vector<std::size_t> draw = {264, 44, 44, 68, 148};
    EXPECT_EQ(chunk_sizes(embedded_draw_ps5()), draw);
    EXPECT_EQ(chunk_sizes(embedded_pick_ps5()), draw);
    EXPECT_EQ(chunk_offsets(embedded_draw_ps5()).back(), 664u);  // header and the five chunks before it

    const std::vector<std::size_t> depth = {152, 80, 76, 164, 116};
    EXPECT_EQ(chunk_sizes(embedded_depth_copy_ps4()), depth);
    EXPECT_EQ(chunk_offsets(embedded_depth_copy_ps4()), (std::vector<std::size_t>{56, 216, 304, 388, 560, 684}));
}

// Passing both ends of both ranges makes std::equal return false for different lengths instead of
// reading past the shorter one. The index must be below the chunk count of both views.
bool same_chunk(const ContainerView& a, const ContainerView& b, std::size_t i) {
    return a.chunks[i].code == b.chunks[i].code &&
           std::equal(a.chunks[i].data.begin(), a.chunks[i].data.end(), b.chunks[i].data.begin(),
                      b.chunks[i].data.end());
}

TEST(EmbeddedContainers, OneProgramUnderTwoAccessorsSharesChunksOneToFive) {
    const std::pair<std::string (*)(), std::string (*)()> pairs[] = {
        {embedded_draw_vs5, embedded_pick_vs5}, {embedded_draw_ps5, embedded_pick_ps5}};
    for (const auto& [first, second] : pairs) {
        // The strings are kept in named variables because the views are read on the lines that
        // follow.
        const auto a = first(), b = second();
        const auto va = dxbc::read_container(bytes_of(a)), vb = dxbc::read_container(bytes_of(b));
        for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(same_chunk(va, vb, i)) << va.chunks[i].code;
        EXPECT_FALSE(same_chunk(va, vb, 5)) << "debug records carry their own identity";
        EXPECT_NE(va.stored_checksum, vb.stored_checksum);
    }
}

// Only the shared parts are compared. The copy programs differ in their outputs, as one also
// writes depth, and the 4.0 and 5.0 vertex programs differ in their resource definitions.
TEST(EmbeddedContainers, ProgramsBuiltFromOneSourceSetShareTheirInterface) {
    // The two copy pixel programs: same resource definitions and input signature.
    const auto quad = embedded_quad_ps4(), depth = embedded_depth_copy_ps4();
    const auto vq = dxbc::read_container(bytes_of(quad)), vd = dxbc::read_container(bytes_of(depth));
    EXPECT_TRUE(same_chunk(vq, vd, 0));
    EXPECT_TRUE(same_chunk(vq, vd, 1));
    // The pick vertex programs for 4.0 and 5.0: same signatures; debug records carry one source text.
    const auto v4 = embedded_pick_vs4(), v5 = embedded_pick_vs5();
    const auto w4 = dxbc::read_container(bytes_of(v4)), w5 = dxbc::read_container(bytes_of(v5));
    EXPECT_TRUE(same_chunk(w4, w5, 1));
    EXPECT_TRUE(same_chunk(w4, w5, 2));
    const std::string d4(w4.chunks[5].data.begin(), w4.chunks[5].data.end());
    const std::string d5(w5.chunks[5].data.begin(), w5.chunks[5].data.end());
    // Drops whatever stands before the first line of shader source. If that line is absent, find
    // returns npos and substr throws, which fails the test.
    const auto source_of = [](const std::string& d) { return d.substr(d.find("row_major float4x4 _19_mvp")); };
    EXPECT_EQ(source_of(d4), source_of(d5));
}

}  // namespace
}  // namespace velmar::backend
