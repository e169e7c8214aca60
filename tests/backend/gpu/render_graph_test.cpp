// The render graph on a device: passes executed in the compiled order, transient textures from
// the pool, imported targets, and the frame reset.
#include "backend/contexts/deferred_context.hpp"
#include "backend/graph/render_graph.hpp"
#include "backend/graph/transient_texture_pool.hpp"
#include "backend/device/device.hpp"
#include "pass_fixture.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmar::backend {
namespace {

using test::rgba;
using velmar::test::ScopedCapture;

// Each test gets its own graph, so target ids and the pass table start afresh, and the graph is
// let go before the base fixture shuts down.
class RenderGraphTest : public test::PassTest {
protected:
    void SetUp() override {
        PassTest::SetUp();
        graph = device->create_render_graph();
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, where
        // resetting a null graph does nothing.
        ASSERT_TRUE(graph);
    }
    void TearDown() override {
        graph.reset();
        PassTest::TearDown();
    }

    // Only the clear colour is set. Passing {} in place of these flags asks for no clear at all.
    static IPassBuilder::WriteFlags clear_to(std::array<float, 4> colour) {
        IPassBuilder::WriteFlags flags;
        flags.clear_color = colour;
        return flags;
    }

    std::shared_ptr<RenderGraph> graph;
};

// A new graph may be executed and waited on before its first compile. After a reset this no longer
// holds, see ExecuteAfterResetNeedsACompile.
TEST_F(RenderGraphTest, EmptyGraphExecutesNothing) {
    graph->execute();
    graph->wait();
    graph->compile();
    graph->execute();
    graph->wait();
    EXPECT_TRUE(graph->assembler().order->empty());
}

// All three passes clear the same target, so the final colour tells which ran last. They are added
// as C red, A green, B blue and run as A, B, C, which leaves red. Running in the order of adding
// would leave blue.
TEST_F(RenderGraphTest, PassesRunInTheCompiledOrder) {
    auto target = colour_texture({4, 4});
    const RenderGraphTarget node = graph->create_target(target);
    std::vector<std::string> ran;
    const std::array<float, 4> colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    const char* names[] = {"C", "A", "B"};
    for (int i = 0; i < 3; ++i) {
        // The recording callback copies the name because it runs after this iteration has ended: C
        // is added first yet runs last. The set-up callback runs inside add_pass, so it may hold
        // references.
        const std::string name = names[i];
        // Writers only: no edges, so the passes run in name order and the last clear stays.
        graph->add_pass(
            name, [&, i](IPassBuilder& b, PassData& data) { data.target = b.write(node, clear_to(colours[i])); },
            [&ran, name](const PassData&, RenderPassResource&, IDeviceContext<1>&) { ran.push_back(name); }, pipeline);
    }
    graph->compile();
    EXPECT_EQ(*graph->assembler().order, (std::vector<std::string>{"A", "B", "C"}));
    graph->execute();
    graph->wait();
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(test::pixel_at(read(target), 2, 2), rgba(255, 0, 0, 255));  // C's colour
}

// Both frames declare the same two passes. The producer clears a transient texture, green in frame
// 0 and yellow in frame 1, and the consumer copies it to the imported output, where the pixels can
// be read back.
TEST_F(RenderGraphTest, TransientAttachmentsFeedLaterPassesAndArePooledAcrossFrames) {
    auto output = colour_texture({4, 4});
    ScopedCapture log("device");
    std::uint32_t pooled_id = 0;
    for (int frame = 0; frame < 2; ++frame) {
        // The imported target is declared again in each frame because the reset at the end of the
        // loop empties the target table.
        const RenderGraphTarget out = graph->create_target(output);
        RenderGraphTarget made;
        const std::array<float, 4> colour = frame == 0 ? std::array<float, 4>{0, 1, 0, 1}
                                                       : std::array<float, 4>{1, 1, 0, 1};
        graph->add_pass(
            "Z Producer",
            [&](IPassBuilder& b, PassData& data) {
                IPassBuilder::AttachmentInfo info;
                info.size = {4, 4};
                info.color_format = utils::pixel::RGBA8;
                info.color_count = 1;
                // This node is filled in by the producer's set-up and read by the consumer's
                // set-up, so the producer has to be added first even though its name sorts last.
                made = b.create_attachments(info, clear_to(colour));
                data.target = made;
            },
            {}, pipeline);
        // Name order alone would run this first; reading the producer's node puts it after.
        graph->add_pass(
            "A Consumer",
            [&](IPassBuilder& b, PassData& data) {
                data.inputs = b.read(made);
                data.target = b.write(out, {});
            },
            [&](const PassData& data, RenderPassResource& resources, IDeviceContext<1>& ctx) {
                const auto found = resources.textures(data.inputs);
                // A failed ASSERT returns from this lambda only. The test itself goes on to the
                // checks after execute.
                ASSERT_EQ(found.size(), 1u);
                // Transient textures are named after the pass that made them, plus "_c_" and the
                // index of the colour: the one colour of "Z Producer" gets index 0.
                EXPECT_EQ(found[0].name, "Z Producer_c_0");
                // Frame 0 stores the id, so the comparison below has weight only in frame 1, where
                // the pool must hand out the same texture again.
                if (frame == 0) pooled_id = found[0].texture->id;
                EXPECT_EQ(found[0].texture->id, pooled_id);
                // A hand-made resource with an id that the graph never gave out. The lookup leaves
                // it out of the result and logs an error instead of throwing, so the pass carries
                // on.
                RenderGraphResource unread;
                unread.resources = {{999, "elsewhere"}};
                EXPECT_TRUE(resources.textures(unread).empty());
                // The consumer asks for no clear, so the expected pixel can come only from this
                // copy.
                ctx.copy_image_view(found[0].texture->views.at(0), output->views.at(0));
            },
            pipeline);
        graph->compile();
        EXPECT_EQ(*graph->assembler().order, (std::vector<std::string>{"Z Producer", "A Consumer"}));
        graph->execute();
        graph->wait();
        EXPECT_EQ(test::pixel_at(read(output), 1, 3), frame == 0 ? rgba(0, 255, 0, 255) : rgba(255, 255, 0, 255));
        // The reset gives the transient texture back to the pool and drops the passes. Without it,
        // frame 1 would extend the passes of the same names instead of declaring new ones.
        graph->reset();
    }
    std::size_t created = 0;
    // Adding the bool counts the matching lines. Two frames with one creation between them show
    // that the second frame reused the texture.
    for (const auto& line : log.sink().lines()) created += line.message == "Creating Pool Tex 4 X 4";
    EXPECT_EQ(created, 1u);
    EXPECT_TRUE(log.contains("Token id 999 elsewhere not present ", spdlog::level::err));
}

// Ids that keep rising prevent a node kept from an earlier frame from naming a target of a later
// one.
TEST_F(RenderGraphTest, ResetEmptiesTheTargetTableAndIdsKeepRising) {
    auto target = colour_texture({4, 4});
    const std::uint32_t first = graph->create_target(target).id;
    EXPECT_EQ(first, 1u);
    // A node id finds the node, while target_desc wants the token of a single texture inside it.
    // The two are not interchangeable.
    const std::uint32_t token = graph->targets().nodes.at(first).colors.at(0).id;
    EXPECT_EQ(graph->target_desc(token).size, (utils::ImgSize{4, 4}));
    graph->reset();
    EXPECT_TRUE(graph->targets().nodes.empty());
    EXPECT_THROW(graph->target_desc(token), std::out_of_range);
    // A target with neither colour nor depth is accepted and still takes the next id, 2, although
    // the table was emptied.
    EXPECT_EQ(graph->create_target({}, std::nullopt).id, 2u);
}

TEST_F(RenderGraphTest, TargetsNeedTheirBindFlags) {
    ScopedCapture log("device");
    auto depth = depth_texture({4, 4});
    try {
        graph->create_target(depth);
        FAIL() << "depth texture taken as colour target";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Dx 11 Col Texture not render Target");
    }
    EXPECT_TRUE(log.contains("DX 11 Col Texture " + std::to_string(depth->id) + " not Render Target",
                             spdlog::level::err));
    // The table holds one node after the refused call, so a caller that catches the error must not
    // expect it to be empty.
    EXPECT_EQ(graph->targets().nodes.size(), 1u);
    EXPECT_THROW(graph->create_target({}, colour_texture({4, 4})), std::runtime_error);
}

// The second call replaces the recording and the pipeline but keeps the target and clear of the
// first. The red pixel needs both halves: the first declaration has no pipeline, and without one
// nothing would be cleared.
TEST_F(RenderGraphTest, ASecondDeclarationOfANameExtendsTheFirst) {
    auto target = colour_texture({4, 4});
    const RenderGraphTarget node = graph->create_target(target);
    int first = 0, second = 0;
    graph->add_pass("Twice", [&](IPassBuilder& b, PassData& data) { data.target = b.write(node, clear_to({1, 0, 0, 1})); },
                    [&](const PassData&, RenderPassResource&, IDeviceContext<1>&) { ++first; }, nullptr);
    const RenderGraphTarget other = graph->create_target(colour_texture({4, 4}, "other"));
    const PassData data = graph->add_pass(
        "Twice", [&](IPassBuilder& b, PassData& d) { d.inputs = b.read(other); },
        [&](const PassData&, RenderPassResource&, IDeviceContext<1>&) { ++second; }, pipeline);
    EXPECT_EQ(graph->passes().size(), 1u);
    EXPECT_EQ(data.target.colors.size(), 1u);  // kept from the first set-up
    graph->compile();
    graph->execute();
    graph->wait();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(test::pixel_at(read(target), 0, 0), rgba(255, 0, 0, 255));
}

// Reset drops the passes but does not return the graph to its initial state: execute throws until
// compile has run again.
TEST_F(RenderGraphTest, ExecuteAfterResetNeedsACompile) {
    graph->add_pass("Only", [](IPassBuilder&, PassData&) {}, {}, pipeline);
    graph->compile();
    graph->reset();
    EXPECT_THROW(graph->execute(), std::out_of_range);
}

// A missing pipeline is no error for the graph. The recording is skipped with a warning, and
// execute and wait still complete.
TEST_F(RenderGraphTest, PassWithoutPipelineIsSubmittedEmpty) {
    ScopedCapture log("device");
    bool called = false;
    graph->add_pass("Bare", [](IPassBuilder&, PassData&) {},
                    [&](const PassData&, RenderPassResource&, IDeviceContext<1>&) { called = true; }, nullptr);
    graph->compile();
    graph->execute();
    graph->wait();
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.contains("Render Pass with Empty G Pipeline Called", spdlog::level::warn));
}

