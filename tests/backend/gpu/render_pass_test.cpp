// Render passes made by the device's pass system: life cycle, target binding and clears.
#include "backend/core/backend_errors.hpp"
#include "backend/contexts/deferred_context.hpp"
#include "backend/graph/render_pass.hpp"
#include "pass_fixture.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <future>

namespace velmar::backend {
namespace {

using test::rgba;

class RenderPassTest : public test::PassTest {};

IPassBuilder::WriteFlags clear_to(std::array<float, 4> colour) {
    IPassBuilder::WriteFlags flags;
    flags.clear_color = colour;
    return flags;
}

// Recording happens once, at creation, and execute only submits the result. The status goes from 0
// to 2 on execute, and the pass can be submitted a single time.
TEST_F(RenderPassTest, LifeCycle) {
    auto target = colour_texture({4, 4});
    velmar::test::ScopedCapture device_log("device");
    velmar::test::ScopedCapture backend_log("backend");
    int recorded = 0;
    auto pass = passes->create_pass("Life", [&](IDeviceContext<1>&) { ++recorded; }, pipeline, {{target}, {}},
                                    clear_to({1, 0, 0, 1}));
    EXPECT_EQ(recorded, 1);
    EXPECT_TRUE(device_log.contains("Recording Life Pass", spdlog::level::debug));
    EXPECT_EQ(pass->status(), 0);

    // Waiting before execute throws but does no harm to the pass, which is submitted normally just
    // below.
    EXPECT_THROW(pass->wait(), excpt::InvalidFlowError);
    EXPECT_TRUE(device_log.contains("Wait Life Pass", spdlog::level::debug));
    EXPECT_TRUE(backend_log.contains("Render Pass Not Submitted", spdlog::level::err));

    pass->execute();
    EXPECT_TRUE(device_log.contains("Executing Life Pass", spdlog::level::debug));
    EXPECT_TRUE(device_log.contains("Submit Execution", spdlog::level::debug));
    EXPECT_EQ(pass->status(), 2);

    try {
        pass->execute();
        FAIL() << "second execute accepted";
    } catch (const excpt::InvalidConfigError& e) {
        EXPECT_STREQ(e.what(), "Def Context Submit Check 1");
    }
    // Waiting again is allowed, but status is not: after a wait it throws std::future_error
    // instead of returning a number.
    pass->wait();
    pass->wait();
    EXPECT_THROW(pass->status(), std::future_error);
    // Neither the refused second execute nor the waits ran the callback again.
    EXPECT_EQ(recorded, 1);

    const utils::Image image = read(target);
    for (std::uint64_t y = 0; y < 4; ++y)
        for (std::uint64_t x = 0; x < 4; ++x) ASSERT_EQ(test::pixel_at(image, x, y), rgba(255, 0, 0, 255));
}

// Binding and clearing belong to the pass and not to the callback, so the target turns green with
// nothing recorded by the caller.
TEST_F(RenderPassTest, AnEmptyRecordingStillBindsAndClears) {
    auto target = colour_texture({4, 4});
    velmar::test::ScopedCapture log("device");
    auto pass = passes->create_pass("Empty", {}, pipeline, {{target}, {}}, clear_to({0, 1, 0, 1}));
    EXPECT_FALSE(log.contains("Recording Empty Pass"));
    pass->execute();
    pass->wait();
    EXPECT_EQ(test::pixel_at(read(target), 3, 3), rgba(0, 255, 0, 255));
}

TEST_F(RenderPassTest, AbsentClearKeepsTheContents) {
    auto target = colour_texture({4, 4});
    // Blue is put in beforehand so that a clear made by mistake would show.
    clear(target, {0, 0, 1, 1});
    auto pass = passes->create_pass("Keep", {}, pipeline, {{target}, {}}, {});
    pass->execute();
    pass->wait();
    EXPECT_EQ(test::pixel_at(read(target), 1, 2), rgba(0, 0, 255, 255));
}

// The white clear is asked for but not carried out, since it depends on the pipeline. The blue
// from before must survive, and execute and wait must still succeed.
TEST_F(RenderPassTest, WithoutPipelineNothingIsBoundButThePassRuns) {
    auto target = colour_texture({4, 4});
    clear(target, {0, 0, 1, 1});
    velmar::test::ScopedCapture log("device");
    bool called = false;
    auto pass = passes->create_pass("Bare", [&](IDeviceContext<1>&) { called = true; }, nullptr, {{target}, {}},
                                    clear_to({1, 1, 1, 1}));
    EXPECT_TRUE(log.contains("Render Pass with Empty G Pipeline Called", spdlog::level::warn));
    EXPECT_FALSE(called);
    pass->execute();
    pass->wait();
    EXPECT_EQ(test::pixel_at(read(target), 0, 0), rgba(0, 0, 255, 255));
}

TEST_F(RenderPassTest, TargetsWithoutTheirBindingAreRefused) {
    velmar::test::ScopedCapture log("device");
    auto depth = depth_texture({4, 4}, "shadow");
    try {
        // The first inner list holds the colour targets and the second entry the depth target. The
        // refusal comes at creation, before anything is submitted.
        passes->create_pass("Wrong", {}, pipeline, {{depth}, {}}, {});
        FAIL() << "depth texture taken as colour target";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Bind Render Target not present ");
    }
    // The texture's name appears in the log but not in the exception text, so the log is needed to
    // tell which target was refused.
    EXPECT_TRUE(log.contains("Bind Render Target not present in create render target view for shadow ",
                             spdlog::level::err));

    auto colour = colour_texture({4, 4}, "plain");
    try {
        passes->create_pass("Wrong", {}, pipeline, {{}, colour}, {});
        FAIL() << "colour texture taken as depth target";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Bind Depth Stencil not present");
    }
    EXPECT_TRUE(log.contains("Bind Depth Stencil plain", spdlog::level::err));
}

// The destructor waits only if the pass was submitted. For one that never ran, a wait would throw,
// as LifeCycle shows.
TEST_F(RenderPassTest, TargetIsACopyAndDestructionWaitsForASubmittedPass) {
    auto target = colour_texture({4, 4});
    velmar::test::ScopedCapture log("device");
    {
        auto never = passes->create_pass("Never", {}, pipeline, {{target}, {}}, {});
    }
    EXPECT_FALSE(log.contains("Wait Never Pass"));
    auto pass = passes->create_pass("Left", {}, pipeline, {{target}, {}}, {});
    auto copy = pass->target();
    // Emptying the returned value leaves the pass with its one colour target, so callers cannot
    // change the binding this way.
    copy.colors.clear();
    EXPECT_EQ(pass->target().colors.size(), 1u);
    pass->execute();
    // Dropping the last handle runs the destructor, which logs the same wait message as an
    // explicit wait.
    pass.reset();
    EXPECT_TRUE(log.contains("Wait Left Pass", spdlog::level::debug));
}

TEST_F(RenderPassTest, ABlendFactorOutsideTheTableIsRefused) {
    auto target = colour_texture({4, 4});
    IPassBuilder::WriteFlags flags;
    flags.output_state = IPassBuilder::OutputState{};
    // The cast makes a value that the blend table does not cover. It is refused when the pass is
    // created, with a valid target in place so that nothing else can be the cause.
    flags.output_state->src_color = static_cast<BlendFactor>(12);
    EXPECT_THROW(passes->create_pass("Odd", {}, pipeline, {{target}, {}}, flags), std::invalid_argument);
}

}  // namespace
}  // namespace velmar::backend
