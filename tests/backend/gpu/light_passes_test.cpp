/*
 * Renders small scenes on the GPU, reads the pixels back and compares them with light values
 * worked out by hand on a scale of 0 to 255. In a rendered frame an ambient pass fills colour and
 * depth first, then each light adds its share on top, after a shadow pass of its own where it
 * casts shadows, so expected values are sums of an ambient and a diffuse part. Two tests swap the
 * frame buffer for a recorder and check the order, targets and state of the passes without
 * drawing. The fixture supplies device, context, pipelines and scene helpers to the LightPassTest
 * cases; the last test builds a whole render backend and drives lights through its services.
 */
#include "backend/passes/ambient_passes.hpp"
#include "backend/system/cam_render_container.hpp"
#include "backend/wrappers/descriptor_set.hpp"
#include "backend/passes/frame_buffer.hpp"
#include "backend/passes/light_pass_builder.hpp"
#include "backend/passes/light_space.hpp"
#include "backend/passes/light_steps.hpp"
#include "backend/passes/material_manager.hpp"
#include "backend/passes/material_pass.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "backend/system/render_backend.hpp"
#include "backend/system/render_system_impl.hpp"
#include "backend/wrappers/shape_meshes.hpp"
#include "backend/graph/render_pass_system.hpp"
#include "backend/binders/scene_pass_writes.hpp"
#include "backend/binders/shader_binder_pool.hpp"
#include "backend/wrappers/shader_texture_resource.hpp"
#include "backend/passes/shadow_target_pool.hpp"
#include "light_scene_fixture.hpp"
#include "support/capture_sink.hpp"
#include "support/test_output.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmar::backend::test {
namespace {

using LightPassTest = LightSceneTest;

const MaterialPass::FBStyle single_buffer{utils::FrameBufferStyle::Triple, false, std::nullopt};

// Makes a white point light pack of intensity 1. The constant attenuation factor is not set here,
// and the expected values below count on it being 1: with linear 1 at distance 4 the light falls
// to 1 / (1 + 4).
mat_internal::PointLightPack bulb(const glm::vec3& position, float linear, float quadratic) {
    mat_internal::PointLightPack pack{};
    pack.light.position = {position.x, position.y, position.z, 1.0f};
    pack.light.color = {1, 1, 1, 1};
    pack.light.direction = {0, 0, 1, 1};
    pack.light.intensity = 1.0f;
    pack.light.linear_factor = linear;
    pack.light.quadratic_factor = quadratic;
    pack.meta = {1, false, 1};
    return pack;
}

// Draws one box per case with differing lights and materials and checks the centre pixel, where
// the face is seen straight on, so the diffuse cosine is just the z part of the light's direction.
TEST_F(LightPassTest, RedDiffuseBoxUnderDirectionalAndPointLights) {
    // A box filling the middle of a 64 x 64 camera at the origin that looks along +z; its face
    // towards the camera lies 4 units away.
    const Camera camera = camera_at({0, 0, 0}, {0, 0, 1}, 64, 64);
    const auto mesh = box({1, 1, 1});
    // Every texel gets the same colour, so neither texture coordinates nor filtering can influence
    // the result. The data is a flat run of bytes, four per texel, hence the i % 4 that picks the
    // channel.
    auto texture_of = [&](std::array<std::uint8_t, 4> rgba) {
        auto texture = colour_texture({2, 2}, "material texture");
        utils::Image image({2, 2}, utils::pixel::RGBA8);
        for (std::size_t i = 0; i < image.data.size(); ++i) image.data[i] = rgba[i % 4];
        context->update_texture(texture, image);
        return texture;
    };
    const auto sampler = context->create_sampler(SamplerDesc{});
    const cmd_list::Material red = colours({0.1f, 0, 0, 1}, {1, 0, 0, 1});
    cmd_list::Material shiny = red;
    shiny.specular = {0, 1, 0, 1};
    cmd_list::Material textured = colours({0.1f, 0.1f, 0.1f, 1}, {1, 1, 1, 1});
    textured.diffuse_tex = texture_of({0, 0, 255, 255});
    textured.diffuse_sampler = sampler;
    cmd_list::Material flat_normals = red;  // a normal map that keeps the face's own normal
    flat_normals.unused_tex = texture_of({128, 128, 255, 255});
    flat_normals.unused_sampler = sampler;

    // (s60, 0, c60) has length 1 and z part 0.5, so a slanted sun gives half the diffuse light:
    // 0.5 * 255 is about 128.
    const float c60 = std::cos(glm::radians(60.0f)), s60 = std::sin(glm::radians(60.0f));
    const auto head_on = sun({0, 0, 1}, false);
    const auto slanted = sun({s60, 0, c60}, false);
    // The material is held by reference, so the materials above must outlive the table.
    struct Case {
        const char* name;
        mat_internal::LightLists lights;
        const cmd_list::Material& material;
        std::array<int, 3> centre;  // ±3
    };
    // An ambient of 0.1 gives 0.1 * 255 = 25.5, rounded to 26. This share is there whatever the
    // light does, so a face lit from behind still shows it.
    const int ambient = 26;
    // Sums above 255 saturate: two slanted suns give 26 + 128 + 128 = 282, seen as 255. For the
    // point lights, 255 / 5 = 51 and 255 / 2 is about 128. The blue texture cases expect red and
    // green at 0 although the material's ambient is 0.1 in all channels, so the texture has to
    // tint the ambient part as well as the diffuse one.
    const Case cases[] = {
        {"head-on sun", {{head_on}, {}, {}}, red, {255, 0, 0}},
        {"sun from behind the box", {{sun({0, 0, -1}, false)}, {}, {}}, red, {ambient, 0, 0}},
        {"sun at 60 degrees", {{slanted}, {}, {}}, red, {ambient + 128, 0, 0}},
        {"zero direction counts as +z", {{sun({0, 0, 0}, false)}, {}, {}}, red, {255, 0, 0}},
        {"two suns add", {{slanted, sun({-s60, 0, c60}, false)}, {}, {}}, red, {255, 0, 0}},
        {"specular highlight facing the viewer", {{head_on}, {}, {}}, shiny, {255, 255, 0}},
        {"no highlight from behind", {{sun({0, 0, -1}, false)}, {}, {}}, shiny, {ambient, 0, 0}},
        {"diffuse texture", {{slanted}, {}, {}}, textured, {0, 0, ambient + 128}},
        {"flat normal map", {{slanted}, {}, {}}, flat_normals, {ambient + 128, 0, 0}},
        {"point light, linear 1: 1 / (1 + 4)", {{}, {}, {bulb({0, 0, 0}, 1.0f, 0.0f)}}, red, {ambient + 51, 0, 0}},
        {"point light, quadratic 1/16: 1 / (1 + 16 / 16)",
         {{}, {}, {bulb({0, 0, 0}, 0.0f, 0.0625f)}},
         red,
         {ambient + 128, 0, 0}},
        {"point light, diffuse texture", {{}, {}, {bulb({0, 0, 0}, 1.0f, 0.0f)}}, textured, {0, 0, ambient + 51}},
    };
    // One MaterialPass serves all cases in turn, so anything a case leaves behind in the targets
    // or bindings would show up as a wrong value in the next.
    MaterialPass passes(*device, pipelines, single_buffer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto commands = command_list({{mesh, placed({0, 0, 5}), c.material}});
        const utils::Image image = render(passes, camera, commands, c.lights);
        // The loop variable is a reference into the array, which is what lets its address pick out
        // the first case. A loop by value would never match.
        if (&c == &cases[0]) velmar::test::write_test_png("light_red_box_head_on", image);
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(channel(image, 32, 32, ch), c.centre[ch], 3) << "channel " << ch;
        EXPECT_EQ(channel(image, 32, 32, 3), 255) << "the light passes keep the ambient pass's alpha";
        // Pixel (2, 2) lies outside the box. It must stay at zero in all four channels, which
        // shows that lights add nothing where no surface was drawn.
        for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(channel(image, 2, 2, ch), 0) << "background, channel " << ch;
    }
}

// Screens: a picture's top row shows at the top of a plane's front and its first column at the
// left; where a keyed picture is fully transparent, the surface behind the plane shows.
TEST_F(LightPassTest, APictureIsUprightOnAPlanesFrontAndItsKeyedTexelsShowWhatIsBehind) {
    // First four coloured quarters prove the picture's orientation, then a picture with a
    // transparent half is put in front of a red plane, with and without shadows.
    const auto sampler = context->create_sampler(SamplerDesc{});
    // Texels in image order: row 0 first, then row 1.
    auto picture = [&](std::array<std::array<std::uint8_t, 4>, 4> texels) {
        auto texture = colour_texture({2, 2}, "picture");
        utils::Image image({2, 2}, utils::pixel::RGBA8);
        // Texel i starts at byte i * 4, so texel 2, the first of the bottom row, lands at byte 8.
        for (std::size_t i = 0; i < 4; ++i) std::copy_n(texels[i].begin(), 4, image.data.begin() + i * 4);
        context->update_texture(texture, image);
        cmd_list::Material m = colours({0, 0, 0, 1}, {1, 1, 1, 1});
        // Ambient of 0.2 adds at most 51, too little to lift a channel over the threshold of 128
        // used below. A channel passes it by the sun's light alone.
        m.ambient = {0.2f, 0.2f, 0.2f, 1};
        m.diffuse_tex = texture;
        m.diffuse_sampler = sampler;
        return m;
    };
    const std::uint8_t o = 255;
    // Top row green then blue, bottom row red then white.
    const auto quadrants = picture({{{0, o, 0, o}, {0, 0, o, o}, {o, 0, 0, o}, {o, o, o, o}}});
    // The left half keyed out (wide enough that filtering leaves its middle fully transparent).
    cmd_list::Material keyed = quadrants;
    {
        keyed.diffuse_tex = colour_texture({8, 2}, "keyed picture");
        utils::Image image({8, 2}, utils::pixel::RGBA8);
        // i % 8 is the column. Columns 4 to 7 get green and alpha 255, for example i = 4 writes
        // bytes 17 and 19. Columns 0 to 3 are not written, and the test counts on the image
        // starting out as zero there.
        for (std::size_t i = 0; i < 16; ++i)
            if (i % 8 >= 4) image.data[i * 4 + 1] = image.data[i * 4 + 3] = o;
        context->update_texture(keyed.diffuse_tex, image);
    }

    // The plane faces +z: the camera looks at its front from +z.
    const Camera camera = camera_at({0, 0, 5}, {0, 0, 0}, 64, 64);
    // The direction is the way the light travels: (0, 0, -1) comes from the camera's side and
    // meets the plane's front head-on.
    const auto lights = mat_internal::LightLists{{sun({0, 0, -1}, false)}, {}, {}};
    MaterialPass passes(*device, pipelines, single_buffer);
    const auto front = plane(1);
    const utils::Image upright = render(passes, camera, command_list({{front, placed({0, 0, 0}), quadrants}}), lights);
    velmar::test::write_test_png("light_picture_on_plane", upright);
    struct Spot {
        const char* where;
        glm::vec3 point;
        std::array<int, 3> colour;
    };
    // Points lie well inside the four quarters, away from the middle lines where filtering blends
    // neighbouring texels. Each colour is a flag per channel, 1 for bright and 0 for dark.
    const Spot spots[] = {{"top left", {-0.5f, 0.5f, 0}, {0, 1, 0}},
                          {"top right", {0.5f, 0.5f, 0}, {0, 0, 1}},
                          {"bottom left", {-0.5f, -0.5f, 0}, {1, 0, 0}},
                          {"bottom right", {0.5f, -0.5f, 0}, {1, 1, 1}}};
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.where);
        const auto at = pixel_of(camera, spot.point);
        // On the screen as named: left is left and top is top.
        EXPECT_EQ(at[0] < 32, spot.point.x < 0);
        // Pixel rows count downwards while world y points up, so a point with positive y belongs
        // in rows below 32.
        EXPECT_EQ(at[1] < 32, spot.point.y > 0);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(channel(upright, at[0], at[1], ch) > 128, spot.colour[ch] == 1) << "channel " << ch;
    }

    // The keyed plane in front of a larger red one, lit from the camera's side: the keyed texels
    // neither hide the red plane nor cast a shadow on it.
    const cmd_list::Material red = colours({0.2f, 0, 0, 1}, {1, 0, 0, 1});
    // The ambient part of this red is only 0.2 * 255 = 51. If the keyed texels cast a shadow, the
    // red plane would drop to that and miss the bound of 200 checked below.
    struct Lighting {
        const char* name;
        mat_internal::LightLists lights;
    };
    // The sun without shadows tests that transparent texels leave no depth in front of the red
    // plane. The shadow-casting sun also tests that they leave none in the shadow map.
    const Lighting lightings[] = {{"a sun without shadows", lights},
                                  {"a shadow-casting sun", {{sun({0, 0, -1}, true)}, {}, {}}}};
    for (const Lighting& lighting : lightings) {
        SCOPED_TRACE(lighting.name);
        const utils::Image layered =
            render(passes, camera,
                   command_list({{front, placed({0, 0, 1}), keyed}, {plane(3), placed({0, 0, -1}), red}}),
                   lighting.lights);
        velmar::test::write_test_png(&lighting == &lightings[0] ? "light_keyed_plane_in_front"
                                                                 : "light_keyed_plane_in_front_shadowed",
                                     layered);
        // Both spots are projected at z = 1, on the front plane. The left one looks through its
        // transparent half at the red plane, the right one hits the green half.
        const auto keyed_spot = pixel_of(camera, {-0.5f, 0, 1});
        EXPECT_GT(channel(layered, keyed_spot[0], keyed_spot[1], 0), 200) << "the red plane behind the keyed texels";
        EXPECT_LT(channel(layered, keyed_spot[0], keyed_spot[1], 1), 60);
        const auto kept_spot = pixel_of(camera, {0.5f, 0, 1});
        EXPECT_GT(channel(layered, kept_spot[0], kept_spot[1], 1), 200) << "the kept green texels";
        EXPECT_LT(channel(layered, kept_spot[0], kept_spot[1], 0), 60);
    }
}