class TransientPoolTest : public test::DeviceTest {
protected:
    utils::ImageMetaData rgba8(std::uint64_t w, std::uint64_t h) { return {{w, h}, utils::pixel::RGBA8}; }
    static constexpr auto d2 = texture::target_type::texture_2d;
    static constexpr auto x1 = texture::sample_bits::x1;
};

// A texture returns to the pool when its last shared handle goes, and is reused only for an equal
// description. Three are made here: first, held while the copy still has first, and the 8 x 4 one.
TEST_F(TransientPoolTest, ReleasedTexturesComeBackForTheSameDescription) {
    ScopedCapture log("device");
    TransientTexturePool pool(dx().textures);
    auto first = pool.get_texture(rgba8(4, 4), d2, x1);
    const std::uint32_t id = first->id;
    auto copy = first;
    first.reset();
    EXPECT_EQ(pool.free_count(), 0u);  // a copy still holds it
    auto held = pool.get_texture(rgba8(4, 4), d2, x1);
    EXPECT_NE(held->id, id);
    copy.reset();
    EXPECT_EQ(pool.free_count(), 1u);
    // This temporary handle ends with the statement, so the 4 x 4 texture is free again when 8 x 4
    // is asked for, and it must not be handed out for the other size.
    EXPECT_EQ(pool.get_texture(rgba8(4, 4), d2, x1)->id, id);
    EXPECT_NE(pool.get_texture(rgba8(8, 4), d2, x1)->id, id);
    std::size_t created = 0;
    for (const auto& line : log.sink().lines()) created += line.message.starts_with("Creating Pool Tex");
    EXPECT_EQ(created, 3u);
}

