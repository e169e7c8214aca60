/*
 * Renders a box, an environment cube or both through MaterialPass and checks the pixels, the frame
 * sizes and the log lines that come out. The usual path is scene() for the command list, render()
 * to record it, output() to execute it and hand over colour and depth, and read() to bring the
 * colour back as an image. Asking for output() before the first render() gives empty handles. The
 * camera's id, 3, appears in the log messages the tests search for. Passes are synchronous and
 * triple buffered except in the double buffering test.
 */
#include "backend/system/cam_render_container.hpp"
#include "backend/core/device_context.hpp"
#include "backend/passes/material_pass.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "backend/passes/pipeline_cache.hpp"
#include "backend/system/render_backend.hpp"
#include "backend/wrappers/shape_meshes.hpp"
#include "backend/core/texture_handles.hpp"
#include "backend/wrappers/texture_wraps.hpp"
#include "device_fixture.hpp"
#include "pass_fixture.hpp"
#include "support/capture_sink.hpp"
#include "support/test_output.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace velmar::backend::test {
namespace {

// A camera 4 units in front of a 2 x 2 x 2 box at the origin, looking at it along +z.
struct MaterialPassTest : ::testing::Test {
    void SetUp() override {
        // The change of directory lasts for the whole process, so relative paths in later tests
        // start there too. If it fails, SetUp ends before the backend exists and gtest skips the
        // test body.
        ASSERT_EQ(::chdir(VELMAR_BINARY_DIR), 0);
        backend = create_render_backend(sync);
        // Looks the pipeline resources up in the backend at each call and holds nothing itself but
        // the fixture pointer.
        lookup = [this](std::string_view name, const utils::ImgSize& size) {
            return backend->render_system().pipeline_resources().get_pipeline(name, size);
        };
        box = build_box_mesh(backend->create_mesh(), {1, 1, 1}, {1, 1, 1});
        camera.width = camera.height = 64;
        camera.position = {0, 0, -5};
        camera.id = 3;
    }

    static RenderSystem::StartConfig style(bool async, utils::FrameBufferStyle mode) {
        RenderSystem::StartConfig config;
        config.async_scheduling = async;
        config.fb_style = mode;
        return config;
    }

    // The box drawn with `material`, or nothing.
    std::shared_ptr<const CommandList> scene(const std::optional<cmd_list::Material>& material) {
        auto list = std::make_shared<CommandList>();
        // Without a material the list stays empty, so a render shows what is drawn behind the
        // scene and nothing else.
        if (material) {
            list->add_material(*material);
            // As the engine emits them: the transform, then the mesh drawn with it.
            list->add_instance(Instance{});
            list->add_mesh({box->mesh(), false});
        }
        return list;
    }

    // Sets the ambient colour alone. As the tests pass no lights, this grey is what reaches the
    // target: 0.1 comes back as 26, and 0.5 over a texel value of 200 as 100.
    static cmd_list::Material ambient(float grey) {
        cmd_list::Material m;
        m.ambient = {grey, grey, grey, 1.0f};
        return m;
    }

    utils::Image read(const std::shared_ptr<Texture>& texture) {
        // The texture is dereferenced unchecked, so it must not be null. The image is moved out of
        // the temporary result, which spares a copy of the pixels.
        auto images = device().create_immediate_context()->read_image_view(texture->views.at(0));
        return std::move(*images.at(0));
    }

    Device& device() { return *backend->device; }

