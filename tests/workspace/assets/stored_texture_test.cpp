/*
 * Checks the two steps that turn image files into a texture: load_texture_images decodes the files
 * named in a JSON list, and make_stored_texture builds a cube map or a flat texture from them. The
 * fixture writes small PNG files into a temporary directory, each marked by its first byte, so the
 * tests can tell which image ended up where.
 */
#include "workspace/assets/stored_texture.hpp"

#include "workspace/fake_texture.hpp"
#include "support/temp_dir.hpp"
#include "utils/images/image_codec.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace velmar::workspace {
namespace {

TextureFactory id_one_texture_factory() {
    return [](const std::string& name, const backend::TextureCreateDesc& desc) -> TextureHandle {
        if (desc.target == backend::texture::target_type::cube_map)
            return std::make_shared<test::FakeTextureCube>(name, desc, 1);
        return std::make_shared<test::FakeTexture2D>(name, desc, 1);
    };
}

class StoredTexture : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 6; ++i) {
            utils::Image image({2, 1}, utils::pixel::RGBA8);
            // PNG is lossless, so the first bytes 0, 10, 20 up to 50 come back unchanged and
            // identify the faces.
            image.data[0] = static_cast<std::uint8_t>(i * 10);
            // The temporary stream closes at the end of the statement, so the file is complete
            // before a test loads it.
            std::ofstream(dir / ("face" + std::to_string(i) + ".png"), std::ios::binary) << utils::encode_png(image);
        }
        std::ofstream(dir / "broken.png", std::ios::binary) << "not an image";
    }

    // Only face0.png to face5.png exist, so a count above 6 would name files that can't be loaded.
    nlohmann::json names(int count) const {
        nlohmann::json images = nlohmann::json::array();
        for (int i = 0; i < count; ++i) images.push_back("face" + std::to_string(i) + ".png");
        return {{"Images", images}};
    }

    test::TempDir dir;
};

TEST_F(StoredTexture, CubeMapTakesSixFacesInOrderWithoutMips) {
    auto images = load_texture_images(names(6), dir.path());
    StoredTextureInfo info{"sky", true, true};
    const auto texture = std::dynamic_pointer_cast<test::FakeTextureCube>(make_stored_texture(images, info, id_one_texture_factory()));
    ASSERT_TRUE(texture);
    // The info is changed by the call: mip maps were asked for, and both the info and the created
    // texture now say false.
    EXPECT_FALSE(info.mip_maps);
    EXPECT_FALSE(texture->desc().mip_maps);
    ASSERT_EQ(texture->images.size(), 6U);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(texture->images[i].data[0], i * 10);

    auto five = load_texture_images(names(5), dir.path());
    // A wrong number of faces gives a null handle, while a flat texture without images throws, as
    // the next test shows.
    EXPECT_EQ(make_stored_texture(five, info, id_one_texture_factory()), nullptr);
}

TEST_F(StoredTexture, FlatTextureUsesFirstImage) {
    auto images = load_texture_images(names(3), dir.path());
    StoredTextureInfo info{"flat", false, true};
    const auto texture = std::dynamic_pointer_cast<test::FakeTexture2D>(make_stored_texture(images, info, id_one_texture_factory()));
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->desc().mip_maps);
    // Byte 0 marks face0.png, the first of the three loaded images.
    EXPECT_EQ(texture->images.at(0).data[0], 0U);
    EXPECT_EQ(texture->metadata().size, (utils::ImgSize{2, 1}));

    std::vector<utils::Image> none;
    EXPECT_THROW(make_stored_texture(none, info, id_one_texture_factory()), std::out_of_range);
}

TEST_F(StoredTexture, BadImageNamesFailWithMessage) {
    try {
        load_texture_images({{"Images", {"broken.png"}}}, dir.path());
        FAIL() << "no throw";
    } catch (const std::runtime_error& e) {
        // Only the start of the message is fixed; the check accepts whatever follows it.
        EXPECT_EQ(std::string(e.what()).rfind("Texture Image Not Loaded ", 0), 0U) << e.what();
    }
    EXPECT_THROW(load_texture_images({{"Images", {"missing.png"}}}, dir.path()), std::runtime_error);
    try {
        load_texture_images({{"Images", {3}}}, dir.path());
        FAIL() << "no throw";
    } catch (const nlohmann::json::type_error& e) {
        // The JSON library puts its own prefix before this text, so it is searched for instead of
        // compared whole. A type_error is not a runtime_error, so the wrong entry type must reach
        // the caller as it is.
        EXPECT_NE(std::string(e.what()).find("type must be string, but is "), std::string::npos);
    }
}

}  // namespace
}  // namespace velmar::workspace