// The incomplete mesh is submitted in three frames, and in each frame the ambient, shadow and
// light passes all get the same command list. The box must be drawn each time, yet the log may
// hold only one message about the mesh.
TEST_F(LightPassTest, AMeshWithoutNormalsIsLeftOutOfEveryFrameAndReportedOnce) {
    // A triangle with positions only (what an import without normals used to hand over) in front
    // of the lit box, a shadow-casting sun over both: each frame still shows the box.
    auto bare = std::make_shared<MeshWrapperImpl>(context->create_mesh(Mesh::Triangles), device.get());
    set_mesh_vertices(*bare, {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}});
    set_mesh_indices(*bare, {{0, 1, 2}});
    const Camera camera = camera_at({0, 0, 0}, {0, 0, 1}, 64, 64);
    const cmd_list::Material red = colours({0.1f, 0, 0, 1}, {1, 0, 0, 1});
    const auto commands =
        command_list({{bare->mesh(), placed({3, 3, 4}), red}, {box({1, 1, 1}), placed({0, 0, 5}), red}});
    MaterialPass passes(*device, pipelines, single_buffer);
    // Capturing starts before the first frame, so a report made in frame 0 is counted too.
    velmar::test::ScopedCapture cap("backend");
    // The text includes the mesh's own id and ends before the resource id, so it matches a report
    // about whichever resource is found missing first.
    const std::string missing = "Mesh " + std::to_string(bare->id()) + " Doesn't Have Resource Id ";
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const utils::Image image = render(passes, camera, commands, {{sun({0, 0, 1}, true)}, {}, {}});
        EXPECT_NEAR(channel(image, 32, 32, 0), 255, 3);
    }
    int logged = 0;
    // rfind with position 0 can match only at the start of the message, which makes it a prefix
    // test. The comparison's true or false is added as 1 or 0.
    for (const auto& line : cap.sink().lines()) logged += line.message.rfind(missing, 0) == 0;
    EXPECT_EQ(logged, 1);
}