    const RenderSystem::StartConfig sync = style(false, utils::FrameBufferStyle::Triple);
    // Declared ahead of the lookup and the box, and so destroyed after them: the lookup reaches
    // into the backend and the box's mesh was created by it.
    std::unique_ptr<RenderBackend> backend;
    PipelineLookup lookup;
    std::shared_ptr<MeshWrapper> box;
    Camera camera;
    mat_internal::LightLists no_lights;
};

TEST_F(MaterialPassTest, AmbientBoxOnATransparentBackground) {
    velmar::test::ScopedCapture cap("device");
    MaterialPass pass(device(), lookup, sync);
    // Nothing recorded yet: no output.
    auto [none, no_depth] = pass.output();
    EXPECT_FALSE(none);
    EXPECT_FALSE(no_depth);

    pass.render(camera, scene(ambient(0.1f)), no_lights, nullptr);
    EXPECT_TRUE(cap.contains("Recording Ambient Pass 3 Pass"));
    auto [colour, depth] = pass.output();
    ASSERT_TRUE(colour);
    ASSERT_TRUE(depth);
    EXPECT_EQ(colour->name, "Material Pass Color");
    EXPECT_EQ(depth->name, "Material Pass Depth");
    const utils::Image image = read(colour);
    velmar::test::write_test_png("material_pass_ambient_box", image);
    EXPECT_EQ(image.meta.size, (utils::ImgSize{64, 64}));
    // 0.1 x 255 = 25.5000004 rounds to 26; alpha 1.
    EXPECT_EQ(pixel_at(image, 32, 32), rgba(26, 26, 26, 255));
    EXPECT_EQ(pixel_at(image, 0, 0), rgba(0, 0, 0, 0));
    EXPECT_EQ(pixel_at(image, 63, 63), rgba(0, 0, 0, 0));
    // The box's front face (z = -1, 4 units away) spans 1 / (4 tan 22.5) of the half height.
    const double half = 32.0 / (4.0 * std::tan(22.5));
    EXPECT_EQ(pixel_at(image, 32, static_cast<std::uint64_t>(32 - half + 1.5)), rgba(26, 26, 26, 255));
    EXPECT_EQ(pixel_at(image, 32, static_cast<std::uint64_t>(32 - half - 1.5)), rgba(0, 0, 0, 0));
}

TEST_F(MaterialPassTest, DiffuseTextureTintsTheAmbientColour) {
    // All four texels are equal, so neither the texture coordinates nor the filtering can change
    // the sampled colour.
    utils::Image texel(utils::ImageMetaData({2, 2}, utils::pixel::RGBA8),
                       std::vector<std::uint8_t>{200, 100, 50, 255, 200, 100, 50, 255, 200, 100, 50, 255, 200, 100,
                                                 50, 255});
    auto texture = backend->create_texture_2d({"tint", texel.meta});
    texture->update(texel);
    cmd_list::Material material = ambient(0.5f);
    material.diffuse_tex = gpu_texture(texture);
    material.diffuse_sampler = gpu_sampler(texture);

    MaterialPass pass(device(), lookup, sync);
    pass.render(camera, scene(material), no_lights, nullptr);
    const utils::Image image = read(pass.output().first);
    velmar::test::write_test_png("material_pass_textured_box", image);
    const std::uint32_t centre = pixel_at(image, 32, 32);
    // Takes byte i of the packed pixel, red lowest: i = 2 shifts by 16 and gives blue.
    const auto channel = [&](int i) { return static_cast<int>((centre >> (8 * i)) & 0xff); };
    // Half of 200, 100 and 50, as the ambient grey is 0.5. The tolerance of 1 allows for rounding
    // on the way through 8-bit channels; alpha has to be exact.
    EXPECT_NEAR(channel(0), 100, 1);
    EXPECT_NEAR(channel(1), 50, 1);
    EXPECT_NEAR(channel(2), 25, 1);
    EXPECT_EQ(channel(3), 255);
}

// The first render has box and cube together: the centre must keep the box's grey while two
// opposite corners show the +z face. The second has the cube alone, seen the other way.
TEST_F(MaterialPassTest, EnvironmentBoxFillsWhatTheSceneLeavesEmpty) {
    // Faces +x, -x, +y, -y, +z, -z in six colours; the camera looks along +z.
    const std::array<std::array<std::uint8_t, 4>, 6> colours = {
        {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255},
         {255, 0, 255, 255}}};
    const utils::ImageMetaData meta({4, 4}, utils::pixel::RGBA8);
    std::array<utils::Image, 6> faces;
    for (std::size_t f = 0; f < 6; ++f) {
        std::vector<std::uint8_t> bytes;
        // Sixteen copies of one colour fill a 4 x 4 face, so any pixel that shows the face gives
        // its exact colour.
        for (int i = 0; i < 16; ++i) bytes.insert(bytes.end(), colours[f].begin(), colours[f].end());
        faces[f] = utils::Image(meta, std::move(bytes));
    }
    auto cube = backend->create_cube_texture({"sky", meta});
    cube->update(faces);

