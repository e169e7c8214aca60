#include "backend_fixture.hpp"
#include "backend/material.hpp"
#include "backend/render_backend.hpp"
#include "backend/render_records.hpp"
#include "engine/camera_component.hpp"
#include "engine/game_scene.hpp"
#include "engine/graphics_component.hpp"
#include "engine/light_component.hpp"
#include "engine/material_component.hpp"
#include "engine/mesh_component.hpp"
#include "engine/render_backend_holder.hpp"
#include "engine/scene.hpp"
#include "engine/screen_component.hpp"
#include "engine/skybox_component.hpp"
#include "engine/translation_component.hpp"
#include "support/temp_dir.hpp"
#include "workspace/workspace_holder.hpp"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace velmar::workspace {
namespace {

std::string file_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

utils::Image pattern(std::uint64_t side, std::uint8_t seed) {
    utils::Image image({side, side}, utils::pixel::RGBA8);
    for (std::size_t i = 0; i < image.data.size(); ++i) image.data[i] = static_cast<std::uint8_t>(seed + i * 5);
    return image;
}

class WorkspaceRoundTrip : public test::BackendTest {
protected:
    struct Session {
        Session() : scene(engine::create_scene({})), holder(media, scene, Template2DWrap{&templates}, {}) {}
        engine_system::GameScene scene;
        NoMediaAssets media;
        TextTemplate2DContainer templates;
        WorkSpaceHolder holder;
    };

