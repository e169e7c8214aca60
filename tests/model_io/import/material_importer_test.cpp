// Model materials into the material manager: colours with alpha 1, shininess, texture lookup.
#include "backend/wrappers/material.hpp"
#include "model_io/import/importer_logger.hpp"
#include "model_io/import/material_importer.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

namespace velmar::modelIO::test {
namespace {

class FakeTexture final : public backend::ITexture2DWrap {
public:
    void rename(std::string_view) override {}
    std::string name() const override { return {}; }
    std::uint32_t id() const override { return 0; }
    utils::ImageMetaData metadata() const override { return {}; }
    bool is_cube_map() const override { return false; }
    backend::SamplerDesc sampler_desc() const override { return {}; }
    std::shared_ptr<backend::ISamplerWrap> get_sampler() const override { return nullptr; }
    void set_sampler(const std::shared_ptr<backend::ISamplerWrap>&) override {}
    std::vector<std::unique_ptr<utils::Image>> read() override { return {}; }
    void update(const utils::Image&) override {}
};

// Material 0 "Mat": ambient (0.2, 0.2, 0.2, 0.5), shininess 12, diffuse textures "a.png" and
// "b.png", specular "c.png". Material 1 "Mat" has no keys beyond its name.
struct MaterialsModel {
    aiScene scene;
    MaterialsModel() {
        scene.mNumMaterials = 2;
        scene.mMaterials = new aiMaterial*[2]{new aiMaterial, new aiMaterial};
        aiMaterial& m = *scene.mMaterials[0];
        const aiString name("Mat");
        m.AddProperty(&name, AI_MATKEY_NAME);
        const aiColor4D ambient(0.2f, 0.2f, 0.2f, 0.5f);
        m.AddProperty(&ambient, 1, AI_MATKEY_COLOR_AMBIENT);
        const float shininess = 12.0f;
        m.AddProperty(&shininess, 1, AI_MATKEY_SHININESS);
        const aiString a("a.png"), b("b.png"), c("c.png");
        m.AddProperty(&a, AI_MATKEY_TEXTURE_DIFFUSE(0));
        m.AddProperty(&b, AI_MATKEY_TEXTURE_DIFFUSE(1));
        m.AddProperty(&c, AI_MATKEY_TEXTURE_SPECULAR(0));
        scene.mMaterials[1]->AddProperty(&name, AI_MATKEY_NAME);
    }
};

TEST(MaterialImporter, ColoursShininessAndTextures) {
    velmar::test::ScopedCapture cap("importer");
    MaterialsModel model;
    backend::MaterialManager manager;
    auto a = std::make_shared<FakeTexture>(), b = std::make_shared<FakeTexture>(), c = std::make_shared<FakeTexture>();
    TextureMap map{{a, "a.png"}, {b, "b.png"}};
    std::vector<std::string> asked;
    MaterialImporter step(&model.scene, &map, &manager, [&](std::string_view path) {
        asked.emplace_back(path);
        return std::shared_ptr<backend::ITexture2DWrap>();
    });

    auto first = step.material(0).lock();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->get_ambient(), (backend::Material::Color{0.2f, 0.2f, 0.2f, 1.0f}));
    EXPECT_TRUE(cap.contains("color r: 0.2 g: 0.2 b: 0.2 a: 1", spdlog::level::debug));
    EXPECT_EQ(first->get_shininess(), 12.0f);
    // Both diffuse textures are found; the second stays.
    EXPECT_EQ(first->get_diffuse_tex(), backend::Material::TextureHandle(b));
    EXPECT_FALSE(first->get_specular_tex() && *first->get_specular_tex());
    EXPECT_EQ(asked, std::vector<std::string>{"c.png"});
    EXPECT_TRUE(cap.contains("Texture c.png not found in texture container ", spdlog::level::warn));
    EXPECT_TRUE(cap.contains("Texture c.png not found in Assets", spdlog::level::warn));

