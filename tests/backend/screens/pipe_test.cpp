// Transform pipes: the filter chain, the filters' contexts and the pipe pass that copies a camera's
// image through the chain.
#include "backend/device/device.hpp"
#include "backend/core/device_context.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "backend/system/screen_service.hpp"
#include "backend/system/video_sink_filter.hpp"
#include "fixture/screen_fixture.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace velmar::backend::test {
namespace {

// Notes the order it runs in; may drop every colour of the target.
struct ProbeFilter final : Filter {
    // The order list is borrowed and may be null; a test that passes one must keep it alive for as
    // long as frames run through the filter.
    ProbeFilter(int tag, std::vector<int>* order, bool drop_colours = false)
        : tag(tag), order(order), drop_colours(drop_colours) {}

    // Keeping the context lets a test tell whether the pipe initialised this filter: common stays
    // null until init has run.
    void init(std::unique_ptr<IFilterCommon>&& c) override { common = std::move(c); }
    PassTarget process(const Camera&, const Screen&, const PassTarget& target) override {
        if (order) order->push_back(tag);
        // Overwritten on every run, so it shows the target of the latest frame only.
        seen = target;
        if (!drop_colours) return target;
        PassTarget out = target;
        // Only the copy loses its colours. Its depth stays, and so does the target recorded in
        // seen.
        out.colors.clear();
        return out;
    }

    int tag;
    std::vector<int>* order;
    bool drop_colours;
    std::unique_ptr<IFilterCommon> common;
    PassTarget seen;
};

// The chain as a list of tags, front to back. The static_cast is valid only while the pipe holds
// nothing but ProbeFilters.
std::vector<int> tags(const TransformPipe& pipe) {
    std::vector<int> out;
    for (const Filter* f : pipe.filters()) out.push_back(static_cast<const ProbeFilter*>(f)->tag);
    return out;
}

// Starts each test with one pipe already bound to a fresh camera and screen. A test sets the
// camera's size itself before it runs a frame.
class PipeTest : public ScreenBackendTest {
protected:
    void SetUp() override {
        // The base makes the back end that rs() reaches through, so it has to run before any
        // service is used.
        ScreenBackendTest::SetUp();
        auto made = rs().transform_service().create();
        pipe_id = made.first;
        // Plain pointers to records made by the services; the fixture does not own them.
        pipe = &made.second.get();
        camera = &rs().camera_service().create().second.get();
        screen = &rs().screen_service().create().second.get();
        pipe->set_camera(*camera);
        pipe->set_screen(*screen);
    }

