// The bounds on what one model may make: a model over one of them is refused with the count that
// broke it, and a file that would have the library ask for more memory than the machine has is
// refused at once instead of read for good.
#include "model_io/import/model_read.hpp"
#include "utils/process/resident_memory.hpp"
#include "utils/process/heap_settings.hpp"

#include <assimp/scene.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace velmar::modelIO::test {
namespace {

const std::string two_triangles = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 2 4 3\n";

std::unique_ptr<ModelRead> read(const ModelBounds& bounds) {
    return ModelRead::from_memory(
        gsl::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(two_triangles.data()), two_triangles.size()),
        "obj", bounds);
}

TEST(ModelRead, AModelOverABoundIsRefusedWithItsCount) {
    const auto within = read({});
    ASSERT_TRUE(within->model()) << within->refusal();
    EXPECT_EQ(within->refusal(), "");

    struct Case {
        ModelBounds bounds;
        const char* refusal;
    };
    const Case cases[] = {
        // Triangulated without shared corners: three vertices a face.
        {{5, 100, 1u << 30}, "Model Too Large: 6 Vertices, Over The Bound Of 5"},
        {{100, 1, 1u << 30}, "Model Too Large: 2 Faces, Over The Bound Of 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        const auto refused = read(c.bounds);
        EXPECT_FALSE(refused->model());
        EXPECT_THAT(refused->refusal(), testing::StartsWith(c.refusal));
    }
}

TEST(ModelRead, AHeaderAskingForBillionsOfVerticesIsRefusedAtOnce) {
    // assimp-testmodels: an OFF header of 353535235358 vertices, which the library takes modulo
    // 2^32 and then loops over, one line at a time.
    const std::string file = "/usr/share/assimp/models/invalid/OutOfMemory.off";
    ASSERT_TRUE(std::filesystem::exists(file)) << "install assimp-testmodels (scripts/install-deps)";
    const auto refused = ModelRead::from_file(file);
    EXPECT_FALSE(refused->model());
    EXPECT_EQ(refused->refusal(),
              "Model Too Large: Asks For 16175005032 Bytes At Once, Over The Bound Of 1073741824 Bytes");
}

}  // namespace
}  // namespace velmar::modelIO::test

namespace velmar::modelIO::test {
namespace {

// Resident bytes of this process.
std::size_t resident_bytes() { return utils::resident_bytes().value_or(0); }

// With the editor's heap settings, which keep freed memory, a large model read and dropped must not
// leave the library's working memory resident.
TEST(ModelRead, ADroppedModelLeavesNoResidentMemoryBehind) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator replaces glibc's";
#endif
    ASSERT_TRUE(utils::keep_freed_memory());
    // 500 x 500 squares: 500,000 triangles, 1,500,000 vertices once every corner is its own.
    std::string text;
    constexpr int side = 500;
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x) text += "v " + std::to_string(x) + " " + std::to_string(y) + " 0\n";
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int a = y * (side + 1) + x + 1, b = a + 1, c = a + side + 1, d = c + 1;
            text += "f " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(d) + "\n";
            text += "f " + std::to_string(a) + " " + std::to_string(d) + " " + std::to_string(c) + "\n";
        }
    const gsl::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const std::size_t before = resident_bytes();
    std::size_t while_held = 0;
    {
        const auto read = ModelRead::from_memory(bytes, "obj");
        ASSERT_TRUE(read->model()) << read->refusal();
        ASSERT_EQ(read->model()->mMeshes[0]->mNumFaces, 500'000u);
        while_held = resident_bytes();
    }
    const std::size_t after = resident_bytes();
    ASSERT_GT(while_held, before + (64u << 20)) << "the model took less memory than this test is about";
    // Room for the allocator's own bookkeeping and pages other threads touch meanwhile.
    EXPECT_LT(after - std::min(before, after), 16u << 20);
}

}  // namespace
}  // namespace velmar::modelIO::test
