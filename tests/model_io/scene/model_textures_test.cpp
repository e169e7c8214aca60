// The textures a model names, read from files beside it and from the model itself.
#include "backend/wrappers/material.hpp"
#include "engine/components/material_component.hpp"
#include "model_io/import/model_textures.hpp"
#include "support/capture_sink.hpp"
#include "support/temp_dir.hpp"
#include "utils/files/file_io.hpp"
#include "utils/images/image_codec.hpp"
#include "utils/images/pixel_format.hpp"
#include "scene_ops_fixture.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace velmar::vosk::test {
namespace {

namespace fs = std::filesystem;

// Two pixels: red, then half-transparent blue.
utils::Image two_pixels() {
    // The copy below writes into image.data without growing it, so the constructor must already
    // have sized it: 2 x 1 pixels of four bytes each take the 8 bytes listed.
    utils::Image image({2, 1}, utils::pixel::RGBA8);
    const std::uint8_t bytes[] = {255, 0, 0, 255, 0, 0, 255, 128};
    std::copy(std::begin(bytes), std::end(bytes), image.data.begin());
    return image;
}

// Returns the bytes of the first view the device hands back. With no views the result is an empty
// vector, so a comparison with the expected pixels fails instead of reading past the end.
std::vector<std::uint8_t> pixels_of(backend::ITexture2DWrap& texture) {
    auto views = texture.read();
    if (views.empty()) return {};
    return views[0]->data;
}

// An output stream does not create folders, so the parent path is made first. The stream is a
// temporary that closes at the end of its statement, so the file is complete when the function
// returns.
void write_png(const fs::path& path, const utils::Image& image) {
    fs::create_directories(path.parent_path());
    const auto png = utils::encode_png(image);
    std::ofstream(path, std::ios::binary) << png;
}

class ModelTexturesTest : public SceneOpsTest {
protected:
    velmar::test::TempDir dir;
};

TEST_F(ModelTexturesTest, FilesAreFoundBesideTheModelHoweverTheModelWritesTheirPath) {
    write_png(dir / "maps/skin.png", two_pixels());
    write_png(dir / "top.png", two_pixels());
    // This file exists but holds no image, so it covers a failed decode, while missing.png covers
    // a failed open.
    std::ofstream(dir / "notes.png") << "not an image";
    // No model.dae is written. Only its path matters here, as the place beside which textures are
    // looked up.
    modelIO::ModelTextures textures(dir / "model.dae", engine::require_render_backend());
    velmar::test::ScopedCapture cap("importer");

    struct Case {
        const char* path;
        bool found;
    };
    const Case cases[] = {
        {"maps/skin.png", true},
        {"./maps/skin.png", true},
        {"maps\\skin.png", true},
        // Written on the author's machine: found by its name beside the model.
        {"C:\\Users\\art\\top.png", true},
        {"missing.png", false},
        {"notes.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto texture = textures.load_file(c.path);
        ASSERT_EQ(bool(texture), c.found);
        if (!texture) {
            // The warning quotes the path as the model wrote it, not the place where it was looked
            // for.
            EXPECT_TRUE(cap.contains(std::string("Texture ") + c.path + " Not Read: ", spdlog::level::warn));
            continue;
        }
        EXPECT_EQ(texture->metadata().size.width, 2u);
        EXPECT_EQ(pixels_of(*texture), two_pixels().data);
    }
    // A second load of the same path hands back the same texture object, not an equal copy.
    EXPECT_EQ(textures.load_file("maps/skin.png"), textures.load_file("maps/skin.png"));
    EXPECT_EQ(textures.load_file("maps/skin.png")->name(), "skin.png");
    // Four entries for two files: the three spellings of maps/skin.png and the one of top.png each
    // keep a texture. The repeated loads above and the two paths that failed add nothing.
    EXPECT_EQ(textures.textures().size(), 4u);
}

TEST_F(ModelTexturesTest, EmbeddedTexturesAreDecodedOrLeftOut) {
    modelIO::ModelTextures textures(dir / "model.fbx", engine::require_render_backend());
    velmar::test::ScopedCapture cap("importer");

    // Raw texels are stored b, g, r, a.
    aiTexture raw;
    raw.mWidth = 2;
    raw.mHeight = 1;
    // The first texel {0, 0, 255, 255} has red in its third place and must come out as 255, 0, 0,
    // 255, so the loader has to swap blue and red. The array comes from new[] because aiTexture
    // deletes pcData in its destructor.
    raw.pcData = new aiTexel[2]{{0, 0, 255, 255}, {255, 0, 0, 128}};
    const auto from_texels = textures.load_embedded("*0", raw);
    ASSERT_TRUE(from_texels);
    EXPECT_EQ(pixels_of(*from_texels), two_pixels().data);

    const auto png = utils::encode_png(two_pixels());
    aiTexture compressed;
    compressed.mWidth = static_cast<unsigned>(png.size());
    // A height of zero marks pcData as a compressed image file, and mWidth then counts bytes
    // instead of pixels.
    compressed.mHeight = 0;
    compressed.pcData = reinterpret_cast<aiTexel*>(new char[png.size()]);
    std::copy(png.begin(), png.end(), reinterpret_cast<char*>(compressed.pcData));
    compressed.mFilename = aiString("..\\maps\\skin.png");
    const auto from_png = textures.load_embedded("..\\maps\\skin.png", compressed);
    ASSERT_TRUE(from_png);
    // The name is the last part of the path, even though the path is split by backslashes.
    EXPECT_EQ(from_png->name(), "skin.png");
    EXPECT_EQ(pixels_of(*from_png), two_pixels().data);

    // With height zero these six bytes are taken as an image file. They fail to decode, which must
    // give a null texture and a warning instead of an exception.
    aiTexture broken;
    broken.mWidth = 6;
    broken.mHeight = 0;
    broken.pcData = reinterpret_cast<aiTexel*>(new char[6]{'n', 'o', 't', 'p', 'n', 'g'});
    EXPECT_FALSE(textures.load_embedded("*2", broken));
    EXPECT_TRUE(cap.contains("Embedded Texture *2 Not Read: ", spdlog::level::warn));
    // Only the two textures that decoded are kept; the broken one leaves no entry.
    EXPECT_EQ(textures.textures().size(), 2u);
}

// The import hands the model's textures to the scene model's store and gives them to the materials;
// a texture that cannot be read leaves its material untextured.
TEST_F(ModelTexturesTest, AnImportedModelBringsItsTexturesIntoTheStore) {
    write_png(dir / "skin.png", two_pixels());
    // Both materials name a texture, but only skin.png was written, so the Lost material points at
    // a file that does not exist.
    std::ofstream(dir / "quad.mtl") << "newmtl Skin\nKd 1 1 1\nmap_Kd skin.png\n"
                                       "newmtl Lost\nKd 0.5 0.5 0.5\nmap_Kd lost.png\n";
    // The quad is split into two objects of one triangle each, corners 1 2 3 and 1 3 4, so that
    // each material ends up on a child that can be found by name.
    std::ofstream(dir / "quad.obj") << "mtllib quad.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                       "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
                                       "o Skinned\nusemtl Skin\nf 1/1/1 2/2/1 3/3/1\n"
                                       "o Bare\nusemtl Lost\nf 1/1/1 3/3/1 4/4/1\n";
    std::vector<std::shared_ptr<backend::ITextureWrapper>> stored;
    // The third argument is called with a texture for the store; here it just collects what it is
    // given.
    SceneModel storing(*scene, &templates, [&](const auto& texture) { stored.push_back(texture); });
    velmar::test::ScopedCapture cap("importer");
    const auto root = storing.import_3d_model((dir / "quad.obj").string());
    ASSERT_TRUE(root);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->name(), "skin.png");

    std::map<std::string, std::shared_ptr<backend::Material>> by_name;
    for (const auto& child : root->children()) {
        // Children without a material component are skipped. For the others, at(0) throws on an
        // empty list, which fails the test instead of reading past the end.
        if (auto list = component<engine::MaterialComponent>(*child)) {
            by_name[child->name()] = list->materials.at(0).lock();
        }
    }
    // Looking up an absent name in the map adds a null pointer, so these two checks also catch an
    // object that was not imported.
    ASSERT_TRUE(by_name["Skinned"]);
    ASSERT_TRUE(by_name["Bare"]);
    const auto skin = by_name["Skinned"]->get_diffuse_tex();
    // The getter's result and the texture it refers to can each be empty, so both are tested
    // before the texture is compared.
    ASSERT_TRUE(skin && *skin);
    // The material uses the very object that went to the store, not a second texture read from the
    // same file.
    EXPECT_EQ(*skin, stored[0]);
    const auto lost = by_name["Bare"]->get_diffuse_tex();
    EXPECT_FALSE(lost && *lost);
    EXPECT_TRUE(cap.contains("Texture lost.png Not Read: ", spdlog::level::warn));
}

}  // namespace
}  // namespace velmar::vosk::test
