#include "backend/core/device_context.hpp"
#include "backend/passes/draw_context.hpp"
#include "backend/graph/render_pass_system.hpp"
#include "backend/wrappers/shape_meshes.hpp"
#include "level_fixture.hpp"
#include "support/capture_sink.hpp"
#include "support/test_output.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmar::backend::test {
namespace {

constexpr std::uint32_t side = 64;

draw::Camera3D camera() {
    draw::Camera3D c;
    c.width = side;
    c.height = side;
    return c;
}

SRT at(float x, float z) { return SRT{{x, 0, z}, {1, 1, 1}, {0, 0, 0, 1}}; }

class DrawContextTest : public LevelTest {
protected:
    std::shared_ptr<Texture> texture(const utils::pixel::Format& format, std::uint32_t size = side,
                                     const std::string& name = "draw target") {
        return device->create_immediate_context()->create_texture(
            name, {false, utils::ImageMetaData({size, size}, format), texture::target_type::texture_2d,
                   texture::sample_bits::x1},
            false);
    }
    utils::Image read(const std::shared_ptr<Texture>& t) {
        return std::move(*device->create_immediate_context()->read_image_view(t->views.at(0)).at(0));
    }
    void save(const std::string& name, const utils::Image& image) {
        velmar::test::write_test_png(name + (level10() ? "_level10" : "_level11"), image);
    }
};

std::array<int, 4> rgba_at(const utils::Image& image, std::uint64_t x, std::uint64_t y) {
    const std::uint8_t* p = image.data.data() + y * image.meta.row_step + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

void expect_near(const std::array<int, 4>& got, const std::array<int, 4>& want, const char* where) {
    for (int i = 0; i < 4; ++i) EXPECT_LE(std::abs(got[i] - want[i]), 1) << where << " channel " << i;
}

TEST_P(DrawContextTest, NothingIsRecordedBeforeATargetAndThePipelineFollowsTheTargetSize) {
    DrawContext draw(*device);
    EXPECT_EQ(draw.uses_fallback_programs(), level10());
    draw.record(camera(), std::make_shared<CmdData>());
    EXPECT_FALSE(draw.last_pass());
    EXPECT_FALSE(draw.pipeline());

    auto colour = texture(utils::pixel::RGBA8);
    draw.set_target(colour, texture(utils::pixel::D24S8));
    const auto first = draw.pipeline();
    ASSERT_TRUE(first);
    draw.set_target(texture(utils::pixel::RGBA8), nullptr);
    EXPECT_EQ(draw.pipeline(), first);  // same size
    draw.set_target(texture(utils::pixel::RGBA8, 32), nullptr);
    EXPECT_NE(draw.pipeline(), first);
    EXPECT_EQ(draw.pipeline_size(), (utils::ImgSize{32, 32}));

    auto levelless = std::make_shared<Texture>();
    EXPECT_THROW(draw.set_target(levelless, nullptr), std::out_of_range);
}

TEST_P(DrawContextTest, TransformsAndColoursApplyToTheMeshesAfterThem) {
    velmar::test::ScopedCapture cap("device");
    DrawContext draw(*device);
    auto colour = texture(utils::pixel::RGBA8);
    draw.set_target(colour, texture(utils::pixel::D24S8));
    auto mesh = box({0.5f, 0.5f, 0.5f})->mesh();

    // World +x lies on the image's left for a camera looking along +z.
    auto commands = std::make_shared<CmdData>();
    commands->add(draw_cmds::Material{{1, 0, 0, 1}});
    commands->add(at(1.5f, 5));
    commands->add(draw_cmds::Mesh{mesh});
    commands->add(draw_cmds::Material{{0, 1, 0, 1}});
    commands->add(at(-1.5f, 5));
    commands->add(draw_cmds::Mesh{mesh});
    draw.record(camera(), commands);
    ASSERT_TRUE(draw.last_pass());
    EXPECT_TRUE(commands->commands.empty());  // run while recording

    cap.sink().clear();
    draw.execute();
    draw.execute();
    const auto lines = cap.sink().lines();
    const auto runs = std::count_if(lines.begin(), lines.end(),
                                    [](const auto& line) { return line.message == "Executing Draw Pass Pass"; });
    EXPECT_EQ(runs, 1);

    const auto image = read(draw.targets().color);
    save("draw_two_boxes", image);
    expect_near(rgba_at(image, 15, 32), {255, 0, 0, 255}, "left box");
    expect_near(rgba_at(image, 49, 32), {0, 255, 0, 255}, "right box");
    expect_near(rgba_at(image, 32, 32), {0, 0, 0, 0}, "between");
    expect_near(rgba_at(image, 15, 5), {0, 0, 0, 0}, "above");
}

TEST_P(DrawContextTest, WithoutClearsAndWithBlendingTheDrawIsBlendedOverTheTarget) {
    DrawContext draw(*device);
    auto colour = texture(utils::pixel::RGBA8);
    // Blue everywhere first, through a pass of its own.
    {
        IPassBuilder::WriteFlags fill;
        fill.clear_color = std::array<float, 4>{0, 0, 1, 1};
        draw.set_target(colour, nullptr);
        auto pass = device->create_pass_system()->create_pass("Fill", {}, draw.pipeline(), {{colour}, std::nullopt},
                                                            fill);
        pass->execute();
        pass->wait();
    }
    draw.set_write_flags({});
    draw.set_pipeline_state(pass_flags::alpha_blend_state(true, false));

    auto commands = std::make_shared<CmdData>();
    commands->add(draw_cmds::Material{{0, 1, 0, 0.5f}});
    commands->add(at(0, 5));
    // One layer: a box's far faces would blend a second time with depth off.
    auto plane = std::make_shared<MeshWrapperImpl>(device->create_immediate_context()->create_mesh(Mesh::Triangles),
                                                   device.get());
    build_plane_mesh(plane, {0.5f, 0.5f}, {1, 1});
    commands->add(draw_cmds::Mesh{plane->mesh()});
    draw.record(camera(), commands);
    draw.execute();
    const auto image = read(draw.targets().color);
    save("draw_blended", image);
    // colour 0.5·green + 0.5·blue; alpha 0.5·0.5 + 0.5·1
    expect_near(rgba_at(image, 32, 32), {0, 128, 128, 191}, "centre");
    expect_near(rgba_at(image, 2, 2), {0, 0, 255, 255}, "corner");
}

TEST(DrawCommands, ExecuteRunsInOrderAndEmptiesTheList) {
    CmdData data;
    std::string order;
    data.on_transform = [&](SRT&&) { order += 'T'; };
    data.on_material = [&](draw_cmds::Material&&) { order += 'C'; };
    data.on_mesh = [&](draw_cmds::Mesh&&) { order += 'M'; };
    data.add(draw_cmds::Mesh{});
    data.add(SRT{});
    data.add(draw_cmds::Material{});
    data.add(draw_cmds::Mesh{});
    data.execute();
    EXPECT_EQ(order, "MTCM");
    EXPECT_TRUE(data.commands.empty());

    data.on_mesh = nullptr;
    data.add(draw_cmds::Mesh{});
    EXPECT_THROW(data.execute(), std::bad_function_call);
    EXPECT_TRUE(data.commands.empty());
}

VELMAR_BOTH_LEVELS(DrawContextTest);

}  // namespace
}  // namespace velmar::backend::test
