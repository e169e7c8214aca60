/*
 * Runs the assets manager's texture, mesh and material stores on a live back end and checks each
 * edit through the facade, the workspace holder's own stores or the device objects themselves. The
 * fixture first installs the back end, then makes the holder from the scene, media and templates,
 * then the facade from the holder, and takes them down in reverse. Textures are read back from the
 * device, so the checks cover what was stored there and not only the bookkeeping.
 */
#include "backend_fixture.hpp"
#include "backend/wrappers/material.hpp"
#include "backend/system/render_backend.hpp"
#include "engine/scene/game_scene.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "engine/scene/scene.hpp"
#include "support/temp_dir.hpp"
#include "utils/images/image_codec.hpp"
#include "workspace/folder/assets_manager.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace velmar::assets {
namespace {

class AssetFacade : public test::BackendTest {
protected:
    void SetUp() override {
        // The holder and facade are made only once the back end is installed. The scene member is
        // older than both, as it is built with the fixture object before SetUp runs.
        BackendTest::SetUp();
        holder.emplace(media, scene, workspace::Template2DWrap{&templates}, std::vector<workspace::ObjectHandle>{});
        facade = create_assets_manager([] { return &engine::render_backend()->material_manager(); }, *holder);
    }
    void TearDown() override {
        // The facade goes before the holder it was made from, and both go while the back end is
        // still installed.
        destroy_assets_manager(std::move(facade));
        holder.reset();
        BackendTest::TearDown();
    }

    engine_system::GameScene scene{engine::create_scene({})};
    workspace::NoMediaAssets media;
    workspace::TextTemplate2DContainer templates;
    std::optional<workspace::WorkSpaceHolder> holder;
    std::unique_ptr<AssetsManager> facade;
    test::TempDir dir;
};

TEST_F(AssetFacade, ImportedTexturesAreStoredWithTheirRowsBottomFirst) {
    utils::Image image({2, 2}, utils::pixel::RGBA8);
    // Each array is one row of two RGBA pixels, 8 bytes, so red fills row 0 and blue, copied to
    // offset 8, fills row 1.
    const std::uint8_t red[] = {255, 0, 0, 255, 255, 0, 0, 255}, blue[] = {0, 0, 255, 255, 0, 0, 255, 255};
    std::copy(std::begin(red), std::end(red), image.data.begin());
    std::copy(std::begin(blue), std::end(blue), image.data.begin() + 8);
    std::ofstream((dir / "rows.png").string(), std::ios::binary) << utils::encode_png(image);

    auto& textures = facade->texture_store();
    textures.import_texture((dir / "rows.png").string(), "rows");
    ASSERT_EQ(textures.textures().size(), 1U);
    const auto views = textures.textures()[0]->read();
    ASSERT_EQ(views.size(), 1U);
    // The blue bottom row of the PNG now comes first in the stored data.
    EXPECT_TRUE(std::equal(std::begin(blue), std::end(blue), views[0]->data.begin()));
    EXPECT_THROW(textures.import_texture((dir / "missing.png").string(), "x"), std::exception);

    EXPECT_THROW(textures.create_cube_texture("sky", {}), std::out_of_range);
    const auto cube = textures.create_cube_texture("sky", std::vector<utils::Image>(6, image));
    EXPECT_TRUE(cube->is_cube_map());
    // One imported texture plus the cube makes two, so the failed import and the empty face list
    // left no entry behind.
    EXPECT_EQ(textures.textures().size(), 2U);
    textures.remove_texture(cube);
    EXPECT_EQ(textures.textures().size(), 1U);
    EXPECT_TRUE(facade->mesh_store().meshes().empty());
}

TEST_F(AssetFacade, MaterialEditsReachTheManagerAndTheWorkspace) {
    auto& materials = facade->material_store();
    materials.add_material("Paint");
    ASSERT_EQ(holder->dev_obj_stores().materials->size(), 1U);
    const auto paint = holder->dev_obj_stores().materials->get(0);
    EXPECT_EQ(paint.lock()->name(), "Paint");
    EXPECT_EQ(materials.materials().size(), 2U);  // and the built-in one

    utils::Image image({1, 1}, utils::pixel::RGBA8);
    auto& backend = *engine::render_backend();
    auto shared = backend.create_texture_2d({"shared", image.meta});
    // One texture fills two slots, so removal by name has to clear both and spare the ambient
    // slot, whose texture has another name.
    paint.lock()->set_diffuse_tex(shared);
    paint.lock()->set_specular_tex(shared);
    paint.lock()->set_ambient_tex(backend.create_texture_2d({"other", image.meta}));
    materials.remove_texture(paint, "shared");
    EXPECT_FALSE(paint.lock()->get_diffuse_tex());
    EXPECT_FALSE(paint.lock()->get_specular_tex());
    EXPECT_TRUE(paint.lock()->get_ambient_tex());

    const auto sampler = materials.create_sampler(paint, shared);
    ASSERT_TRUE(sampler);
    EXPECT_EQ(shared->get_sampler(), sampler);
    // An empty material reference yields a null sampler, not an exception.
    EXPECT_FALSE(materials.create_sampler(MaterialRef(), shared));

    materials.rename_material(paint, "default_material");
    // A name that is already taken gets a numbered suffix, so the rename succeeds and names stay
    // distinct.
    EXPECT_EQ(paint.lock()->name(), "default_material_1");
    materials.remove_material(paint);
    EXPECT_EQ(holder->dev_obj_stores().materials->size(), 0U);
}

}  // namespace
}  // namespace velmar::assets