// Keeps what the light-pass builder records instead of recording it.
class PassList final : public frame_renderer::IFrameBuffer {
public:
    // What one record() call was given, without its record function. The shared pointers keep
    // pipeline and target textures alive for as long as the entry stays in the list.
    struct Pass {
        std::string name;
        std::shared_ptr<GraphicsPipeline> pipeline;
        IRenderPass::Target target;
        IPassBuilder::WriteFlags flags;
    };
    bool ready() override { return true; }
    void advance() override {}
    IRenderPass::Target collect() override { return {}; }
    // The record function is ignored, so no draw commands are made. The name is copied into a
    // string because a string_view does not own its characters and the list outlives the call.
    void record(std::string_view name, const RecordFunction&, const std::shared_ptr<GraphicsPipeline>& pipeline,
                const IRenderPass::Target& target, const IPassBuilder::WriteFlags& flags) override {
        passes.push_back({std::string(name), pipeline, target, flags});
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Pass& p : passes) out.push_back(p.name);
        return out;
    }
    // In order of recording, and it grows until the test clears it; a test that records twice has
    // to clear it in between.
    std::vector<Pass> passes;
};

// Shadow settings are written after the pack is made, so they replace whatever
// make_spot_light_pack chose. Position, direction and cone stay at the Light defaults.
mat_internal::SpotLightPack spot_pack(bool shadows, std::int32_t size_class) {
    Light light;
    light.type = Light::Spot;
    light.color = {1, 1, 1};
    auto pack = make_spot_light_pack(light);
    pack.meta.cast_shadows = shadows;
    pack.meta.shadow_size_class = size_class;
    return pack;
}

