#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dxbc_asm/vkd3d_check.hpp"
#include "support/temp_dir.hpp"

namespace velmar::test {
namespace {

// Every container the build writes goes through the same translator that creates shaders at run time.
TEST(Vkd3dAcceptance, TranslatorAcceptsEveryBuiltContainerAndRefusesAFlippedByte) {
    ASSERT_TRUE(vkd3d_compiler_available()) << "vkd3d-compiler missing: run scripts/install-deps";
    const char* binary_dir = std::getenv("VELMAR_BINARY_DIR");
    ASSERT_NE(binary_dir, nullptr);
    const auto shaders = std::filesystem::path(binary_dir) / "shaders";
    TempDir dir;
    std::size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shaders)) {
        if (entry.path().extension() != ".dxbc") continue;
        ++seen;
        const auto name = entry.path().filename().string();
        const auto copy = dir / name;
        std::filesystem::copy_file(entry.path(), copy);
        const auto ok = run_vkd3d_compiler(copy);
        EXPECT_EQ(ok.exit_code, 0) << name << ": " << ok.messages;

        std::string bytes = slurp(entry.path());
        bytes[bytes.size() / 2] ^= 0x20;
        const auto bad = dir / ("flipped_" + name);
        write_bytes(bad, bytes.data(), bytes.size());
        const auto refused = run_vkd3d_compiler(bad);
        EXPECT_EQ(refused.exit_code, 1) << name;
        EXPECT_NE(refused.messages.find("Invalid DXBC checksum"), std::string::npos) << refused.messages;
    }
    EXPECT_GE(seen, 9u);
    for (const char* name : {"pick_vs4", "pick_vs5", "pick_ps4", "pick_ps5", "draw_vs5", "draw_ps5", "quad_vs4",
                             "quad_ps4", "depth_copy_ps4"})
        EXPECT_TRUE(std::filesystem::exists(shaders / (std::string(name) + ".dxbc"))) << name;
}

}  // namespace
}  // namespace velmar::test
