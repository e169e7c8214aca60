/*
 * Builds a scene with meshes, textures, materials, lights, a camera and a screen, saves it to a
 * folder and loads it into a new session. One test compares the saved bytes of both sessions and
 * inspects the loaded objects; the other renders the camera's view before saving and after loading
 * and compares every pixel. A session bundles a scene with its workspace holder, and the test's
 * temporary folder carries the data from one session to the next. The render test also replaces
 * the back end in between, so device objects cannot carry over.
 */
#include "backend_fixture.hpp"
#include "backend/wrappers/material.hpp"
#include "backend/system/render_backend.hpp"
#include "backend/binders/render_records.hpp"
#include "engine/components/camera_component.hpp"
#include "engine/scene/game_scene.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/components/light_component.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "backend/system/render_system_impl.hpp"
#include "backend/system/screen_renderer.hpp"
#include "engine/render_sync/engine_render_system.hpp"
#include "engine/components/pipe_component.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "engine/scene/scene.hpp"
#include "engine/components/screen_component.hpp"
#include "engine/components/skybox_component.hpp"
#include "engine/components/translation_component.hpp"
#include "support/temp_dir.hpp"
#include "support/test_output.hpp"
#include "workspace/folder/workspace_holder.hpp"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace velmar::workspace {
namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string.
std::string file_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Values wrap at 256, and as 5 is odd each value returns only after 256 bytes. A side of 8 gives 8
// * 8 * 4 = 256 bytes, so every value occurs exactly once and the seed decides where.
utils::Image pattern(std::uint64_t side, std::uint8_t seed) {
    utils::Image image({side, side}, utils::pixel::RGBA8);
    for (std::size_t i = 0; i < image.data.size(); ++i) image.data[i] = static_cast<std::uint8_t>(seed + i * 5);
    return image;
}

std::shared_ptr<engine::TranslationComponent> placed(glm::vec3 translate, glm::vec3 rotate = {}) {
    auto translation = std::make_shared<engine::TranslationComponent>();
    translation->translate = translate;
    translation->rotate = rotate;
    return translation;
}

// Rows are found through row_step, not width times 4, so padded rows would work too. The
// coordinates are not checked, and pixels must be 4 bytes wide. The copy avoids reading a 32-bit
// value through a byte pointer.
std::uint32_t pixel_at(const utils::Image& image, std::uint64_t x, std::uint64_t y) {
    std::uint32_t rgba = 0;
    std::memcpy(&rgba, image.data.data() + y * image.meta.row_step + x * 4, 4);
    return rgba;
}

class WorkspaceRoundTrip : public test::BackendTest {
protected:
    // Members are built in the order they are declared, and the holder is made from the other
    // three, so it must stay last. It is then also the first to be destroyed.
    struct Session {
        Session() : scene(engine::create_scene({})), holder(media, scene, Template2DWrap{&templates}, {}) {}
        engine_system::GameScene scene;
        NoMediaAssets media;
        TextTemplate2DContainer templates;
        WorkSpaceHolder holder;
    };