// One light whose program cannot be had: the other lights still light the camera's image, the
// camera shows its own target (not the broken light's shadow map), and the failure is logged
// once, not every frame.
TEST_F(LightPassTest, ALightWhoseProgramFailsLeavesTheOtherLights) {
    const Camera camera = camera_at({0, 0, 0}, {0, 0, 1}, 64, 64);
    const auto commands = command_list({{box({1, 1, 1}), placed({0, 0, 5}), colours({0.1f, 0, 0, 1}, {1, 0, 0, 1})}});
    // Throws for the spot light's program alone and hands all other names on to the fixture's
    // lookup, so the ambient, shadow and sun passes still get their pipelines.
    const PipelineLookup broken = [this](std::string_view name, const utils::ImgSize& size) {
        if (name == "Phong Spot") throw std::runtime_error("Get Shader Input Byte Exception");
        return pipelines(name, size);
    };
    // The sun comes first and works; the failing spot light also casts shadows, so a shadow map of
    // its own may already be in play when its program cannot be had.
    const mat_internal::LightLists lights{{sun({0, 0, 1}, true)}, {spot_pack(true, 1)}, {}};
    // Runs once with recording on the calling thread and once with a recording pool, since an
    // exception raised on another thread has to be caught there and must not reach render().
    for (const MaterialPass::FBStyle& style :
         {single_buffer, MaterialPass::FBStyle{utils::FrameBufferStyle::Double, true, 2}}) {
        SCOPED_TRACE(style.async_scheduling ? "double buffer, recording pool" : "single buffer");
        velmar::test::ScopedCapture cap("backend");
        MaterialPass passes(*device, broken, style);
        utils::Image image;
        // Taken before the first frame, so the measured time covers all four. Dividing two
        // durations gives a whole number: 3 seconds allow 1 + 0 = 1 message, 12 seconds allow 1 +
        // 2 = 3.
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 4; ++frame) ASSERT_NO_THROW(image = render(passes, camera, commands, lights));
        // Once per five seconds at most (a slow machine, or a sanitizer, may take longer than that).
        const auto most = 1 + (std::chrono::steady_clock::now() - start) / std::chrono::seconds(5);
        EXPECT_EQ(passes.output().first, passes.colour_target());
        EXPECT_NEAR(channel(image, 32, 32, 0), 255, 3) << "the sun still lights the box";
        EXPECT_EQ(channel(image, 2, 2, 3), 0) << "the background is the camera's, not a shadow map";
        const auto lines = cap.sink().lines();
        // The two numbers in the name are the camera's id and the light's index within its own
        // list, here camera 0 and spot light 0.
        const auto logged = std::count_if(lines.begin(), lines.end(), [](const auto& l) {
            return l.message.starts_with("Light Pass 0 0 Frame Step Failed: Get Shader Input Byte Exception");
        });
        EXPECT_GE(logged, 1);
        EXPECT_LE(logged, most);
    }
}

// Uses the recorder as the builder's frame, so the passes can be looked at one by one. The lists
// mix lights with and without shadows to show that only the former bring a shadow pass.
TEST_F(LightPassTest, PassesInLightOrderWithShadowPassesBeforeTheirLight) {
    ShaderBinderPool binders(*device);
    PassList frame;
    LightPassBuilder builder(*device, pipelines, &binders, &frame);
    Camera camera = camera_at({0, 0, 0}, {0, 0, 1}, 64, 64);
    // An id other than 0 makes sure that the number in the pass names comes from the camera and is
    // not a light index.
    camera.id = 3;
    const auto colour = colour_texture({64, 64});
    const auto depth = depth_texture({64, 64});
    const auto commands = command_list({{box({1, 1, 1}), placed({0, 0, 5}), colours({0.1f, 0, 0, 1}, {1, 0, 0, 1})}});

    const mat_internal::LightLists lights{{sun({0, -1, 0}, false), sun({0, -1, 0}, true)},
                                          {spot_pack(false, 1)},
                                          {bulb({0, 0, 0}, 1.0f, 0.0f)}};
    builder.record(camera, commands, lights, colour, depth);
    // Suns come first, then spot lights, then point lights. The index starts again at 0 for each
    // list, which is why the spot and the point light share the name "Light Pass 3 0". The one
    // shadow pass stands directly before the second sun, the light that samples it.
    EXPECT_EQ(frame.names(), (std::vector<std::string>{"Dir Light Pass 3 0", "Shadow Pass ", "Dir Light Pass 3 1",
                                                       "Light Pass 3 0", "Light Pass 3 0"}));
    for (const auto& pass : frame.passes) {
        SCOPED_TRACE(pass.name);
        ASSERT_TRUE(pass.pipeline);
        const auto& state = pass.flags.output_state;
        ASSERT_TRUE(state);
        if (pass.name == "Shadow Pass ") {
            EXPECT_TRUE(pass.target.colors.empty()) << "depth only";
            const auto& shadow_depth = pass.target.depth.value();
            EXPECT_EQ(shadow_depth->views.at(0).meta.size, (utils::ImgSize{1024, 1024}));
            EXPECT_EQ(shadow_depth->views.at(0).meta.format, utils::pixel::D32F);
            // Made for the light pass to sample without a copy.
            const auto binding = TextureResourceUpdater(dx()).update_texture_resource(shadow_depth);
            EXPECT_FALSE(binding.depth_copy);
            // The resource bound for sampling is the very one registered for the depth texture, so
            // what the shadow pass writes is what the light pass reads.
            EXPECT_EQ(binding.resource.get(), dx().textures.resource(shadow_depth->id).get());
            EXPECT_EQ(pass.flags.clear_color, (std::array<float, 4>{0, 0, 0, 0}));
            EXPECT_EQ(pass.flags.clear_depth, 1.0);
            EXPECT_EQ(pass.flags.clear_stencil, 1);
            EXPECT_FALSE(state->blend_enabled);
            // With depth cleared to 1, the far end, Less keeps the surface nearest to the light at
            // each texel of the map.
            EXPECT_EQ(state->depth_compare, CompareFunc::Less);
        } else {
            // Light passes draw straight into the camera's own colour and depth textures, the same
            // ones that hold the ambient result.
            EXPECT_EQ(pass.target.colors, (std::vector<std::shared_ptr<Texture>>{colour}));
            EXPECT_EQ(pass.target.depth, depth);
            // Clearing here would wipe out the ambient pass and the lights recorded earlier, or
            // the depth that the Equal test below relies on.
            EXPECT_FALSE(pass.flags.clear_color || pass.flags.clear_depth || pass.flags.clear_stencil);
            EXPECT_TRUE(state->blend_enabled);
            // Source and destination both weighted One make the blend a plain sum, for example 26
            // ambient + 128 from a light = 154, and the order of the lights does not change the
            // total.
            EXPECT_EQ(state->src_color, One);
            EXPECT_EQ(state->dst_color, One);
            EXPECT_EQ(state->src_alpha, One);
            EXPECT_EQ(state->dst_alpha, One);
            // Lights a pixel only where the surface is the one the ambient pass left in the depth
            // buffer, so hidden surfaces add nothing. Both passes must therefore work out exactly
            // the same depth for the same vertex.
            EXPECT_EQ(state->depth_compare, CompareFunc::Equal);
            EXPECT_TRUE(state->depth_test);
        }
    }

    // Without this the five passes from above would still be in the list and the check for no
    // passes would fail.
    frame.passes.clear();
    builder.record(camera, commands, {}, colour, depth);
    EXPECT_TRUE(frame.passes.empty()) << "no lights, no passes";
}

