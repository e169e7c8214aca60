// The layer's draw-data step: projection and clip rectangles, without a GPU.
#include "recording_context.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>

namespace velmar::imgui {
namespace {

using test::CountingMeshes;
using test::RecordingContext;
using test::RecordingSet;

TEST(Projection, MapsTheDisplayRectangleOntoClipSpaceRowByRow) {
    const auto m = projection_matrix(10.0f, 20.0f, 100.0f, 50.0f);
    // For origin (10, 20) and size 100 x 50 the scales are 2 / 100 = 0.02 and -2 / 50 = -0.04. The
    // offsets are -(2 * 10 + 100) / 100 = -1.2 and (2 * 20 + 50) / 50 = 1.8.
    const std::array<float, 16> expected = {0.02f, 0, 0, 0, 0, -0.04f, 0, 0, 0, 0, -1, 0, -1.2f, 1.8f, 0, 1};
    for (std::size_t i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-6) << "element " << i;
    // Row vector (x, y, 0, 1) times the matrix: the corners land on the clip-space corners.
    const auto clip = [&](float x, float y) {
        return std::array<float, 2>{x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13]};
    };
    EXPECT_NEAR(clip(10, 20)[0], -1.0f, 1e-6);
    // Display y grows downwards and clip-space y upwards, so the top edge gives 20 * -0.04 + 1.8 =
    // 1.
    EXPECT_NEAR(clip(10, 20)[1], 1.0f, 1e-6);
    EXPECT_NEAR(clip(110, 70)[0], 1.0f, 1e-6);
    EXPECT_NEAR(clip(110, 70)[1], -1.0f, 1e-6);
}

// One list with one command per case, drawn into an 800 x 600 display at the given origin.
struct ClipCase {
    const char* what;
    ImVec2 origin;
    // Left, top, right and bottom in display coordinates, before the origin is taken off.
    ImVec4 clip;
    bool drawn;
    // Position and size in target pixels; not looked at when drawn is false.
    backend::ScissorRect scissor;
};

// Builds the draw data by hand around a single list, so no ImGui frame runs. Tests add commands,
// call render_draw_data and read what the recorder and the mesh counter saw.
class DrawDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        context_ = ImGui::CreateContext();
        // The list uses shared data owned by the context, so the context is made first and
        // destroyed last. IM_NEW pairs with IM_DELETE in TearDown.
        list_ = IM_NEW(ImDrawList)(ImGui::GetDrawListSharedData());
        list_->VtxBuffer.resize(3);
        list_->IdxBuffer.resize(3);
        for (int i = 0; i < 3; ++i) list_->IdxBuffer[i] = static_cast<ImDrawIdx>(i);
        lists_[0] = list_;
        data_.Valid = true;
        data_.CmdLists = lists_;
        data_.CmdListsCount = 1;
        data_.DisplaySize = ImVec2(800, 600);
        data_.FramebufferScale = ImVec2(1, 1);
        binder_.uniform = std::make_shared<RecordingSet>();
        binder_.texture = texture_set_;
    }
    void TearDown() override {
        IM_DELETE(list_);
        ImGui::DestroyContext(context_);
    }

    // offset and count are in indices. The texture is a bare number for telling draws apart, not a
    // pointer to anything.
    void command(ImVec4 clip, unsigned texture = 7, unsigned offset = 0, unsigned count = 3) {
        ImDrawCmd cmd;
        cmd.ClipRect = clip;
        cmd.TextureId = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
        cmd.IdxOffset = offset;
        cmd.ElemCount = count;
        list_->CmdBuffer.push_back(cmd);
    }

    ImGuiContext* context_ = nullptr;
    ImDrawList* list_ = nullptr;
    ImDrawList* lists_[1] = {};
    ImDrawData data_;
    // Must stay above recorder_, whose initialiser dereferences it. The binder gets the same set,
    // so the recorder can tell which texture each draw had.
    std::shared_ptr<RecordingSet> texture_set_ = std::make_shared<RecordingSet>();
    TextureBinder binder_;
    RecordingContext recorder_{*texture_set_};
    CountingMeshes meshes_;
};