    velmar::test::ScopedCapture cap("device");
    MaterialPass pass(device(), lookup, sync);
    pass.render(camera, scene(ambient(0.1f)), no_lights, gpu_texture(cube));
    EXPECT_TRUE(cap.contains("Recording Env Pass 3 Pass"));
    const utils::Image image = read(pass.output().first);
    velmar::test::write_test_png("material_pass_environment", image);
    EXPECT_EQ(pixel_at(image, 32, 32), rgba(26, 26, 26, 255));  // the box stays in front
    EXPECT_EQ(pixel_at(image, 1, 1), rgba(0, 255, 255, 255));
    EXPECT_EQ(pixel_at(image, 62, 62), rgba(0, 255, 255, 255));

    // Turned half round (180 degrees about y) the camera sees the -z face.
    camera.rotation = {0.0f, 1.0f, 0.0f, 0.0f};
    // The empty scene also shows that the environment is drawn when the command list holds
    // nothing.
    pass.render(camera, scene(std::nullopt), no_lights, gpu_texture(cube));
    const utils::Image back = read(pass.output().first);
    EXPECT_EQ(pixel_at(back, 32, 32), rgba(255, 0, 255, 255));
}

// Seen from inside, as a skybox is: each face in its own colour with a white top-left quadrant,
// which must show at the top left of the view, whichever way the camera turns. The world is
// right-handed, so a camera looking along +z has -x on its right; the box puts +X there.
TEST_F(MaterialPassTest, EnvironmentBoxFacesAreSeenFromInsideUnmirrored) {
    const std::array<std::array<std::uint8_t, 3>, 6> colours = {
        {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 0}, {0, 200, 200}, {200, 0, 200}}};
    const utils::ImageMetaData meta({8, 8}, utils::pixel::RGBA8);
    std::array<utils::Image, 6> faces;
    for (std::size_t f = 0; f < 6; ++f) {
        std::vector<std::uint8_t> bytes;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The mark covers a quarter of the face, so its inner corner is the middle of the
                // face. A mirrored face would show it at the top right or bottom left, and one
                // turned by 180 degrees at the bottom right.
                const bool mark = x < 4 && y < 4;
                for (int c = 0; c < 3; ++c) bytes.push_back(mark ? 255 : colours[f][c]);
                bytes.push_back(255);
            }
        faces[f] = utils::Image(meta, std::move(bytes));
    }
    auto cube = backend->create_cube_texture({"sky", meta});
    cube->update(faces);
    MaterialPass pass(device(), lookup, sync);
    // Puts the camera at the origin, so that the turns below change its direction only.
    camera.position = {0, 0, 0};
    // Sine and cosine of 45 degrees, the half angle of a quarter turn. For example (0, -h, 0, h)
    // is -90 degrees about y and swings the view from +z to -x, where the +X face is expected.
    const float h = std::sqrt(0.5f);
    struct Turn {
        const char* name;
        std::array<float, 4> rotation;
        std::size_t face;  // +X, -X, +Y, -Y, +Z, -Z
    };
    const Turn turns[] = {
        {"ahead", {0, 0, 0, 1}, 4},
        {"turned right (-90 degrees about y)", {0, -h, 0, h}, 0},
        {"turned left (+90 degrees about y)", {0, h, 0, h}, 1},
        {"turned round", {0, 1, 0, 0}, 5},
        {"looking up (-90 degrees about x)", {-h, 0, 0, h}, 2},
        {"looking down (+90 degrees about x)", {h, 0, 0, h}, 3},
    };
    const std::uint32_t white = rgba(255, 255, 255, 255);
    for (const Turn& turn : turns) {
        // Names the turn in any failure message, since the same checks run for all six.
        SCOPED_TRACE(turn.name);
        camera.rotation = turn.rotation;
        pass.render(camera, scene(std::nullopt), no_lights, gpu_texture(cube));
        const utils::Image image = read(pass.output().first);
        const auto& c = colours[turn.face];
        const std::uint32_t face = rgba(c[0], c[1], c[2], 255);
        // One probe in each quadrant of the 64 x 64 view, well away from the centre lines where
        // the mark's edges run. Only the top left one may be white.
        EXPECT_EQ(pixel_at(image, 12, 12), white) << "the mark is not at the top left";
        EXPECT_EQ(pixel_at(image, 52, 12), face);
        EXPECT_EQ(pixel_at(image, 12, 52), face);
        EXPECT_EQ(pixel_at(image, 52, 52), face);
        if (turn.face == 2) velmar::test::write_test_png("material_pass_environment_up", image);
    }
}