    test::TempDir dir;
};

TEST_F(WorkspaceRoundTrip, DeviceObjectsLightsCameraAndHierarchySaveLoadAndSaveToTheSameBytes) {
    auto& backend = *engine::render_backend();
    std::string first_save;
    {
        Session session;
        auto triangles = backend.create_mesh();
        triangles->mesh()->name = "tri";
        backend::set_mesh_vertices(*triangles, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        backend::set_mesh_tex_coords(*triangles, {{0, 0}, {1, 0}, {0, 1}});
        backend::set_mesh_indices(*triangles, {{0, 1, 2}});
        auto lines = backend.create_mesh(backend::Mesh::Lines);
        lines->mesh()->name = "edges";
        backend::set_mesh_vertices(*lines, {{0, 0, 0}, {3, 3, 3}});
        auto quad = backend.create_mesh();
        backend::set_mesh_vertices(*quad, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        backend::set_mesh_normals(*quad, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
        backend::set_mesh_indices(*quad, {{0, 1, 2}, {0, 2, 3}});

        const auto flat_image = pattern(4, 1);
        auto flat = backend.create_texture_2d("flat", flat_image.meta);
        flat->update(flat_image);
        backend::TextureDesc cube_desc;
        cube_desc.mip_maps = true;
        cube_desc.meta = pattern(8, 0).meta;
        cube_desc.target = backend::texture::target_type::cube_map;
        auto cube = std::dynamic_pointer_cast<backend::ITextureCubeMapWrap>(backend.create_texture("sky", cube_desc));
        ASSERT_TRUE(cube);
        std::array<utils::Image, 6> faces;
        for (std::uint8_t i = 0; i < 6; ++i) faces[i] = pattern(8, static_cast<std::uint8_t>(30 * i));
        cube->update(faces);
        session.holder.add_texture(cube);
        flat->set_sampler(backend.create_sampler(backend::SamplerDesc{0, 0, 1, 2, 2, 2, 0, 4, 0, 1}));

        auto& materials = backend.material_manager();
        const auto red = materials.create_default_material("Red");
        red.lock()->set_diffuse_tex(flat);
        const auto blue = materials.create_default_material("Blue");
        blue.lock()->set_diffuse({0, 0, 1, 1});
        blue.lock()->set_specular_tex(cube);
        ASSERT_TRUE(session.holder.create_texture_sampler(blue, cube));

        auto& scene = session.scene;
        auto root = scene.create_object("Root", nullptr);
        root->add_component(std::make_shared<engine::TranslationComponent>());
        root->add_component(std::make_shared<engine::GraphicsComponent>());
        auto meshes = std::make_shared<engine::MeshComponent>();
        meshes->meshes->assign({triangles, lines, quad});
        root->add_component(meshes);
        auto material_list = std::make_shared<engine::MaterialComponent>();
        material_list->materials = {red, blue, red};
        root->add_component(material_list);
        auto lamp = scene.create_object("Lamp", root);
        auto light = std::make_shared<engine::LightComponent>();
        light->set_type(2);
        light->set_color({0.5f, 0.25f, 1});
        light->set_cutoff(20);
        light->set_shadow_enabled(true);
        lamp->add_component(light);
        auto directional = std::make_shared<engine::LightComponent>();
        directional->set_direction({0, -1, 0});
        scene.create_object("Sun", nullptr)->add_component(directional);
        auto camera = std::make_shared<engine::CameraComponent>(640, 360);
        camera->set_far_plane(500);
        scene.create_object("Camera", lamp)->add_component(camera);
        scene.create_object("Sky", nullptr)->add_component(std::make_shared<engine::SkyboxComponent>(cube));
        lamp->add_component(std::make_shared<engine::ScreenComponent>(256.0f, 128.0f));

        const auto result = session.holder.save((dir / "a").string());
        ASSERT_TRUE(result.ok) << result.message;
        first_save = file_text(dir / "a" / "bin_data");
        // The application has one workspace manager; this test's second one must not find the
        // first one's materials in the shared material manager.
        for (const auto& material : {red, blue}) materials.remove_material(material.lock()->id());
    }

    Session session;
    const auto loaded = session.holder.load((dir / "a").string(), {});
    ASSERT_TRUE(loaded.ok) << loaded.message;
    ASSERT_TRUE(session.holder.save((dir / "b").string()).ok);
    EXPECT_EQ(file_text(dir / "b" / "bin_data"), first_save);

    const auto stores = session.holder.dev_obj_stores();
    EXPECT_EQ(stores.meshes->size(), 3U);
    EXPECT_EQ(stores.textures->size(), 2U);
    EXPECT_EQ(stores.samplers->size(), 2U);
    EXPECT_EQ(stores.materials->size(), 2U);

    const auto roots = session.holder.scene().root_objects();
    ASSERT_EQ(roots.size(), 3U);
    const auto lamp = roots[0]->children().at(0);
    const auto light = engine::get_components<engine::LightComponent>(*lamp).at(0);
    EXPECT_EQ(light->type(), 2);
    EXPECT_FLOAT_EQ(light->cutoff(), 20);
    EXPECT_TRUE(light->shadow_enabled());
    const auto screen = engine::get_components<engine::ScreenComponent>(*lamp).at(0);
    EXPECT_EQ(screen->size(), (std::pair<float, float>{256.0f, 128.0f}));
    const auto camera = engine::get_components<engine::CameraComponent>(*lamp->children().at(0)).at(0);
    EXPECT_EQ(camera->dimension(), (std::pair<std::uint32_t, std::uint32_t>{640, 360}));
    EXPECT_FLOAT_EQ(camera->far_plane(), 500);
    const auto sky = engine::get_components<engine::SkyboxComponent>(*roots[2]).at(0);
    ASSERT_TRUE(sky->skybox().texture);
    EXPECT_TRUE(sky->skybox().texture->is_cube_map());
    const auto faces = sky->skybox().texture->read();
    ASSERT_EQ(faces.size(), 6U);
    EXPECT_EQ(faces[3]->data, pattern(8, 90).data);
    const auto meshes = engine::get_components<engine::MeshComponent>(*roots[0]).at(0)->meshes;
    EXPECT_EQ(std::get<backend::Mesh::draw_mode_std>((*meshes)[1]->draw_mode()), backend::Mesh::Lines);
}

}  // namespace
}  // namespace velmar::workspace