    std::uint32_t pipe_id = 0;
    TransformPipe* pipe = nullptr;
    Camera* camera = nullptr;
    Screen* screen = nullptr;
};

TEST_F(PipeTest, FiltersArePlacedByIndexAndAnIndexPastTheEndIsRefused) {
    struct Step {
        int tag;
        std::optional<std::uint32_t> index;  // none: add_filter
        std::vector<int> after;
    };
    // Each step works on the chain the one before it left, so the order of the rows matters. Tag 3
    // at index 1 pushes 2 back and gives 1, 3, 2; tag 4 at index 3, the length at that moment,
    // goes to the end.
    const std::vector<Step> steps = {
        {1, 0u, {1}},           // index 0 of an empty pipe
        {2, std::nullopt, {1, 2}},
        {3, 1u, {1, 3, 2}},
        {4, 3u, {1, 3, 2, 4}},  // index equal to the length appends
        {5, 0u, {5, 1, 3, 2, 4}},
    };
    for (const Step& step : steps) {
        auto filter = std::make_unique<ProbeFilter>(step.tag, nullptr);
        if (step.index)
            pipe->insert_filter(std::move(filter), *step.index);
        else
            pipe->add_filter(std::move(filter));
        EXPECT_EQ(tags(*pipe), step.after) << "after filter " << step.tag;
    }

    velmar::test::ScopedCapture cap("backend");
    // Held as a Filter: a conversion on the way in would move it into a temporary.
    std::unique_ptr<Filter> late = std::make_unique<ProbeFilter>(6, nullptr);
    // A try block in place of EXPECT_THROW, because the text of the error is compared too. The
    // chain holds 5 filters, so index 5 would still append and 6 is the first index refused.
    try {
        pipe->insert_filter(std::move(late), 6);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Insert Filter Index > Fiters Size");
    }
    EXPECT_TRUE(cap.contains("Insert Filter Index > Fiters Size", spdlog::level::err));
    ASSERT_TRUE(late) << "a refused filter stays with the caller";
    EXPECT_FALSE(static_cast<ProbeFilter&>(*late).common) << "and is not initialised";
    EXPECT_EQ(tags(*pipe), (std::vector<int>{5, 1, 3, 2, 4}));

    // A new pipe: index 1 of an empty chain is past its end.
    auto& empty = rs().transform_service().create().second.get();
    EXPECT_THROW(empty.insert_filter(std::make_unique<ProbeFilter>(7, nullptr), 1), std::invalid_argument);
    EXPECT_TRUE(empty.filters().empty());
}

TEST_F(PipeTest, ARemovedFilterIsHandedBackAndTheRestKeepTheirOrder) {
    for (int tag : {1, 2, 3}) pipe->add_filter(std::make_unique<ProbeFilter>(tag, nullptr));
    // Filters are found by address, so the pointer is taken while the filter is still in the
    // chain.
    const Filter* middle = pipe->filters().at(1);
    auto removed = pipe->remove_filter(middle);
    ASSERT_EQ(removed.get(), middle);
    EXPECT_TRUE(static_cast<ProbeFilter&>(*removed).common) << "it keeps its context";
    EXPECT_EQ(tags(*pipe), (std::vector<int>{1, 3}));

    // Not (or no longer) in this chain: nothing changes.
    EXPECT_FALSE(pipe->remove_filter(middle));
    // The removed filter is still held above, so no other filter can have taken over its address
    // when it is looked up again.
    EXPECT_FALSE(pipe->remove_filter(nullptr));
    auto& other = rs().transform_service().create().second.get();
    // A live filter of one pipe means nothing to another: the other pipe returns null and the
    // owner keeps its filter.
    EXPECT_FALSE(other.remove_filter(pipe->filters().front()));
    EXPECT_EQ(tags(*pipe), (std::vector<int>{1, 3}));
}

TEST_F(PipeTest, EachFilterGetsAContextWithUnitMeshesAndThePipesPipelines) {
    auto first = std::make_unique<ProbeFilter>(1, nullptr);
    auto second = std::make_unique<ProbeFilter>(2, nullptr);
    // Taken before the moves below, which hand the filters over to the pipe and leave the
    // unique_ptrs empty.
    ProbeFilter* a = first.get();
    ProbeFilter* b = second.get();
    pipe->add_filter(std::move(first));
    // One filter goes in through add_filter and one through insert_filter, so the checks below
    // cover both ways of getting a context.
    pipe->insert_filter(std::move(second), 0);
    ASSERT_TRUE(a->common);
    ASSERT_TRUE(b->common);
    EXPECT_NE(a->common.get(), b->common.get());
    EXPECT_NE(a->common->plane_mesh(), b->common->plane_mesh()) << "meshes of its own";
    EXPECT_EQ(&a->common->device(), &device());

    auto context = device().create_immediate_context();
    const auto plane = a->common->plane_mesh();
    const auto cube = a->common->cube_mesh();
    // One segment is two triangles, so the plane has 2 x 3 = 6 indices and the cube, with six such
    // faces, 36.
    EXPECT_EQ(context->index_count(static_cast<std::uint32_t>(plane->id())), 6u) << "1 x 1 segments";
    EXPECT_EQ(context->index_count(static_cast<std::uint32_t>(cube->id())), 36u) << "1 x 1 x 1 segments";
    // The draw mode is a variant, and std::get throws if it holds anything other than a standard
    // mode, which fails the test as well.
    EXPECT_EQ(std::get<Mesh::draw_mode_std>(plane->draw_mode()), Mesh::Triangles);

    EXPECT_TRUE(a->common->pipeline("colored", {64, 64}));
    // A pipe gives its filters no shaders.
    EXPECT_THROW(a->common->shader("colored"), std::runtime_error);
}

TEST_F(PipeTest, WithoutFiltersThePipeShowsTheCamerasOwnImageUntilTheCameraIsResized) {
    // The size must be set before the first filter_frame, because that frame fixes the size of the
    // pipe's inputs.
    camera->width = 32;
    camera->height = 16;
    auto pass = pass_of(pipe_id);
    ASSERT_TRUE(pass);
    EXPECT_FALSE(pass->output().first) << "nothing before the first frame";

    velmar::test::ScopedCapture cap("backend");
    const auto colour = ramp(32, 16, 9);
    const auto depth = device().create_immediate_context()->create_texture(
        "Cam Depth", TextureDesc{false, utils::ImageMetaData({32, 16}, utils::pixel::D24S8)}, false);
    pass->filter_frame(*camera, {colour, depth}, *screen);
    // The input size is settled and logged on this frame even though no input texture is needed
    // yet. The stretched frame further down relies on that size.
    EXPECT_TRUE(cap.contains("Assign Pipe Input (32, 16)", spdlog::level::info));

    // Nobody reads a copy: the camera's targets themselves are the output.
    const auto [out_colour, out_depth] = pass->output();
    EXPECT_EQ(out_colour, colour);
    EXPECT_EQ(out_depth, depth);
    save_png(read(out_colour), "pipe_without_filters");

    // The inputs are kept at the first size when the camera's size changes; an image of the new
    // size is stretched into them, as before.
    camera->width = 64;
    // The camera is now 64 wide while the inputs stay at 32 x 16, so its image can't be shown as
    // it is. The output changes from the camera's texture to the pipe's own.
    pass->filter_frame(*camera, {ramp(64, 16, 9), depth}, *screen);
    const auto stretched = pass->output().first;
    ASSERT_TRUE(stretched);
    EXPECT_EQ(stretched->name, "Pipe Col Tex ");
    EXPECT_EQ(stretched->views[0].meta.size, (utils::ImgSize{32, 16}));
    // Still the one line from the first frame: a resize of the camera does not assign the inputs
    // anew.
    EXPECT_EQ(count_lines(cap, "Assign Pipe Input"), 1u);
}

// Inputs are full-size textures made zero-filled: a pipe makes them only once a filter reads them.
TEST_F(PipeTest, InputsAreMadeOnlyOnceAFilterReadsThem) {
    // The live texture table belongs to the DX11 device. The cast to a reference throws
    // std::bad_cast for any other device, so the test can't pass by looking at nothing.
    auto& textures = dynamic_cast<DeviceDX11&>(device()).textures;
    // Ids are handed out in order: the names of the live textures registered from `first` on.
    const auto inputs_since = [&textures](std::uint32_t first) {
        std::vector<std::string> names;
        // Looks at 256 ids from the start and skips those no longer live. Names come out in id
        // order, which is why the lists compared below put colour before depth.
        for (std::uint32_t id = first; id < first + 256; ++id)
            if (textures.contains(id))
                if (const auto record = textures.record(id); record && record->name.starts_with("Pipe "))
                    names.push_back(record->name);
        return names;
    };
    camera->width = 32;
    camera->height = 16;
    auto pass = pass_of(pipe_id);
    const auto colour = ramp(32, 16, 5);
    const auto depth = device().create_immediate_context()->create_texture(
        "Cam Depth", TextureDesc{false, utils::ImageMetaData({32, 16}, utils::pixel::D24S8)}, false);
    // Taken after the camera's own two textures are made. Their names don't begin with the prefix
    // searched for, so they would not be counted in any case.
    const auto first = static_cast<std::uint32_t>(textures.size());
    for (int tick = 0; tick < 3; ++tick) pass->filter_frame(*camera, {colour, depth}, *screen);
    EXPECT_TRUE(inputs_since(0).empty()) << "without filters nobody reads an input";

    auto owned = std::make_unique<ProbeFilter>(1, nullptr);
    ProbeFilter* probe = owned.get();
    pipe->add_filter(std::move(owned));
    // The first frame with a filter in the chain is the one that makes both inputs.
    pass->filter_frame(*camera, {colour, depth}, *screen);
    EXPECT_EQ(inputs_since(first), (std::vector<std::string>{"Pipe Col Tex ", "Pipe Dep Tex "}));
    ASSERT_EQ(probe->seen.colors.size(), 1u);
    const auto input = probe->seen.colors[0];
    EXPECT_EQ(input->name, "Pipe Col Tex ");
    EXPECT_EQ(input->views[0].meta.size, (utils::ImgSize{32, 16})) << "the size of the first frame";
    ASSERT_TRUE(probe->seen.depth);
    EXPECT_EQ(probe->seen.depth->name, "Pipe Dep Tex ");
    // The probe returns its target unchanged, so the pass's output is the input it saw, and equal
    // bytes prove the copy is exact.
    EXPECT_EQ(read(pass->output().first).data, read(colour).data) << "the filter saw the camera's picture";

    pass->filter_frame(*camera, {colour, depth}, *screen);
    EXPECT_EQ(inputs_since(first).size(), 2u) << "made once";
    EXPECT_EQ(probe->seen.colors[0], input);
}

TEST_F(PipeTest, FiltersRunInChainOrderAndAnEmptyColourListEmptiesTheOutput) {
    std::vector<int> order;
    pipe->add_filter(std::make_unique<ProbeFilter>(1, &order));
    // Filter 2 sits in the middle on purpose: filter 3 must still run and receive the emptied
    // colour list, and the output must not fall back to an earlier colour.
    pipe->add_filter(std::make_unique<ProbeFilter>(2, &order, true));
    auto last = std::make_unique<ProbeFilter>(3, &order);
    ProbeFilter* third = last.get();
    pipe->add_filter(std::move(last));

    auto pass = pass_of(pipe_id);
    camera->width = camera->height = 8;
    // The camera hands over no depth, yet the output below has one: it is the pipe's own depth
    // input, which filter 2 left in its copy of the target.
    pass->filter_frame(*camera, {solid(8, 8, 0xff00ff00u), nullptr}, *screen);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(third->seen.colors.empty()) << "each filter gets what the one before returned";
    EXPECT_FALSE(pass->output().first);
    EXPECT_TRUE(pass->output().second) << "the depth input is passed on";
}

TEST_F(PipeTest, ACameraWithoutColourOutputLeavesThePipeAsItWas) {
    auto pass = pass_of(pipe_id);
    velmar::test::ScopedCapture cap("backend");
    // A null colour ends the step before the input size is settled, so a later frame that has an
    // image can still decide it.
    pass->filter_frame(*camera, {nullptr, nullptr}, *screen);
    EXPECT_TRUE(cap.contains("No Color Ouput from Camera in Pipe", spdlog::level::info));
    EXPECT_FALSE(cap.contains("Assign Pipe Input")) << "no inputs at the size of a camera that drew nothing";
    EXPECT_FALSE(pass->output().first);
}

TEST_F(PipeTest, ThePipeServiceNumbersPipesAndErasesThemWithTheirPasses) {
    velmar::test::ScopedCapture cap("backend");
    // The fixture already made pipe 1, so this one is 2. Its camera and screen ids stay 0 until
    // set_camera and set_screen are called.
    auto [second, ref] = rs().transform_service().create();
    EXPECT_EQ(second, 2u);
    EXPECT_EQ(ref.get().id(), 2u);
    EXPECT_EQ(ref.get().camera_id(), 0u);
    EXPECT_EQ(ref.get().screen_id(), 0u);
    EXPECT_TRUE(cap.contains("Pipe Filter Render 2 Add", spdlog::level::info));
    EXPECT_EQ(pipe->camera_id(), camera->id);
    EXPECT_EQ(pipe->screen_id(), screen->id());

    rs().transform_service().erase(pipe_id);
    EXPECT_TRUE(cap.contains("Pipe Erased 1", spdlog::level::info));
    // Erasing a pipe takes its pass along in the same call, with no frame in between, and leaves
    // the pass of the other pipe in place.
    EXPECT_FALSE(pass_of(pipe_id));
    EXPECT_TRUE(pass_of(second));
    EXPECT_FALSE(rs().transform_service().find(pipe_id));
    EXPECT_THROW(rs().transform_service().erase(pipe_id), std::out_of_range);
    // Ids are not used again: with 1 erased and 2 alive the next pipe is 3.
    EXPECT_EQ(rs().transform_service().create().first, 3u);
}

// A recording sink in a pipe: sees each frame's first colour and changes nothing.
TEST_F(PipeTest, ASinkFilterGetsTheFramesColourAndPassesTheTargetOn) {
    // Only write_texture is overridden, so calling it once a frame and returning the target are
    // left to the base class.
    struct Sink final : IVideoSinkFilter {
        void write_texture(const std::shared_ptr<Texture>& texture) override {
            written.push_back(texture);
            // Noted during the call, since the point is that the context is already there when the
            // texture arrives.
            had_context = filter_context() != nullptr;
        }
        std::vector<std::shared_ptr<Texture>> written;
        bool had_context = false;
    };
    auto owned = std::make_unique<Sink>();
    Sink* sink = owned.get();
    pipe->add_filter(std::move(owned));
    auto pass = pass_of(pipe_id);
    camera->width = camera->height = 4;
    pass->filter_frame(*camera, {solid(4, 4, 0xff0000ffu), nullptr}, *screen);
    ASSERT_EQ(sink->written.size(), 1u);
    EXPECT_TRUE(sink->had_context);
    EXPECT_EQ(sink->written[0], pass->output().first) << "the pipe's input, passed on unchanged";
    // With the low byte first, 0xff0000ff is opaque red: r = 255, g = 0, b = 0, a = 255.
    EXPECT_EQ(pixels_unlike(read(sink->written[0]), 0xff0000ffu), 0u);
}

}  // namespace
}  // namespace velmar::backend::test