// Records the same lights twice. The first round checks size and uniqueness of the shadow targets,
// the second that they come back in the same order instead of being made anew.
TEST_F(LightPassTest, ShadowTargetsFollowTheSizeClassAndAreReusedNextFrame) {
    ShaderBinderPool binders(*device);
    PassList frame;
    LightPassBuilder builder(*device, pipelines, &binders, &frame);
    const Camera camera = camera_at({0, 0, 0}, {0, 0, 1}, 64, 64);
    const auto colour = colour_texture({64, 64});
    const auto depth = depth_texture({64, 64});
    // No meshes are drawn, yet the test expects a shadow pass for each light: the targets depend
    // on the lights, not on the scene.
    const auto commands = command_list({});

    auto sun_of_class = [](std::int32_t size_class) {
        auto pack = sun({0, -1, 0}, true);
        pack.meta.shadow_size_class = size_class;
        return pack;
    };
    const mat_internal::LightLists lights{{sun_of_class(0), sun_of_class(1), sun_of_class(5)},
                                          {spot_pack(true, 2), spot_pack(true, 2)},
                                          {}};
    // Collects the depth target of each shadow pass in order and then empties the recorder, so
    // each call sees just the passes recorded since the one before.
    auto shadow_targets = [&] {
        std::vector<std::shared_ptr<Texture>> out;
        for (const auto& pass : frame.passes)
            if (pass.name == "Shadow Pass ") out.push_back(*pass.target.depth);
        frame.passes.clear();
        return out;
    };
    builder.record(camera, commands, lights, colour, depth);
    const auto first = shadow_targets();
    ASSERT_EQ(first.size(), 5u);
    // Classes 0, 1 and 5 of the suns, then class 2 twice for the spot lights. Class 5 gets the
    // same 2048 as class 2.
    const std::uint64_t sizes[] = {800, 1024, 2048, 2048, 2048};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(first[i]->views.at(0).meta.size, (utils::ImgSize{sizes[i], sizes[i]})) << i;
    std::vector<std::int32_t> ids;
    for (const auto& t : first) ids.push_back(t->id);
    // std::unique drops only neighbouring duplicates, so the ids have to be sorted first. It
    // returns the end of the list exactly when all ids differ.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "every shadow pass has targets of its own";

    builder.record(camera, commands, lights, colour, depth);
    // Compares the shared pointers, not the contents. As first still owns the textures, a new
    // texture cannot turn up at an old address and pass for a reused one.
    EXPECT_EQ(shadow_targets(), first) << "the next frame reuses the same targets in the same order";
}