    // The scene both tests save, made in `session`: three meshes (one of lines), a flat texture
    // and a cube map with mips, two samplers, two materials, a spot and a directional light, a
    // camera and a screen below a lamp below the root, and a sky box. The camera looks along +z
    // at the root's meshes.
    struct Made {
        // Weak handles, which do not keep the materials alive. Rendering needs only the camera and
        // the screen, so these may stay empty.
        std::weak_ptr<backend::Material> red, blue;
        std::shared_ptr<engine::CameraComponent> camera;
        std::shared_ptr<engine::ScreenComponent> screen;
    };
    // Returns nothing and fills `made` instead, because the fatal assertions inside need a void
    // function. They leave only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE. `made` is set in the last statement and stays empty after an early
    // exit.
    void build_scene(Session& session, Made& made) {
        auto& backend = *engine::render_backend();
        auto triangles = backend.create_mesh();
        triangles->mesh()->name = "tri";
        backend::set_mesh_vertices(*triangles, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        backend::set_mesh_normals(*triangles, {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
        backend::set_mesh_tex_coords(*triangles, {{0, 0}, {1, 0}, {0, 1}});
        backend::set_mesh_indices(*triangles, {{0, 1, 2}});
        auto lines = backend.create_mesh(backend::Mesh::Lines);
        lines->mesh()->name = "edges";
        backend::set_mesh_vertices(*lines, {{-0.3f, 1.3f, 0}, {1.3f, 1.3f, 0}});
        backend::set_mesh_normals(*lines, {{0, 0, -1}, {0, 0, -1}});
        backend::set_mesh_tex_coords(*lines, {{0, 0}, {1, 1}});
        auto quad = backend.create_mesh();
        // The quad lies at z 0.5, behind the triangle at z 0 as the camera sees them, so the
        // triangle covers part of it.
        backend::set_mesh_vertices(*quad, {{0, 0, 0.5f}, {1, 0, 0.5f}, {1, 1, 0.5f}, {0, 1, 0.5f}});
        backend::set_mesh_normals(*quad, {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
        backend::set_mesh_tex_coords(*quad, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        backend::set_mesh_indices(*quad, {{0, 1, 2}, {0, 2, 3}});

        const auto flat_image = pattern(4, 1);
        auto flat = backend.create_texture_2d({"flat", flat_image.meta});
        flat->update(flat_image);
        backend::TextureCreateDesc cube_desc;
        cube_desc.mip_maps = true;
        // Only the size and format of this image are used; the pixels come from the faces below.
        cube_desc.meta = pattern(8, 0).meta;
        cube_desc.target = backend::texture::target_type::cube_map;
        auto cube = std::dynamic_pointer_cast<backend::ITextureCubeMapWrap>(backend.create_texture(cube_desc, "sky"));
        ASSERT_TRUE(cube);
        std::array<utils::Image, 6> faces;
        // The seeds are 0, 30, 60, 90, 120 and 150, so no two faces are alike and swapped faces
        // would be noticed.
        for (std::uint8_t i = 0; i < 6; ++i) faces[i] = pattern(8, static_cast<std::uint8_t>(30 * i));
        cube->update(faces);
        // Only the cube map is handed to the holder. The flat texture and the meshes are just
        // referenced from materials and components, yet the counts checked after loading require
        // them in the saved data.
        session.holder.add_texture(cube);
        flat->set_sampler(backend.create_sampler(backend::SamplerDesc{0, 0, 1, 2, 2, 2, 0, 4, 0, 1}));

        auto& materials = backend.material_manager();
        const auto red = materials.create_default_material("Red");
        red.lock()->set_diffuse_tex(flat);
        const auto blue = materials.create_default_material("Blue");
        blue.lock()->set_diffuse({0, 0, 1, 1});
        blue.lock()->set_specular_tex(cube);
        // This makes the second sampler; the first was attached to the flat texture above.
        ASSERT_TRUE(session.holder.create_texture_sampler(blue, cube));

        auto& scene = session.scene;
        // The first test finds objects by position, so creation order matters: Root, Sun and Sky
        // become roots 0, 1 and 2, the lamp is Root's first child and the camera object is the
        // lamp's first child.
        auto root = scene.create_object("Root", nullptr);
        root->add_component(placed({-0.5f, -0.5f, 4}, {0, 0, 0.2f}));
        root->add_component(std::make_shared<engine::GraphicsComponent>());
        auto meshes = std::make_shared<engine::MeshComponent>();
        meshes->meshes->assign({triangles, lines, quad});
        root->add_component(meshes);
        auto material_list = std::make_shared<engine::MaterialComponent>();
        // Materials pair with meshes by position: red for the triangle, blue for the lines and
        // again for the quad. The repeated entry must not become a third stored material.
        material_list->materials = {red, blue, blue};
        root->add_component(material_list);
        auto lamp = scene.create_object("Lamp", root);
        lamp->add_component(placed({0, 0, -1}));
        auto light = std::make_shared<engine::LightComponent>();
        light->set_type(2);
        light->set_color({0.5f, 0.25f, 1});
        light->set_cutoff(20);
        light->set_shadow_enabled(true);
        lamp->add_component(light);
        auto directional = std::make_shared<engine::LightComponent>();
        directional->set_direction({0.3f, -0.5f, 1});
        scene.create_object("Sun", nullptr)->add_component(directional);
        auto camera = std::make_shared<engine::CameraComponent>(256, 128);
        camera->set_far_plane(500);
        auto eye = scene.create_object("Camera", lamp);
        eye->add_component(camera);
        // In Root's space the offsets add up to x 0.5, y 0.5 and z -1 - 0.8 = -1.8, so the camera
        // faces the middle of the unit quad, 1.8 in front of the triangle and 2.3 in front of the
        // quad.
        eye->add_component(placed({0.5f, 0.5f, -0.8f}));
        scene.create_object("Sky", nullptr)->add_component(std::make_shared<engine::SkyboxComponent>(cube));
        // The screen has the camera's dimensions, and the render test expects a frame of just this
        // size.
        auto screen = std::make_shared<engine::ScreenComponent>(256.0f, 128.0f);
        lamp->add_component(screen);
        made = {red, blue, camera, screen};
    }

    // The camera's view through a pipe into the screen, through the engine's render system in the
    // application's back-end configuration (asynchronous recording, triple buffering).
    utils::Image render_view(Session& session, const Made& made) {
        engine::PipeComponent pipe(made.camera, made.screen);
        // The clock below captures this by reference, so it must outlive the render system and is
        // declared before it.
        std::int64_t now = 0;
        // A second a tick: the camera and light lists are built after the first tick.
        engine::RenderSystem system(session.scene.scene().controller().systems().object_query(),
                                    [&now] { return now += 1'000'000'000; });
        // The buffering counts frames, not time: the first frame seen from the synced camera is in
        // the screen's output after the sixth tick. Two more for margin.
        for (int tick = 0; tick < 8; ++tick) system.update();
        // Copies into the screen may still be running after the last tick, so each renderer is
        // waited for before the texture is read.
        for (const auto& renderer : engine::render_backend()->render_system().core().screen_renderers)
            renderer->wait_copies();
        auto images = made.screen->texture()->read();
        return std::move(*images.at(0));
    }

    test::TempDir dir;
};

TEST_F(WorkspaceRoundTrip, DeviceObjectsLightsCameraAndHierarchySaveLoadAndSaveToTheSameBytes) {
    std::string first_save;
    {
        // The inner scope ends the first session before the second begins; only the folder and the
        // saved text live on.
        Session session;
        Made made;
        ASSERT_NO_FATAL_FAILURE(build_scene(session, made));
        const auto result = session.holder.save((dir / "a").string());
        ASSERT_TRUE(result.ok) << result.message;
        first_save = file_text(dir / "a" / "bin_data");
        // The application has one workspace manager; this test's second one must not find the
        // first one's materials in the shared material manager.
        for (const auto& material : {made.red, made.blue})
            engine::render_backend()->material_manager().remove_material(material.lock()->id());
    }

    Session session;
    const auto loaded = session.holder.load((dir / "a").string(), {});
    ASSERT_TRUE(loaded.ok) << loaded.message;
    ASSERT_TRUE(session.holder.save((dir / "b").string()).ok);
    EXPECT_EQ(file_text(dir / "b" / "bin_data"), first_save);

    const auto stores = session.holder.dev_obj_stores();
    // Triangle, lines and quad make three meshes; the flat texture and the cube map make two
    // textures, each with its own sampler; Red and Blue are stored once each, although the
    // material list has three entries.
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
    EXPECT_EQ(camera->dimension(), (std::pair<std::uint32_t, std::uint32_t>{256, 128}));
    EXPECT_FLOAT_EQ(camera->far_plane(), 500);
    const auto sky = engine::get_components<engine::SkyboxComponent>(*roots[2]).at(0);
    ASSERT_TRUE(sky->skybox().texture);
    EXPECT_TRUE(sky->skybox().texture->is_cube_map());
    const auto faces = sky->skybox().texture->read();
    // The cube map has mip levels, but the read returns one image for each of the six faces.
    ASSERT_EQ(faces.size(), 6U);
    // Face 3 was made with seed 30 * 3 = 90.
    EXPECT_EQ(faces[3]->data, pattern(8, 90).data);
    const auto meshes = engine::get_components<engine::MeshComponent>(*roots[0]).at(0)->meshes;
    EXPECT_EQ(std::get<backend::Mesh::draw_mode_std>((*meshes)[1]->draw_mode()), backend::Mesh::Lines);
}

// The loaded workspace, in a fresh render back end, shows the camera's view exactly as the
// original scene did.
TEST_F(WorkspaceRoundTrip, TheLoadedSceneRendersTheSameFrame) {
    // Declared outside the scope because the picture must outlast the session and the back end
    // that made it.
    utils::Image original;
    {
        Session session;
        Made made;
        ASSERT_NO_FATAL_FAILURE(build_scene(session, made));
        original = render_view(session, made);
        const auto result = session.holder.save((dir / "a").string());
        ASSERT_TRUE(result.ok) << result.message;
    }
    velmar::test::write_test_png("workspace_frame_original", original);
    // The first session has ended by now, so its objects were released while their back end was
    // still installed. TearDown later releases the new back end.
    engine::release_render_backend();
    auto fresh = backend::create_render_backend({});
    engine::install_render_backend(fresh);

    Session session;
    const auto loaded = session.holder.load((dir / "a").string(), {});
    ASSERT_TRUE(loaded.ok) << loaded.message;
    const auto lamp = session.holder.scene().root_objects().at(0)->children().at(0);
    // The materials stay empty, as render_view uses only the camera and the screen.
    const Made made{{}, {}, engine::get_components<engine::CameraComponent>(*lamp->children().at(0)).at(0),
                    engine::get_components<engine::ScreenComponent>(*lamp).at(0)};
    const auto reloaded = render_view(session, made);
    velmar::test::write_test_png("workspace_frame_loaded", reloaded);

    // The sizes are asserted before any pixel is read, because the loops below assume 256 by 128
    // and pixel_at does not check its coordinates.
    ASSERT_EQ(original.meta.size, (utils::ImgSize{256, 128}));
    ASSERT_EQ(reloaded.meta.size, original.meta.size);
    // The view is worth comparing: the blue quad and the red-tinted textured triangle fill a good
    // part of it, over the grey sky box.
    std::uint64_t differing = 0, blue = 0, reddish = 0, sky = 0;
    std::set<std::uint32_t> colours;
    for (std::uint64_t y = 0; y < 128; ++y)
        for (std::uint64_t x = 0; x < 256; ++x) {
            const std::uint32_t rgba = pixel_at(original, x, y);
            // The bytes are R, G, B, A in memory, so on a little-endian machine red is the lowest.
            // Opaque pure blue reads as 0xffff0000, giving r 0, g 0 and b 255, and counts as blue.
            const int r = rgba & 0xff, g = rgba >> 8 & 0xff, b = rgba >> 16 & 0xff;
            differing += pixel_at(reloaded, x, y) != rgba;
            blue += b > 200 && r < 60 && g < 60;
            reddish += r > g + 60;
            sky += r > 60 && std::abs(r - g) < 10 && std::abs(g - b) < 10;
            colours.insert(rgba);
        }
    // The frame has 256 * 128 = 32768 pixels. These minimums keep two equally empty frames from
    // passing; they are taken from the original alone, which is enough because the last check
    // demands that no pixel differs.
    EXPECT_GT(blue, 800U);
    EXPECT_GT(reddish, 1500U);
    EXPECT_GT(sky, 10000U);
    EXPECT_GT(colours.size(), 1000U);
    EXPECT_EQ(differing, 0U) << "see test-output/workspace_frame_original.png and _loaded.png";
}

}  // namespace
}  // namespace velmar::workspace
