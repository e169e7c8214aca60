#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dxbc_asm/assembler.hpp"
#include "dxbc_asm/container.hpp"
#include "dxbc_asm/vkd3d_check.hpp"
#include "support/temp_dir.hpp"

namespace velmar::dxbc {
namespace {

std::string hex(const std::array<std::uint8_t, 16>& d) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (auto b : d) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The compression function under the container checksum, checked through plain MD5.
TEST(Md5, MatchesPublishedVectorsAcrossPaddingBoundaries) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    };
    for (const auto& [message, digest] : cases) EXPECT_EQ(hex(md5(bytes_of(message))), digest) << message;
}

constexpr const char* kSmallProgram = R"(ps_4_0
.output SV_Target 0 xyzw 0 TARGET float
dcl_output o0.xyzw
mov o0.xyzw, l(0.250000, 0.500000, 0.750000, 1.000000)
ret
)";

// vkd3d verifies the checksum with its own implementation: every container whose hashed tail
// leaves 0..60 bytes after the last full block (both padding branches) must pass, and the same
// container with one flipped byte must be refused.
TEST(ContainerChecksum, AcceptedByVkd3dForEveryTailLengthAndFlippedByteRefused) {
    ASSERT_TRUE(test::vkd3d_compiler_available()) << "vkd3d-compiler missing: run scripts/install-deps";
    test::TempDir dir;
    bool saw_long_tail = false, saw_short_tail = false;
    for (std::size_t extra = 0; extra < 16; ++extra) {
        AssembleOptions options;
        options.source_text = std::string(4 * extra + 4, 's');
        const auto bytes = assemble(kSmallProgram, options);
        const std::size_t tail = (bytes.size() - 20) % 64;
        (tail >= 56 ? saw_long_tail : saw_short_tail) = true;

        const auto view = read_container(bytes);
        EXPECT_EQ(view.stored_checksum, container_checksum(bytes));

        const auto good = dir / ("good" + std::to_string(extra) + ".dxbc");
        test::write_bytes(good, bytes.data(), bytes.size());
        const auto ok = test::run_vkd3d_compiler(good);
        EXPECT_EQ(ok.exit_code, 0) << "tail " << tail << ": " << ok.messages;

        auto flipped = bytes;
        flipped[bytes.size() - 1 - extra] ^= 0x01;
        const auto bad = dir / ("bad" + std::to_string(extra) + ".dxbc");
        test::write_bytes(bad, flipped.data(), flipped.size());
        const auto refused = test::run_vkd3d_compiler(bad);
        EXPECT_EQ(refused.exit_code, 1) << "tail " << tail;
        EXPECT_NE(refused.messages.find("Invalid DXBC checksum"), std::string::npos) << refused.messages;
    }
    EXPECT_TRUE(saw_long_tail);
    EXPECT_TRUE(saw_short_tail);
}

// A geometry pass-through: per-vertex inputs, emit and cut go through the translator too.
TEST(ContainerChecksum, GeometryPassThroughIsAccepted) {
    ASSERT_TRUE(test::vkd3d_compiler_available());
    const auto bytes = assemble(R"(gs_4_0
.input SV_POSITION 0 xyzw 0 POS float
.input TEXCOORD 0 xy 1 NONE float
.output SV_POSITION 0 xyzw 0 POS float
.output TEXCOORD 0 xy 1 NONE float
dcl_input_siv v[3][0].xyzw, position
dcl_input v[3][1].xy
dcl_inputprimitive triangle
dcl_outputtopology trianglestrip
dcl_output_siv o0.xyzw, position
dcl_output o1.xy
dcl_maxout 3
mov o0.xyzw, v[0][0].xyzw
mov o1.xy, v[0][1].xyxx
emit
mov o0.xyzw, v[1][0].xyzw
mov o1.xy, v[1][1].xyxx
emit
mov o0.xyzw, v[2][0].xyzw
mov o1.xy, v[2][1].xyxx
emit
cut
ret
)");
    test::TempDir dir;
    test::write_bytes(dir / "gs.dxbc", bytes.data(), bytes.size());
    const auto r = test::run_vkd3d_compiler(dir / "gs.dxbc");
    EXPECT_EQ(r.exit_code, 0) << r.messages;
}

TEST(ContainerLayout, ChunksArePaddedAndAddressedFromTheHeader) {
    const std::vector<Chunk> chunks = {{"AAAA", {1, 2, 3}}, {"BBBB", {}}, {"CCCC", {9, 9, 9, 9, 9}}};
    const auto bytes = write_container(chunks);
    ASSERT_EQ(bytes.size(), 32u + 12u + (8 + 4) + 8 + (8 + 8));
    EXPECT_EQ(std::memcmp(bytes.data(), "DXBC", 4), 0);
    const auto view = read_container(bytes);
    EXPECT_EQ(view.version, 1u);
    EXPECT_EQ(view.total_size, bytes.size());
    ASSERT_EQ(view.chunks.size(), 3u);
    EXPECT_EQ(view.chunks[0].code, "AAAA");
    EXPECT_EQ(view.chunks[0].offset, 44u);
    EXPECT_EQ(view.chunks[0].data.size(), 4u);  // padded with one zero
    EXPECT_EQ(view.chunks[0].data[3], 0);
    EXPECT_EQ(view.chunks[1].offset, 56u);
    EXPECT_EQ(view.chunks[1].data.size(), 0u);
    EXPECT_EQ(view.chunks[2].offset, 64u);
    EXPECT_EQ(view.chunks[2].data.size(), 8u);
    EXPECT_EQ(view.stored_checksum, container_checksum(bytes));
}

TEST(ContainerLayout, BrokenContainersAreRejectedByTheReader) {
    auto bytes = write_container({{"AAAA", {1, 2, 3, 4}}});
    auto truncated = bytes;
    truncated.pop_back();
    EXPECT_THROW(read_container(truncated), std::runtime_error);  // size field no longer matches

    auto bad_magic = bytes;
    bad_magic[0] = 'X';
    EXPECT_THROW(read_container(bad_magic), std::runtime_error);

    auto bad_offset = bytes;
    bad_offset[32] = 0xF0;  // first chunk offset beyond the end
    EXPECT_THROW(read_container(bad_offset), std::runtime_error);
}

}  // namespace
}  // namespace velmar::dxbc
