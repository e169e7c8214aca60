// The bounds on what one model may make: a model over one of them is refused with the count that
// broke it, and a file that would have the library ask for more memory than the machine has is
// refused at once instead of read for good.
#include "model_io/import/model_read.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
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