// The pixel format decides the bind flags: D32F gives a depth target, while RGBA8 gives a render
// target that shaders can also read, as a later pass may need.
TEST_F(TransientPoolTest, KindsAndUnsupportedFormats) {
    ScopedCapture log("device");
    TransientTexturePool pool(dx().textures);
    auto depth = pool.get_texture({{4, 4}, utils::pixel::D32F}, d2, x1);
    gpu::D3D11_TEXTURE2D_DESC desc{};
    dx().textures.resource(depth->id)->GetDesc(&desc);
    EXPECT_TRUE(desc.BindFlags & gpu::D3D11_BIND_DEPTH_STENCIL);
    auto colour = pool.get_texture(rgba8(4, 4), d2, x1);
    dx().textures.resource(colour->id)->GetDesc(&desc);
    EXPECT_TRUE(desc.BindFlags & gpu::D3D11_BIND_RENDER_TARGET);
    EXPECT_TRUE(desc.BindFlags & gpu::D3D11_BIND_SHADER_RESOURCE);
    EXPECT_THROW(pool.get_texture({{4, 4}, utils::pixel::YUV420P}, d2, x1), std::invalid_argument);
    EXPECT_TRUE(log.contains("Image Format not Supported for texture", spdlog::level::err));
}

// The texture stays in the device's table while a handle lives, even without its pool. The last
// release then warns that the pool is gone and removes the texture instead of keeping it for
// reuse.
TEST_F(TransientPoolTest, AHandleOutlivingThePoolOnlyWarns) {
    ScopedCapture log("device");
    std::shared_ptr<Texture> kept;
    {
        TransientTexturePool pool(dx().textures);
        kept = pool.get_texture(rgba8(4, 4), d2, x1);
    }
    // The id is saved first because kept is null after the reset below.
    const std::uint32_t id = kept->id;
    EXPECT_TRUE(dx().textures.contains(id));
    kept.reset();
    EXPECT_TRUE(log.contains("Cannot Lock Transient Texture Pool", spdlog::level::warn));
    EXPECT_FALSE(dx().textures.contains(id));
}

}  // namespace
}  // namespace velmar::backend