TEST_F(DrawDataTest, ClipRectanglesOutsideAreSkippedAndOverlapsClamped) {
    // In "display moved" the clip less its origin (100, 50) is (-10, 10)-(100, 100); cutting the
    // left side at 0 leaves x 0, y 10, width 100, height 90. A clip that only touches the edge has
    // no width left and is skipped.
    const ClipCase cases[] = {
        {"wholly left", {0, 0}, {-50, 10, -10, 100}, false, {}},
        {"wholly right", {0, 0}, {810, 10, 900, 100}, false, {}},
        {"wholly above", {0, 0}, {10, -80, 100, -5}, false, {}},
        {"wholly below", {0, 0}, {10, 610, 100, 700}, false, {}},
        {"touching the left edge only", {0, 0}, {-40, 10, 0, 100}, false, {}},
        {"inside", {0, 0}, {10, 20, 110, 70}, true, {10, 20, 100, 50}},
        {"over the top-left corner", {0, 0}, {-20, -30, 100, 50}, true, {0, 0, 100, 50}},
        {"over the bottom-right corner", {0, 0}, {700, 500, 900, 700}, true, {700, 500, 100, 100}},
        {"larger than the display", {0, 0}, {-5, -5, 2000, 2000}, true, {0, 0, 800, 600}},
        {"display moved", {100, 50}, {90, 60, 200, 150}, true, {0, 10, 100, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The list and the recorder serve all cases, so the previous case's command and draw have
        // to go first.
        list_->CmdBuffer.clear();
        recorder_.draws.clear();
        command(c.clip);
        data_.DisplayPos = c.origin;
        render_draw_data(data_, recorder_, binder_, nullptr, meshes_);
        // An assertion rather than an expectation, because draws[0] is read next.
        ASSERT_EQ(recorder_.draws.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        const auto& s = recorder_.draws[0].scissor;
        EXPECT_EQ(s.x, c.scissor.x);
        EXPECT_EQ(s.y, c.scissor.y);
        EXPECT_EQ(s.width, c.scissor.width);
        EXPECT_EQ(s.height, c.scissor.height);
    }
}

TEST_F(DrawDataTest, EachCommandDrawsItsRangeWithItsTextureAndTheProjectionIsBoundAsSetOne) {
    command({0, 0, 800, 600}, 7, 0, 3);
    command({0, 0, 800, 600}, 9, 3, 6);
    // The second command ends at index 3 + 6 = 9, beyond the three indices made in SetUp.
    list_->IdxBuffer.resize(9);
    render_draw_data(data_, recorder_, binder_, nullptr, meshes_);
    ASSERT_EQ(recorder_.draws.size(), 2u);
    EXPECT_EQ(recorder_.draws[0].texture, 7u);
    EXPECT_EQ(recorder_.draws[1].texture, 9u);
    EXPECT_EQ(recorder_.draws[1].first, 3u);
    EXPECT_EQ(recorder_.draws[1].count, 6u);
    EXPECT_EQ(recorder_.draws[0].mesh, 100u);
    // Both commands belong to one list, so its mesh is filled once and drawn twice.
    EXPECT_EQ(meshes_.fills, 1);
    ASSERT_FALSE(recorder_.binds.empty());
    EXPECT_EQ(recorder_.binds.front(), 1);  // the projection first, then the texture set per command
    const auto& bytes = static_cast<RecordingSet&>(*binder_.uniform).constants;
    // Sixteen floats of four bytes.
    ASSERT_EQ(bytes.size(), 64u);
    const auto expected = projection_matrix(0, 0, 800, 600);
    EXPECT_EQ(std::memcmp(bytes.data(), expected.data(), 64), 0);
}

TEST_F(DrawDataTest, AZeroDisplayOrAnEmptyListDrawsNothing) {
    command({0, 0, 800, 600});
    // One zero side is enough: nothing may be bound, not even the projection.
    data_.DisplaySize = ImVec2(0, 600);
    render_draw_data(data_, recorder_, binder_, nullptr, meshes_);
    EXPECT_TRUE(recorder_.draws.empty());
    EXPECT_TRUE(recorder_.binds.empty());

    data_.DisplaySize = ImVec2(800, 600);
    // The command still asks for three indices, but the list holds none.
    list_->IdxBuffer.clear();
    render_draw_data(data_, recorder_, binder_, nullptr, meshes_);
    EXPECT_TRUE(recorder_.draws.empty());
    // The count covers both calls, so the zero-size display must not have filled a mesh either.
    EXPECT_EQ(meshes_.fills, 0);
}

}  // namespace
}  // namespace velmar::imgui
