/*
 * Checks that the stores built by make_dev_obj_stores are wired to the given material manager,
 * keep one handle per id and skip null handles. One test fills the four stores, with duplicates or
 * nulls along the way, and then empties them together through clear_all.
 */
#include "workspace/assets/dev_obj_stores.hpp"

#include "backend/passes/material_manager.hpp"
#include "fake_mesh.hpp"
#include "workspace/fake_sampler.hpp"
#include "workspace/fake_texture.hpp"

#include <gtest/gtest.h>

namespace velmar::vosk {
namespace {

TEST(DevObjStores, DeviceStoresKeyByIdAndIgnoreEmptyHandles) {
    // Declared before the stores, which keep its address, so it is destroyed after them.
    backend::MaterialManager manager;
    auto stores = make_dev_obj_stores(nullptr, &manager);
    EXPECT_EQ(stores.materials->textures(), stores.textures.get());
    EXPECT_EQ(stores.materials->materials(), &manager);

    const auto a = std::make_shared<test::FakeTexture2D>("a", backend::TextureCreateDesc{}, 4);
    stores.textures->add(a);
    // Has id 4 again under another name, so it is dropped and get(0) is still named "a".
    stores.textures->add(std::make_shared<test::FakeTexture2D>("same id", backend::TextureCreateDesc{}, 4));
    stores.textures->add(nullptr);
    ASSERT_EQ(stores.textures->size(), 1U);
    EXPECT_EQ(stores.textures->get(0)->name(), "a");

    stores.meshes->add(std::make_shared<test::FakeMesh>(backend::Mesh::Triangles, 3));
    stores.meshes->add(nullptr);
    stores.samplers->add(std::make_shared<test::FakeSampler>(backend::SamplerDesc{}, 1));
    stores.samplers->add(nullptr);
    EXPECT_EQ(stores.meshes->size(), 1U);
    EXPECT_EQ(stores.samplers->size(), 1U);

    auto material = manager.create_material("phong", "m");
    stores.materials->add(material);
    // The manager finds the material it already made as "m", so this add is a duplicate.
    stores.materials->add(manager.find_material("m").value());
    EXPECT_EQ(stores.materials->size(), 1U);

    stores.clear_all();
    EXPECT_EQ(stores.textures->size() + stores.meshes->size() + stores.samplers->size() + stores.materials->size(),
              0U);
    EXPECT_TRUE(stores.textures->items().empty());
}

}  // namespace
}  // namespace velmar::vosk
