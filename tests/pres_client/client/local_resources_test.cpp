// The local models folder: keys, reading a resource by key, listing with thumbnails.
#include "pres_client/client/local_resources.hpp"

#include "support/temp_dir.hpp"
#include "utils/files/file_io.hpp"
#include "utils/images/image_codec.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace velmar::pres_client;
namespace fs = std::filesystem;
using velmar::utils::Image;
namespace pixel = velmar::utils::pixel;

namespace {

std::string png_bytes(std::uint64_t w, std::uint64_t h) {
    Image image({w, h}, pixel::RGBA8);
    std::fill(image.data.begin(), image.data.end(), std::uint8_t{200});
    return velmar::utils::encode_png(image);
}

class LocalResourcesTest : public ::testing::Test {
protected:
    velmar::test::TempDir dir;
    fs::path root = dir / "models";

    void SetUp() override { fs::create_directories(root); }
    void put(const std::string& relative, const std::string& bytes) {
        fs::create_directories((root / relative).parent_path());
        velmar::utils::write_file(root / relative, bytes);
    }
};

}  // namespace

TEST_F(LocalResourcesTest, KeysComeFromTheFolderNameNotTheFileNames) {
    put("Chair/whatever.pkg", "package");
    put("Chair/picture.png", png_bytes(4, 4));
    put("Lamp/Lamp.sub_grp", "sub group");
    put("Caps/Caps.PNG", png_bytes(2, 2));
    put("stray.txt", "not a model");

    auto keys = list_resource_keys(root);
    std::sort(keys.begin(), keys.end());
    const std::vector<ResourceKeys> expected{{"", "pkg_Lamp"}, {"", ""}, {"img_Chair", "pkg_Chair"}};
    auto sorted_expected = expected;
    std::sort(sorted_expected.begin(), sorted_expected.end());
    EXPECT_EQ(keys, sorted_expected);

    EXPECT_EQ(read_local_resource(root, "pkg_Chair"), "package");
    EXPECT_EQ(read_local_resource(root, "pkg_Lamp"), "sub group");
    EXPECT_EQ(read_local_resource(root, "img_Chair"), png_bytes(4, 4));
}

TEST_F(LocalResourcesTest, OnlyTheFirstTwoEntriesOfAModelFolderCount) {
    put("Three/a.png", png_bytes(1, 1));
    put("Three/b.png", png_bytes(1, 1));
    put("Three/c.pkg", "p");
    const auto keys = list_resource_keys(root);
    ASSERT_EQ(keys.size(), 1u);
    std::vector<fs::path> order;
    for (const auto& entry : fs::directory_iterator(root / "Three")) order.push_back(entry.path().extension());
    const bool package_among_first_two = order[0] == ".pkg" || order[1] == ".pkg";
    EXPECT_EQ(keys[0].first, "img_Three");  // two of the three are pictures
    EXPECT_EQ(!keys[0].second.empty(), package_among_first_two);
}

TEST_F(LocalResourcesTest, KeysThatNameNothingReadEmpty) {
    put("Chair/Chair.pkg", "package");
    put("secret.pkg", "outside");
    fs::create_directories(dir / "outside");
    velmar::utils::write_file(dir / "outside" / "x.pkg", "escaped");
    for (const char* key : {"img", "pkg", "abc_Chair", "img_Missing", "img_Chair", "pkg_..", "pkg_../outside",
                            "pkg_.", "pkg_", "pkg_secret.pkg"}) {
        EXPECT_EQ(read_local_resource(root, key), "") << key;
    }
}

TEST_F(LocalResourcesTest, ListingDecodesThumbnailsAndCopesWithBrokenOrMissingOnes) {
    put("Good/Good.png", png_bytes(3, 2));
    put("Good/Good.pkg", "p");
    put("Broken/Broken.png", "not a png");
    put("NoPicture/NoPicture.pkg", "p");
    fs::create_directories(root / "Empty");

    auto items = list_local_resources(root);
    std::sort(items.begin(), items.end(),
              [](const LocalResource& a, const LocalResource& b) { return a.package_key < b.package_key; });
    ASSERT_EQ(items.size(), 3u);  // the empty folder offers nothing
    // A thumbnail that is missing or broken gives no picture: the phone shows the name instead.
    EXPECT_EQ(items[0].image_key, "img_Broken");
    EXPECT_EQ(items[0].image.meta.size.width, 0u);
    EXPECT_EQ(items[1].package_key, "pkg_Good");
    EXPECT_EQ(items[1].image.meta.size.width, 3u);
    EXPECT_EQ(items[1].image.meta.size.height, 2u);
    EXPECT_EQ(items[1].image.meta.format, pixel::RGBA8);
    EXPECT_EQ(items[2].image_key, "");
    EXPECT_EQ(items[2].image.meta.size.width, 0u);
}

TEST_F(LocalResourcesTest, AMissingModelsFolderFailsTheListing) {
    EXPECT_THROW(list_resource_keys(dir / "nowhere"), fs::filesystem_error);
    EXPECT_TRUE(list_local_resources(root).empty());
}