TEST_F(MaterialPassTest, DoubleBufferingShowsTheFrameOfTwoTicksEarlier) {
    MaterialPass pass(device(), lookup, style(true, utils::FrameBufferStyle::Double));
    // Each tick renders at another size, so the output tells which tick it came from.
    const std::array<std::uint64_t, 4> sizes = {64, 48, 32, 16};
    std::vector<std::uint64_t> shown;
    for (std::uint64_t size : sizes) {
        // Read before this tick's render, so each entry in shown can come from an earlier tick
        // only; 0 stands for no texture.
        auto [colour, depth] = pass.output();
        shown.push_back(colour ? colour->views.at(0).meta.size.width : 0);
        // A second pipe on the same camera reads the same frame.
        EXPECT_EQ(pass.output().first, colour);
        camera.width = camera.height = size;
        pass.render(camera, scene(ambient(0.1f)), no_lights, nullptr);
    }
    // Tick 1: nothing yet; tick 2: the warm-up shows the pass set's own (tick 1) targets; tick 3
    // collects tick 1's frame, tick 4 tick 2's.
    EXPECT_EQ(shown, (std::vector<std::uint64_t>{0, 64, 64, 48}));
    // The loop has ended, so this is what a fifth tick would read: the frame 32 pixels wide, whose
    // centre is (16, 16).
    const utils::Image image = read(pass.output().first);  // tick 3's
    EXPECT_EQ(pixel_at(image, 16, 16), rgba(26, 26, 26, 255));
}

TEST_F(MaterialPassTest, AnUnreadCameraKeepsOneFrameAndAZeroSizedOneDrawsNothing) {
    velmar::test::ScopedCapture cap("device");
    velmar::test::ScopedCapture warnings("backend");
    MaterialPass pass(device(), lookup, sync);
    // Five frames are recorded and none is read. They must not queue up: the single output() below
    // may execute the ambient pass just once.
    for (int tick = 0; tick < 5; ++tick) pass.render(camera, scene(ambient(0.1f)), no_lights, nullptr);
    // Drops the lines logged while recording, so that the count covers output() alone.
    cap.sink().clear();
    pass.output();
    const auto lines = cap.sink().lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& l) { return l.message == "Executing Ambient Pass 3 Pass"; }),
              1);

    cap.sink().clear();
    warnings.sink().clear();
    // Only the width becomes 0, while the height stays 64 as the message shows. Three ticks at
    // that size must warn once and execute nothing.
    camera.width = 0;
    for (int tick = 0; tick < 3; ++tick) {
        pass.render(camera, scene(ambient(0.1f)), no_lights, nullptr);
        pass.output();
    }
    const auto zero = warnings.sink().lines();
    EXPECT_EQ(std::count_if(zero.begin(), zero.end(),
                            [](const auto& l) { return l.message == "Camera 3 of Size 0 x 64 Not Drawn"; }),
              1);
    // Holds for the three zero-sized ticks alone, because this capture was cleared before them.
    EXPECT_FALSE(cap.contains("Executing"));
}

}  // namespace
}  // namespace velmar::backend::test
