/*
 * Checks how a material keeps its settings: as an ordered list of named parameters, where a setter
 * adds, changes or removes an entry and a getter can answer that nothing is set. Two small fakes
 * take the place of a real texture and sampler, so no graphics device is needed. The fake texture
 * stores the sampler it is given, which lets the last test see where a sampler set through the
 * material ends up. A helper turns the list into strings, so that order, names and kinds are
 * compared in one step.
 */
#include "backend/wrappers/material.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmar::backend {
namespace {

class FakeSampler final : public ISamplerWrap {
public:
    std::uint32_t id() const override { return 9; }
    void update(const SamplerDesc&) override {}
    SamplerDesc desc() const override { return {}; }
};

class FakeTexture final : public ITextureWrapper {
public:
    void rename(std::string_view) override {}
    std::string name() const override { return "t"; }
    std::uint32_t id() const override { return 3; }
    utils::ImageMetaData metadata() const override { return {}; }
    bool is_cube_map() const override { return false; }
    SamplerDesc sampler_desc() const override { return {}; }
    std::shared_ptr<ISamplerWrap> get_sampler() const override { return sampler; }
    void set_sampler(const std::shared_ptr<ISamplerWrap>& s) override { sampler = s; }
    std::vector<std::unique_ptr<utils::Image>> read() override { return {}; }

    // Public and null at first, so a test can look at what was stored without going through the
    // getter.
    std::shared_ptr<ISamplerWrap> sampler;
};

std::vector<std::string> names(const Material& m) {
    std::vector<std::string> out;
    // One entry reads like "ambient/3": the parameter's name, a slash and the number of its kind.
    for (const auto& p : m.parameters()) out.push_back(p->name + "/" + std::to_string(p->kind()));
    return out;
}

TEST(MaterialTest, NewMaterialAnswersNotSetForEveryParameter) {
    const Material m("default", "Mat", 4);
    EXPECT_EQ(m.kind(), "default");
    EXPECT_EQ(m.name(), "Mat");
    EXPECT_EQ(m.id(), 4);
    EXPECT_TRUE(m.parameters().empty());
    EXPECT_FALSE(m.get_ambient() || m.get_diffuse() || m.get_specular());
    EXPECT_FALSE(m.get_ambient_tex() || m.get_diffuse_tex() || m.get_specular_tex());
    EXPECT_FALSE(m.get_shininess());
    EXPECT_FALSE(m.get_alpha_discard());
    EXPECT_FALSE(m.get_transparency());
}

TEST(MaterialTest, ParametersKeepFirstSetOrderWithFixedNamesAndKinds) {
    Material m("default", "Mat", 1);
    m.set_ambient({0.1f, 0.1f, 0.1f, 1});
    m.set_diffuse({0.5f, 0.5f, 0.5f, 1});
    m.set_specular({1, 1, 1, 1});
    m.set_shininess(300);  // not clamped to the 0..255 range
    // Setting a parameter again changes its value where it stands: ambient stays first in the list
    // instead of moving behind shininess.
    m.set_ambient({0.2f, 0.3f, 0.4f, 1});
    m.set_transparency(true);
    m.set_alpha_discard(true);

    EXPECT_EQ(names(m), (std::vector<std::string>{"ambient/3", "diffuse/3", "specular/3", "shineness/0",
                                                  "transparency/2", "alpha discard/2"}));
    EXPECT_EQ(*m.get_ambient(), (Material::Color{0.2f, 0.3f, 0.4f, 1}));
    EXPECT_EQ(*m.get_shininess(), 300.0f);
    // The cast is unchecked and relies on the fourth parameter being the shininess range, as the
    // list compared above says. The range describes the limits 0 to 255, yet the stored value
    // remains 300.
    const auto& range = static_cast<const material::RangeMetaData&>(*m.parameters()[3]);
    EXPECT_EQ(range.min, 0.0);
    EXPECT_EQ(range.max, 255.0);
    EXPECT_TRUE(m.get_transparency());

    // False removes a check parameter and keeps the order of the rest.
    m.set_transparency(false);
    EXPECT_FALSE(m.get_transparency());
    EXPECT_EQ(names(m), (std::vector<std::string>{"ambient/3", "diffuse/3", "specular/3", "shineness/0",
                                                  "alpha discard/2"}));
}

TEST(MaterialTest, NullTextureRemovesTheParameterAndClonesShareTheHandle) {
    Material m("default", "Mat", 1);
    m.set_diffuse_tex(nullptr);  // never set: nothing happens
    EXPECT_TRUE(m.parameters().empty());

    auto texture = std::make_shared<FakeTexture>();
    m.set_ambient({1, 0, 0, 1});
    m.set_diffuse_tex(texture);
    m.set_specular_tex(texture);
    ASSERT_TRUE(m.get_diffuse_tex());
    EXPECT_EQ(*m.get_diffuse_tex(), texture);
    EXPECT_EQ(m.parameters()[1]->name, "material.diffuseTex");
    EXPECT_EQ(m.parameters()[1]->kind(), 7);

    // The clone is a new parameter object, but it points to the same texture; the texture itself
    // is not copied.
    const auto copy = m.parameters()[1]->clone();
    EXPECT_EQ(static_cast<const material::TextureMetaData&>(*copy).texture, texture);

    // Removal goes by parameter, not by texture: the specular entry holds the same texture and
    // must stay.
    m.set_diffuse_tex(nullptr);
    EXPECT_FALSE(m.get_diffuse_tex());
    EXPECT_EQ(names(m), (std::vector<std::string>{"ambient/3", "material.specularTex/7"}));
}

TEST(MaterialTest, TextureSamplerIsTheSamplerOfTheTextureHandle) {
    Material m("default", "Mat", 1);
    auto texture = std::make_shared<FakeTexture>();
    auto sampler = std::make_shared<FakeSampler>();
    m.set_diffuse_tex(texture);
    // A texture without a sampler gives a null result here, not an error.
    EXPECT_FALSE(texture_sampler(m, texture));
    set_texture_sampler(m, texture, sampler);
    EXPECT_EQ(texture_sampler(m, texture), sampler);
    EXPECT_EQ(texture->sampler, sampler);
}

}  // namespace
}  // namespace velmar::backend