    // The bare material still gets an entry, under a name of its own in the manager.
    auto second = step.material(1).lock();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_THROW(step.material(2), std::out_of_range);
}

TEST(MaterialImporter, EmptyMapAndLoaderWarnOncePerTexture) {
    velmar::test::ScopedCapture cap("importer");
    MaterialsModel model;
    backend::MaterialManager manager;
    TextureMap map;
    MaterialImporter step(&model.scene, &map, &manager, {});
    int container = 0, assets = 0;
    for (const auto& line : cap.sink().lines()) {
        if (line.message.find("not found in texture container ") != std::string::npos) ++container;
        if (line.message.find("not found in Assets") != std::string::npos) ++assets;
    }
    EXPECT_EQ(container, 3);
    EXPECT_EQ(assets, 0);
}

// glTF keeps a material's colour as its base colour: it stands in for a missing diffuse colour,
// never for one that is there.
TEST(MaterialImporter, BaseColourStandsInForAMissingDiffuseColour) {
    aiScene scene;
    scene.mNumMaterials = 2;
    scene.mMaterials = new aiMaterial*[2]{new aiMaterial, new aiMaterial};
    const aiColor4D base(0.8f, 0.1f, 0.1f, 0.5f), diffuse(0.0f, 0.5f, 0.0f, 1.0f);
    scene.mMaterials[0]->AddProperty(&base, 1, AI_MATKEY_BASE_COLOR);
    scene.mMaterials[1]->AddProperty(&base, 1, AI_MATKEY_BASE_COLOR);
    scene.mMaterials[1]->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    backend::MaterialManager manager;
    TextureMap map;
    MaterialImporter step(&scene, &map, &manager, {});
    EXPECT_EQ(step.material(0).lock()->get_diffuse(), (backend::Material::Color{0.8f, 0.1f, 0.1f, 1.0f}));
    EXPECT_EQ(step.material(1).lock()->get_diffuse(), (backend::Material::Color{0.0f, 0.5f, 0.0f, 1.0f}));
}

// A texture the model carries goes to the embedded loader, named "*0" or by its file name; a
// path the model does not hold goes to the file loader.
TEST(MaterialImporter, EmbeddedTexturesGoToTheEmbeddedLoader) {
    aiScene scene;
    scene.mNumTextures = 2;
    scene.mTextures = new aiTexture*[2]{new aiTexture, new aiTexture};
    scene.mTextures[1]->mFilename = aiString("..\\maps\\skin.png");
    scene.mNumMaterials = 1;
    scene.mMaterials = new aiMaterial*[1]{new aiMaterial};
    const aiString first("*0"), second("..\\maps\\skin.png"), outside("wood.png");
    scene.mMaterials[0]->AddProperty(&first, AI_MATKEY_TEXTURE_DIFFUSE(0));
    scene.mMaterials[0]->AddProperty(&second, AI_MATKEY_TEXTURE_DIFFUSE(1));
    scene.mMaterials[0]->AddProperty(&outside, AI_MATKEY_TEXTURE_SPECULAR(0));

    backend::MaterialManager manager;
    TextureMap map;
    std::vector<std::pair<std::string, const aiTexture*>> embedded;
    std::vector<std::string> files;
    auto texture = std::make_shared<FakeTexture>();
    MaterialImporter step(
        &scene, &map, &manager,
        [&](std::string_view path) {
            files.emplace_back(path);
            return std::shared_ptr<backend::ITexture2DWrap>();
        },
        [&](std::string_view path, const aiTexture& held) {
            embedded.emplace_back(path, &held);
            return texture;
        });
    const decltype(embedded) expected{{"*0", scene.mTextures[0]}, {"..\\maps\\skin.png", scene.mTextures[1]}};
    EXPECT_EQ(embedded, expected);
    EXPECT_EQ(files, std::vector<std::string>{"wood.png"});
    EXPECT_EQ(step.material(0).lock()->get_diffuse_tex(), backend::Material::TextureHandle(texture));
}

// A diffuse given as a texture alone shows the texture as it is: the colour it is multiplied by is
// white, not the black of no colour. A material without the texture keeps no colour.
TEST(MaterialImporter, ADiffuseTextureWithoutAColourIsShownAsItIs) {
    MaterialsModel model;
    backend::MaterialManager manager;
    auto a = std::make_shared<FakeTexture>();
    TextureMap map{{a, "a.png"}};
    MaterialImporter step(&model.scene, &map, &manager, {});
    EXPECT_EQ(step.material(0).lock()->get_diffuse(), (backend::Material::Color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_FALSE(step.material(1).lock()->get_diffuse());
}

TEST(ImporterLogger, SetupKeepsTheRegisteredLogger) {
    spdlog::drop("importer");
    auto sink = std::make_shared<velmar::test::CaptureSink>();
    auto made = setup_logger({sink});
    ASSERT_EQ(made->name(), "importer");
    ASSERT_EQ(made->sinks().size(), 1u);
    EXPECT_EQ(made->sinks()[0], sink);
    EXPECT_EQ(setup_logger({std::make_shared<velmar::test::CaptureSink>()}), made);
    EXPECT_EQ(importer_logger(), made);
    spdlog::drop("importer");
}

}  // namespace
}  // namespace velmar::modelIO::test