// Plane brightness at the point under the box, at a point the box moved to, and at a point far
// from both; under a sun (recorded on the calling thread and on a recording pool with double
// buffering) and under a spot light.
TEST_F(LightPassTest, SunStraightDownShadowsThePlaneUnderTheBoxOfThisFrame) {
    // The box hovers over one place in the first frame and over another in the next two. A shadow
    // map left from an earlier frame would darken the old place or leave the new one bright.
    const Camera camera = camera_at({0, 6, 8}, {0, 0, 0}, 128, 128);
    const auto ground = plane(6.0f);
    const auto cube = box({0.5f, 0.5f, 0.5f});
    const auto grey = colours({0.1f, 0.1f, 0.1f, 1}, {0.8f, 0.8f, 0.8f, 1});
    const Instance flat = placed({0, 0, 0}, {1, 0, 0}, -90.0f);  // facing +y
    const mat_internal::LightLists lights{{sun({0, -1, 0}, true)}, {}, {}};
    const glm::vec3 first_place(0, 0, 0), second_place(2.5f, 0, 0), elsewhere(-2.5f, 0, 0);
    // The box centre hangs 2 above the given ground point. With half sizes of 0.5 it covers
    // heights 1.5 to 2.5, clear of the ground.
    const auto box_at = [&](const glm::vec3& under) {
        return command_list({{ground, flat, grey}, {cube, placed(under + glm::vec3(0, 2, 0)), grey}});
    };
    auto brightness = [&](const utils::Image& image, const glm::vec3& point) {
        const auto [x, y] = pixel_of(camera, point);
        return channel(image, x, y, 0);
    };

    // A spot light 10 above the origin, looking down, its cone wide enough for all three points.
    Light lamp;
    lamp.type = Light::Spot;
    lamp.color = {1, 1, 1};
    lamp.position = {0, 10, 0};
    lamp.direction = {0, -1, 0};
    // These are full cone angles, so full brightness reaches 25 degrees from the axis. A ground
    // point 2.5 to the side and 10 below lies at about 14 degrees, inside the inner cone, so the
    // edge falloff plays no part.
    lamp.cutoff = 50.0f;
    lamp.outer_cutoff = 60.0f;
    lamp.constant_factor = 1.0f;
    lamp.linear_factor = 0.0f;
    const mat_internal::LightLists lamp_light{{}, {make_spot_light_pack(lamp)}, {}};

    struct Case {
        const char* name;
        const mat_internal::LightLists& lights;
        MaterialPass::FBStyle style;
        std::size_t lag;  // frames between recording and output
        bool spot;        // else the sun
    };
    const Case cases[] = {
        {"sun, single buffer", lights, single_buffer, 0, false},
        {"sun, double buffer, recording pool", lights, {utils::FrameBufferStyle::Double, true, 2}, 1, false},
        {"spot light, single buffer", lamp_light, single_buffer, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MaterialPass passes(*device, pipelines, c.style);
        std::vector<utils::Image> outputs;
        // Three frames, so that the index c.lag + 1 exists for a lag of 1. The second place is
        // repeated to push its image out of the double buffer.
        for (const auto& commands : {box_at(first_place), box_at(second_place), box_at(second_place)})
            outputs.push_back(render(passes, camera, commands, c.lights));
        // With a lag of 1, outputs[1] is the frame recorded with the box at the first place and
        // outputs[2] the one with it at the second; outputs[0] is not looked at.
        const utils::Image& before = outputs[c.lag];
        const utils::Image& after = outputs[c.lag + 1];
        if (&c == &cases[0]) {
            velmar::test::write_test_png("light_shadow_frame_1", before);
            velmar::test::write_test_png("light_shadow_frame_2", after);
        }
        if (&c == &cases[2]) velmar::test::write_test_png("light_spot_shadow", before);
        // Ambient 0.1 plus diffuse 0.8 times the cosine of the light at the point.
        auto lit = [&](const glm::vec3& point) {
            // The diffuse share is 0.8 * 255 = 204, so the sun gives 230 everywhere in the open.
            // For the spot light 2.5 to the side, the cosine is 10 / 10.31 = 0.97, giving 26 + 198
            // = 224.
            return 26.0f + 204.0f * (c.spot ? 10.0f / glm::length(glm::vec3(0, 10, 0) - point) : 1.0f);
        };
        const float shadowed = 26.0f;
        EXPECT_NEAR(brightness(before, elsewhere), lit(elsewhere), 4);
        EXPECT_NEAR(brightness(before, first_place), shadowed, 4) << "under the box only the ambient light";
        EXPECT_NEAR(brightness(before, second_place), lit(second_place), 4);
        EXPECT_NEAR(brightness(after, first_place), lit(first_place), 4) << "last frame's shadow is gone";
        // Under the spot light the ray to this place slants, but still meets the box: at height
        // 1.5 it is at x = 2.125, and the box covers 2 to 3.
        EXPECT_NEAR(brightness(after, second_place), shadowed, 4) << "the shadow moved with the box";
        EXPECT_NEAR(brightness(after, elsewhere), lit(elsewhere), 4);
    }
}

// Constant data a descriptor set holds for a register, as last written.
template <class T>
T constant(IDescriptorSet& set, std::uint32_t slot, std::size_t offset = 0) {
    // The reference cast throws if the set is of another type, and at() throws if nothing is held
    // for the slot, so either shows up as a failed test.
    const auto& entries = dynamic_cast<DescriptorImpl&>(set).constants().entries;
    T value{};
    // memcpy reads the value at a byte offset without needing it to be aligned for T. The caller
    // must keep offset + sizeof(T) within the bytes held.
    std::memcpy(&value, entries.at(slot).staging->bytes.data() + offset, sizeof(T));
    return value;
}

// A spot light at the camera, both looking along +z at a white wall 5 units away: each pixel of
// the middle row is checked against the cone, the attenuation and the diffuse cosine.
TEST_F(LightPassTest, SpotConeCutOffsAttenuationShadowAndCounter) {
    // Runs the ambient and spot passes by hand, without MaterialPass, so that the binder's
    // constants can be read back after the draw and compared alongside the pixels.
    const Camera camera = camera_at({0, 0, 0}, {0, 0, 1}, 64, 64);
    const utils::ImgSize size{64, 64};
    // The half turn about y makes the plane's front, which faces +z, look back at the camera. Its
    // ambient colour is black, so whatever brightness is read comes from the spot light.
    const auto commands = command_list(
        {{plane(20.0f), placed({0, 0, 5}, {0, 1, 0}, 180.0f), colours({0, 0, 0, 1}, {1, 1, 1, 1})}});
    struct Case {
        const char* name;
        float cutoff, outer_cutoff;  // full cone angles, degrees
        float constant, linear, quadratic, intensity;
        std::int32_t depth_range_class;
        // None passes no map. NoSampler passes a map but a null sampler, which must have the same
        // effect as no map.
        enum { None, Clear, Blocked, NoSampler } shadow;
    };
    const Case cases[] = {
        {"default cones and factors", 30, 45, 0.1f, 1.0f, 0.0f, 4.0f, 1, Case::None},
        {"quadratic only", 20, 40, 1.0f, 0.0f, 0.04f, 1.6f, 0, Case::None},
        {"equal cut-offs: a hard edge", 40, 40, 1.0f, 0.0f, 0.0f, 0.8f, 2, Case::None},
        {"shadow map at the far plane shadows nothing", 30, 50, 1.0f, 0.0f, 0.0f, 0.8f, 1, Case::Clear},
        {"shadow map at the near plane shadows the cone", 30, 50, 1.0f, 0.0f, 0.0f, 0.8f, 1, Case::Blocked},
        {"shadow map without a sampler is not used", 30, 50, 1.0f, 0.0f, 0.0f, 0.8f, 7, Case::NoSampler},
    };
    ShaderBinderPool binders(*device);
    ShadowTargetPool shadow_maps(*device);
    const auto sampler = context->create_sampler(SamplerDesc{});
    for (const Case& c : cases) {
        // Hands the maps of the previous case back to the pool. That case waited for its light
        // pass before finishing, so the GPU is done with them.
        shadow_maps.recycle();
        SCOPED_TRACE(c.name);
        Light light;
        light.type = Light::Spot;
        light.color = {1, 1, 1};
        light.intensity = c.intensity;
        light.cutoff = c.cutoff;
        light.outer_cutoff = c.outer_cutoff;
        light.constant_factor = c.constant;
        light.linear_factor = c.linear;
        light.quadratic_factor = c.quadratic;
        auto pack = make_spot_light_pack(light);
        pack.meta.depth_range_class = c.depth_range_class;

        ShadowMap shadow;
        if (c.shadow != Case::None) {
            // A shadow map as the light-pass builder's pool makes it: sampled as it is.
            shadow.depth = shadow_maps.acquire({false, utils::ImageMetaData({256, 256}, utils::pixel::D32F),
                                                texture::target_type::texture_2d, texture::sample_bits::x1});
            // Depth 0 everywhere puts a blocker at the near plane, in front of the wall, and
            // shadows the entire cone. Depth 1 is the far plane, so nothing lies in front of the
            // wall.
            clear_depth(shadow.depth, c.shadow == Case::Blocked ? 0.0 : 1.0);
        }
        const auto colour = colour_texture(size);
        const auto depth = depth_texture(size);
        // The ambient pass must clear both targets and write depth, because the light pass clears
        // nothing and is blended over what it finds.
        IPassBuilder::WriteFlags ambient_writes;
        ambient_writes.clear_color = std::array<float, 4>{0, 0, 0, 0};
        ambient_writes.clear_depth = 1.0;
        ambient_writes.output_state = IPassBuilder::OutputState{};
        auto ambient = passes->create_pass(
            "Ambient", create_ambient_exec_queue(camera, create_binder_t<AmbientBinder>(binders), commands),
            pipelines("Custom Color", size), {{colour}, depth}, ambient_writes);
        auto binder = create_binder_t<PhongSpotLight>(binders);
        // The counter lives outside the binder and carries over from earlier draws, so the check
        // compares it with its value from just before, not with a fixed number.
        const std::int32_t counter_before = spot_sample_counter();
        auto lit = passes->create_pass("Spot",
                                       create_spot_light_exec_queue(pack, camera, shadow,
                                                                    c.shadow == Case::NoSampler ? nullptr : sampler,
                                                                    binder, commands),
                                       pipelines("Phong Spot", size), {{colour}, depth}, light_pass_writes());
        // Ambient goes first, since it lays down the colour and depth that the spot pass builds
        // on.
        ambient->execute();
        lit->execute();
        lit->wait();

        // The record as uploaded: half-angle cosines, then linear, constant, quadratic.
        EXPECT_FLOAT_EQ(constant<float>(binder->light_set(), 0, 52), std::cos(glm::radians(c.cutoff * 0.5f)));
        // The light's angles span the whole cone, while the record holds the cosine of half of
        // each: 45 degrees is stored as cos(22.5) = 0.924.
        EXPECT_FLOAT_EQ(constant<float>(binder->light_set(), 0, 56), std::cos(glm::radians(c.outer_cutoff * 0.5f)));
        EXPECT_EQ(constant<float>(binder->light_set(), 0, 60), c.linear);
        EXPECT_EQ(constant<float>(binder->light_set(), 0, 64), c.constant);
        EXPECT_EQ(constant<float>(binder->light_set(), 0, 68), c.quadratic);
        // One material command: the counter advanced once and was written to cb6.
        EXPECT_EQ(spot_sample_counter(), (counter_before + 1) % 200);
        EXPECT_EQ(constant<std::int32_t>(binder->material_set(), 6), spot_sample_counter());
        const bool shadowed = c.shadow == Case::Clear || c.shadow == Case::Blocked;
        // Offset 12 in slot 5 holds the flag that turns shadow lookup on. It is 1 only if the map
        // and the sampler are both there.
        EXPECT_EQ(constant<std::int32_t>(binder->material_set(), 5, 12), shadowed ? 1 : 0);
        // The light-space matrix maps the depth range class's near and far planes to 0 and 1.
        const auto light_space = constant<glm::mat4>(binder->transform_set(), 1);
        const DepthRange range = spot_depth_range(c.depth_range_class);
        // The light sits at the origin and looks along +z, so (0, 0, distance) is a point on its
        // axis. Dividing by w turns the projected point into the depth a shadow map would store.
        auto light_depth = [&](float distance) {
            const glm::vec4 p = light_space * glm::vec4(0, 0, distance, 1);
            return p.z / p.w;
        };
        // With a near plane of 0 the tested point would be the light's own position, where a
        // perspective matrix yields w = 0 and the division has no meaning.
        if (range.near_plane > 0.0f) {
            EXPECT_NEAR(light_depth(range.near_plane), 0.0f, 1e-5f);
        }
        EXPECT_NEAR(light_depth(range.far_plane), 1.0f, 1e-5f);

        const utils::Image image = read(colour);
        if (&c == &cases[0]) velmar::test::write_test_png("light_spot_default", image);
        const float cos_inner = std::cos(glm::radians(c.cutoff * 0.5f));
        const float cos_outer = std::cos(glm::radians(c.outer_cutoff * 0.5f));
        const float t = std::tan(22.5f);
        // Takes every third column from the middle to the right edge, which runs from the cone's
        // axis outwards.
        for (std::uint32_t x = 32; x < 64; x += 3) {
            // The ray through the pixel centre and the wall point it meets.
            const float ndc_x = (static_cast<float>(x) + 0.5f) / 32.0f - 1.0f;
            const float ndc_y = 1.0f - 32.5f / 32.0f;
            const glm::vec3 ray = glm::normalize(glm::vec3(ndc_x * t, ndc_y * t, 1.0f));
            // The ray has length 1, and both the light's axis and the wall's normal lie along z.
            // This one cosine therefore serves the cone test, the distance to the wall and the
            // diffuse term.
            const float cos_angle = ray.z;
            const float distance = 5.0f / cos_angle;
            // Falls from 1 at the inner cone to 0 at the outer one, linear in the cosine. For 30
            // and 45 degrees the limits are 0.966 and 0.924, so a cosine of 0.945 gives about 0.5.
            // Where the angles are equal, 1e-4 stands in for the zero divisor and the slope
            // becomes a near step.
            const float cone =
                std::clamp((cos_angle - cos_outer) / std::max(cos_inner - cos_outer, 1e-4f), 0.0f, 1.0f);
            const float attenuation = 1.0f / (c.constant + c.linear * distance + c.quadratic * distance * distance);
            // On the axis the default case gives 4 / (0.1 + 5) = 0.78, about 200. The min mirrors
            // the 8-bit target, which cannot store more than full brightness.
            float expected = std::min(1.0f, c.intensity * cone * attenuation * cos_angle) * 255.0f;
            if (c.shadow == Case::Blocked) expected = 0.0f;
            // A hard edge may fall inside the pixel: skip the pixels next to it.
            if (c.cutoff == c.outer_cutoff && std::abs(cos_angle - cos_outer) < 0.01f) continue;
            EXPECT_NEAR(channel(image, x, 32, 0), expected, 4.0f) << "column " << x;
        }
    }
}

// The render system's own light records reach the camera's image: on or off, turned by their
// rotation, with their default shadow on.
TEST(LightsOfTheRenderSystem, LightTheCamerasImage) {
    // The working directory belongs to the whole process, so it stays changed for tests that run
    // after this one.
    ASSERT_EQ(::chdir(VELMAR_BINARY_DIR), 0);
    RenderSystem::StartConfig config;
    config.async_scheduling = false;
    auto backend = create_render_backend(config);
    RenderSystem& rs = backend->render_system();
    auto box = build_box_mesh(backend->create_mesh(), {1, 1, 1}, {1, 1, 1});
    // Ambient 0.1, diffuse red, white specular of shininess 32.
    auto material = backend->material_manager().create_default_material("Box").lock();
    // Camera and light are references to the records held by the services. Writing to them is how
    // the test changes what the next render() sees.
    Camera& camera = rs.camera_service().create().second.get();
    camera.width = camera.height = 64;
    camera.position = {0, 0, -5};  // looking along +z at the box's face at z = -1
    Light& light = rs.light_service().create().second.get();
    light.color = {1, 1, 1};

    struct Case {
        const char* name;
        std::array<float, 3> direction;
        std::array<float, 4> rotation;
        bool on;
        std::uint32_t centre;
    };
    // A rotation of four zeros has to leave the direction as it is: the head-on case depends on
    // it.
    const std::array<float, 4> none{0, 0, 0, 0}, half_turn_about_y{0, 1, 0, 0};
    // Head-on, red is already full from the diffuse part, and the white highlight fills green and
    // blue to 255. Switching the light off must leave the same 26 as lighting the box from behind,
    // namely the ambient part alone.
    const Case cases[] = {
        {"head-on: diffuse red and a white highlight", {0, 0, 1}, none, true, rgba(255, 255, 255, 255)},
        {"from behind: ambient only", {0, 0, -1}, none, true, rgba(26, 26, 26, 255)},
        {"from behind, turned about y onto the box", {0, 0, -1}, half_turn_about_y, true, rgba(255, 255, 255, 255)},
        {"switched off", {0, 0, 1}, none, false, rgba(26, 26, 26, 255)},
    };
    auto context = backend->device->create_immediate_context();
    // The same camera and light serve all cases and just the light's fields change, so the
    // switched-off case also shows that a light that was on before leaves no trace.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        light.direction = c.direction;
        light.rotation = c.rotation;
        light.light_on = c.on;
        auto& passes = rs.core().find_container(camera.id)->material_pass();
        passes.output();
        // Material, instance and mesh are submitted again for each case before render() is called.
        rs.set_material(*material);
        rs.add_instance(Instance{});
        rs.add_mesh(*box);
        rs.render();
        const auto colour = passes.output().first;
        ASSERT_TRUE(colour);
        // Moves the image out of the returned list, which is a temporary and is gone after this
        // statement.
        const auto image = std::move(*context->read_image_view(colour->views.at(0)).at(0));
        // Compares the packed colour exactly, with no tolerance, unlike the channel checks in the
        // other tests.
        EXPECT_EQ(pixel_at(image, 32, 32), c.centre);
        EXPECT_EQ(pixel_at(image, 2, 2), rgba(0, 0, 0, 0));
    }
}

}  // namespace
}  // namespace velmar::backend::test
