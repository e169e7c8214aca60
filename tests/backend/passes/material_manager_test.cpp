/*
 * Exercises how MaterialManager gives out names and ids. Its methods return weak handles that the
 * tests lock, and each test builds its own manager, so ids and suffixes start afresh after the
 * built-in material. Name clashes are judged without regard to case, yet lookup by name is
 * case-sensitive. Creation and renaming both add a suffix on a clash, and both throw once the
 * suffixes up to 255 are taken.
 */
#include "backend/wrappers/material.hpp"
#include "backend/passes/material_manager.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace velmar::backend {
namespace {

std::string create(MaterialManager& manager, const std::string& name) {
    return manager.create_material("default", name).lock()->name();
}

TEST(MaterialManager, StartsWithTheDefaultMaterialOnly) {
    MaterialManager manager;
    EXPECT_EQ(manager.material_names(), std::vector<std::string>{"default_material"});
    auto built_in = manager.find_material("default_material");
    ASSERT_TRUE(built_in);
    EXPECT_EQ(built_in->lock()->id(), 1);
    EXPECT_EQ(built_in->lock()->kind(), "default");
    EXPECT_FALSE(manager.find_material("default_MATERIAL"));
}

TEST(MaterialManager, DuplicateNamesGetTheFirstFreeSuffix) {
    MaterialManager manager;
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(manager.create_material("default", "Default").lock()->id());
    // Each successful creation moves the id on by two, so 3, 5 and 7 follow the built-in
    // material's 1.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{3, 5, 7}));
    EXPECT_EQ(manager.material_names(),
              (std::vector<std::string>{"default_material", "Default", "Default_1", "Default_2"}));

    EXPECT_EQ(create(manager, "DEFAULT_material"), "DEFAULT_material_1");  // case is ignored
    create(manager, "Wood");
    // Wood_2 is taken in advance, so the next clash fills the gap at Wood_1 and the one after it
    // skips to Wood_3.
    create(manager, "Wood_2");
    EXPECT_EQ(create(manager, "Wood"), "Wood_1");
    EXPECT_EQ(create(manager, "Wood"), "Wood_3");
}

TEST(MaterialManager, RenamingComparesAgainstTheMaterialItself) {
    MaterialManager manager;
    auto wood = manager.create_material("default", "Wood").lock();
    // The material's own name counts as a clash, so changing only the case yields wood_1.
    EXPECT_TRUE(manager.rename_material(*wood, "wood"));
    EXPECT_EQ(wood->name(), "wood_1");
    manager.rename_material(*wood, "Oak");
    EXPECT_EQ(wood->name(), "Oak");
    EXPECT_EQ(manager.find_material("Oak")->lock(), wood);
}

TEST(MaterialManager, TheTwoHundredFiftySixthDuplicateFails) {
    MaterialManager manager;
    // The first Stone keeps its plain name and the other 255 take Stone_1 to Stone_255.
    for (int i = 0; i < 256; ++i) create(manager, "Stone");
    EXPECT_EQ(manager.material_names().back(), "Stone_255");
    test::ScopedCapture cap("backend");
    try {
        // The stones end at id 3 + 2 * 255 = 513. This failure moves the ids on by one, so Other
        // gets 516 below instead of 515.
        create(manager, "stone");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Too many Duplicate Material Name stone ");
    }
    EXPECT_TRUE(cap.contains("Too many Duplicate Material Name stone ", spdlog::level::err));
    EXPECT_EQ(manager.material_names().size(), 257u);
    // The failed creation still used its id.
    EXPECT_EQ(manager.create_material("default", "Other").lock()->id(), 516);

    auto other = manager.find_material("Other")->lock();
    // A rename that fails must leave the old name in place.
    EXPECT_THROW(manager.rename_material(*other, "Stone"), std::runtime_error);
    EXPECT_EQ(other->name(), "Other");
}

TEST(MaterialManager, DefaultMaterialCarriesThePhongValues) {
    MaterialManager manager;
    auto red = manager.create_default_material("Red").lock();
    EXPECT_EQ(red->kind(), "default");
    EXPECT_EQ(red->get_ambient(), (Material::Color{0.1f, 0.1f, 0.1f, 1.0f}));
    EXPECT_EQ(red->get_diffuse(), (Material::Color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(red->get_specular(), (Material::Color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(red->get_shininess(), 32.0f);
}

}  // namespace
}  // namespace velmar::backend
