// The editor layer drawn on a headless device through the catalogue's "Custom 2D Texture".
#include "backend/graph/device_factory.hpp"
#include "utils/process/heap_settings.hpp"
#include "backend/core/device_context.hpp"
#include "backend/binders/render_records.hpp"
#include "support/capture_sink.hpp"
#include "ui/layer/draw_data_renderer.hpp"
#include "support/catalogue_filter_common.hpp"
#include "support/temp_dir.hpp"
#include "ui/layer/context_wrap.hpp"
#include "ui/layer/im_filter.hpp"
#include "ui/layer/platform_state.hpp"
#include "utils/images/image_codec.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace velmar::imgui {
namespace {

namespace fs = std::filesystem;

// Each test gets its own device, ImGui context and filter, and a temporary folder as working
// directory. SetUp stops short of initialising the filter, so a test can open its log capture
// first and choose whether the catalogue has its program.
class ImFilterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { velmar::utils::keep_freed_memory(); }

    void SetUp() override {
        // The working directory belongs to the whole process, so it is kept here and put back in
        // TearDown for the tests that follow.
        old_dir_ = fs::current_path();
        fs::current_path(dir_.path());
        device_ = backend::create_device();
        wrap_ = std::make_shared<ContextWrap>();
        // Needs the context made one line above. Without a file name ImGui neither loads nor saves
        // window positions, so no layout carries over into a test.
        ImGui::GetIO().IniFilename = nullptr;
        filter_ = std::make_unique<ImFilter>(wrap_);
    }
    void TearDown() override {
        // Teardown runs against the order of creation: the filter was built on the context and the
        // device, so it goes before both.
        filter_.reset();
        wrap_.reset();
        device_.reset();
        fs::current_path(old_dir_);
    }

    // Passing false leaves the catalogue without the pipeline the filter draws with, which is how
    // the failure path is reached.
    void init(bool with_pipeline = true) {
        filter_->init(std::make_unique<test::CatalogueFilterCommon>(*device_, with_pipeline));
    }

    backend::Filter::PassTarget frame(float w, float h) {
        return filter_->process(camera_, test::SizedScreen(w, h), backend::Filter::PassTarget{});
    }

    // The colour target once this frame's pass has run (a zero-size frame waits for it).
    utils::Image read_colour(const backend::Filter::PassTarget& target) {
        // The returned target is dropped on purpose: the pixels come from the target the caller
        // passed in, not from the one a zero-size frame yields.
        frame(0, 0);
        auto images = device_->create_immediate_context()->read_image_view(target.colors.at(0)->views.at(0));
        return std::move(*images.at(0));
    }

    static std::array<std::uint8_t, 4> pixel(const utils::Image& image, std::uint64_t x, std::uint64_t y) {
        // Rows are stepped by row_step because they may be padded; four bytes per pixel are
        // assumed. With 200-pixel rows of 800 bytes, pixel (20, 20) starts at byte 20 * 800 + 20 *
        // 4 = 16080.
        const auto* p = image.data.data() + y * image.meta.row_step + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    // Declared first and so destroyed last, after TearDown has moved the working directory back
    // out of it.
    test::TempDir dir_;
    fs::path old_dir_;
    std::unique_ptr<backend::Device> device_;
    std::shared_ptr<ContextWrap> wrap_;
    std::unique_ptr<ImFilter> filter_;
    backend::Camera camera_;
};

const utils::ImgSize& size_of(const backend::Filter::PassTarget& t) { return t.colors.at(0)->views.at(0).meta.size; }

TEST_F(ImFilterTest, EmptyScreensGetSmallTargetsAndNoFrameWhileSizesKeepTheirTargets) {
    init();
    int calls = 0;
    filter_->set_draw_callback([&] { ++calls; });
    // tw and th are the expected target size, calls_after is the running total of UI calls, and
    // same_as_before says whether the previous step's target objects must be returned again.
    struct Step {
        float w, h;
        std::uint64_t tw, th;
        int calls_after;
        bool same_as_before;
    };
    // 0 x 600 and 800 x 0 both count as empty and share one 100 x 100 target without a UI call.
    // The first 800 x 600 step replaces it, the second keeps it, and 640 x 480 replaces it again.
    const Step steps[] = {
        {0, 600, 100, 100, 0, false}, {800, 0, 100, 100, 0, true}, {800, 600, 800, 600, 1, false},
        {800, 600, 800, 600, 2, true}, {640, 480, 640, 480, 3, false},
    };
    backend::Filter::PassTarget previous;
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
        const auto target = frame(s.w, s.h);
        ASSERT_EQ(target.colors.size(), 1u);
        ASSERT_TRUE(target.depth);
        EXPECT_EQ(size_of(target), (utils::ImgSize{s.tw, s.th}));
        EXPECT_EQ(target.depth->views.at(0).meta.size, (utils::ImgSize{s.tw, s.th}));
        EXPECT_EQ(target.colors[0]->name, "Col Texture");
        EXPECT_EQ(target.depth->name, "Dep Texture");
        EXPECT_EQ(calls, s.calls_after);
        // The first step has nothing to compare with, so its same_as_before value is not checked.
        // The comparison is of the target objects themselves, not of their size or content.
        if (!previous.colors.empty()) {
            EXPECT_EQ(target.colors[0] == previous.colors[0], s.same_as_before);
            EXPECT_EQ(target.depth == previous.depth, s.same_as_before);
        }
        previous = target;
    }
}

TEST_F(ImFilterTest, WithoutTheCatalogueProgramTheFirstFrameFails) {
    init(false);
    test::ScopedCapture log("imui");
    // An empty screen draws nothing, so the absent program goes unnoticed until the first frame
    // with a real size.
    EXPECT_NO_THROW(frame(0, 600));
    // Caught by hand rather than with EXPECT_THROW so that the message can be checked too.
    try {
        frame(800, 600);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No Custom 2d Texture Pipeline for ImFilter");
    }
    EXPECT_TRUE(log.contains("No Custom 2d Texture Pipeline for ImFilter", spdlog::level::err));
}

TEST_F(ImFilterTest, InitWritesTheFontAtlasTwiceWithTheSamePixels) {
    // Opened before init(), or the messages logged during it would be missed.
    test::ScopedCapture log("imui");
    init();
    EXPECT_TRUE(log.contains("ImFilter Init", spdlog::level::info));
    EXPECT_TRUE(log.contains("Filter Exec Create and Fonts Update", spdlog::level::info));
    // The files are written beside the frames: wait until both read as whole pictures.
    const auto read = [&](const char* name) {
        try {
            return utils::load_image_file_rgba((dir_.path() / name).string());
        } catch (const std::exception&) {
            // A file that is absent or half written makes the loader throw. The empty image, with
            // width 0, tells the loop below to try again.
            return utils::Image();
        }
    };
    utils::Image first, second;
    // Polls every 5 ms for at most 20 s. If only the second picture fails to arrive, the loop
    // still ends and the size comparison below reports it.
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
        first = read("Font_img.png");
        second = read("Font_img_2.png");
        if (first.meta.size.width > 0 && second.meta.size.width > 0) break;
    }
    ASSERT_GT(first.meta.size.width, 0u);
    EXPECT_EQ(first.meta.size, second.meta.size);
    EXPECT_EQ(first.data, second.data);
    EXPECT_STREQ(ImGui::GetIO().BackendRendererName, "Velmar_ImGui_Impl");
}

TEST_F(ImFilterTest, DrawsTheUiIntoItsTargetScissoredAtTheEdges) {
    init();
    filter_->set_draw_callback([] {
        // The background list belongs to no window, so no title bar or padding shifts the shapes
        // and the coordinates are display pixels.
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        list->AddRectFilled(ImVec2(10, 10), ImVec2(60, 40), IM_COL32(255, 0, 0, 255));
        // A clip rectangle reaching past the top-left corner is cut there, not dropped.
        list->PushClipRect(ImVec2(-50, 100), ImVec2(30, 130));
        // Larger than the clip rectangle on every side, so the blue edges in the picture come from
        // the clip: (-50, 100)-(30, 130), cut to (0, 100)-(30, 130).
        list->AddRectFilled(ImVec2(-10, 90), ImVec2(80, 150), IM_COL32(0, 0, 255, 255));
        list->PopClipRect();
    });
    const auto target = frame(200, 160);
    const auto image = read_colour(target);
    EXPECT_EQ(pixel(image, 20, 20), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    // The far edge is exclusive: a rectangle from 10 to 60 covers pixel 59, whose centre is 59.5,
    // but not pixel 60, whose centre is 60.5.
    EXPECT_EQ(pixel(image, 59, 39), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(image, 60, 20), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(pixel(image, 100, 5), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(pixel(image, 0, 110), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixel(image, 29, 129), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixel(image, 31, 110), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    // Inside the blue rectangle, which reaches down to 150, but below the clip's end at 130.
    EXPECT_EQ(pixel(image, 10, 135), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

TEST_F(ImFilterTest, OneMeshPerDrawListPositionKeptAcrossFrames) {
    init();
    // Captured by reference, so changing it later changes what the next frame draws.
    int windows = 3;
    filter_->set_draw_callback([&] {
        for (int i = 0; i < windows; ++i) {
            ImGui::SetNextWindowPos(ImVec2(10.0f + 60.0f * i, 10.0f));
            ImGui::Begin(("w" + std::to_string(i)).c_str());
            ImGui::TextUnformatted("x");
            ImGui::End();
        }
    });
    frame(400, 300);
    // ImGui hides a new window without a set size for one frame while it measures it, so only the
    // second frame has the full number of lists.
    frame(400, 300);
    const auto lists = ImGui::GetDrawData()->CmdListsCount;
    EXPECT_EQ(filter_->cached_mesh_count(), static_cast<std::size_t>(lists));
    windows = 1;
    frame(400, 300);
    frame(400, 300);
    EXPECT_LT(ImGui::GetDrawData()->CmdListsCount, lists);
    // Fewer lists do not release meshes: the cache stays at the highest count reached, ready for
    // windows that come back.
    EXPECT_EQ(filter_->cached_mesh_count(), static_cast<std::size_t>(lists));
}

// A list that grows or shrinks a little from frame to frame is written into the buffers it already
// has: new GPU buffers (made and zero-filled) only when it outgrows them.
TEST_F(ImFilterTest, DrawListsThatChangeSizeKeepTheirBuffersUntilTheyOutgrowThem) {
    auto& device = dynamic_cast<backend::DeviceDX11&>(*device_);
    DeviceDrawListMeshes meshes(device_->create_immediate_context());
    // No shared data is needed because the buffers are filled by hand and none of the list's
    // drawing functions are called.
    ImDrawList list(nullptr);
    const auto fill = [&](int vertices) {
        list.VtxBuffer.resize(0);
        list.IdxBuffer.resize(0);
        for (int i = 0; i < vertices; ++i) list.VtxBuffer.push_back(ImDrawVert{{float(i), 1}, {0, 0}, 0xff0000ffu});
        // Overlapping triangles make the index count grow with the vertex count: 30 vertices give
        // 28 triangles and 84 indices, 64 give 186, and 300 give 894.
        for (int i = 0; i + 2 < vertices; ++i)
            for (int k = 0; k < 3; ++k) list.IdxBuffer.push_back(static_cast<ImDrawIdx>(i + k));
        // Always position 0, so each call refills the same mesh and must return the same id.
        return meshes.fill(0, list);
    };
    const auto buffers = [&](std::uint32_t id) {
        const auto data = device.meshes.mesh_data(static_cast<std::int32_t>(id));
        // The mesh data carries its own lock, held while the buffer addresses are collected.
        std::lock_guard lock(data->lock);
        return std::vector<const void*>{data->index.buffer.get(), data->streams.at(backend::Vertices).buffer.get(),
                                        data->streams.at(backend::Colors).buffer.get(),
                                        data->streams.at(backend::TexCoords).buffer.get()};
    };
    const std::uint32_t id = fill(30);
    const auto first = buffers(id);
    // Sizes above and below the first 30 must all fit, so the buffers have to be made with room to
    // spare for 64 vertices.
    for (int vertices : {40, 20, 64}) {
        SCOPED_TRACE(vertices);
        EXPECT_EQ(fill(vertices), id);
        EXPECT_EQ(buffers(id), first);
    }
    EXPECT_EQ(fill(300), id);
    const auto grown = buffers(id);
    for (std::size_t i = 0; i < grown.size(); ++i) EXPECT_NE(grown[i], first[i]) << i;
    // Shrinking from 300 to 290 must not bring back smaller buffers.
    EXPECT_EQ(fill(290), id);
    EXPECT_EQ(buffers(id), grown);
}

// A tick that may rest runs the UI frame and draws it only when its draw data differs from the
// frame drawn last: a changed text, a hover, a blinking text cursor. The frame it ran is the one
// drawn, without running the UI function again.
TEST_F(ImFilterTest, PrepareRunsTheUiAndTellsWhetherItsPictureChanged) {
    init();
    std::int64_t now = 1'000'000'000;
    // Time moves only when tick() adds 15,000,000 ns (15 ms), so the blinking does not depend on
    // how fast the test runs.
    filter_->platform().clock = [&] { return now; };
    std::string label = "first";
    bool typing = false;
    int calls = 0;
    filter_->set_draw_callback([&] {
        ++calls;
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(300, 200));
        ImGui::Begin("W");
        ImGui::TextUnformatted(label.c_str());
        ImGui::Button("Button", ImVec2(100, 40));
        static char text[32] = "abc";
        if (typing) {
            // Asks for focus only until the field has become active; from then on it keeps the
            // focus and its cursor blinks.
            if (!ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
            ImGui::InputText("Field", text, sizeof text);
        }
        ImGui::End();
    });
    // Prepares without drawing. After a true result the caller has to call frame(), because the
    // next comparison is with the frame drawn last.
    const auto tick = [&] {
        now += 15'000'000;
        return filter_->prepare(camera_, test::SizedScreen(400, 300));
    };
    // Windows settle over their first frames.
    for (int i = 0; i < 4; ++i) frame(400, 300);
    const int before = calls;
    EXPECT_FALSE(tick()) << "nothing changed";
    EXPECT_FALSE(tick());
    EXPECT_EQ(calls, before + 2) << "the UI function runs on every tick";

    label = "second";
    EXPECT_TRUE(tick()) << "a changed text";
    frame(400, 300);
    // Two quiet ticks and this one make three calls; frame() adds none.
    EXPECT_EQ(calls, before + 3) << "the drawn frame is the prepared one";
    EXPECT_FALSE(tick()) << "the new text is the picture drawn last";

    auto input = filter_->get_surface_callback();
    input.on_cursor(40.0, 60.0);  // over the button
    bool hovered = tick();
    if (hovered) frame(400, 300);
    // The highlight may show on the first tick or on the second. When the first has shown it, the
    // short circuit skips the second.
    hovered = hovered || tick();
    EXPECT_TRUE(hovered) << "the hovered button lights up";
    frame(400, 300);
    EXPECT_FALSE(tick());

    typing = true;
    ASSERT_TRUE(tick()) << "the text field appears";
    frame(400, 300);
    int blinks = 0;
    for (int i = 0; i < 200; ++i)
        if (tick()) {
            ++blinks;
            // Without this draw the same change would be reported on each tick until the cursor
            // switched back, and the count would be far too high.
            frame(400, 300);
        }
    // 3 s of ticks: the cursor shows for 0.8 s of every 1.2 s.
    EXPECT_GE(blinks, 4) << "the cursor's blinking was not drawn";
    // 3 s hold 2.5 periods of 1.2 s with two changes each, about 5; the bounds leave room for the
    // phase and for the field's first frames.
    EXPECT_LE(blinks, 8) << "more changes than the cursor's blinking";
}

}  // namespace
}  // namespace velmar::imgui
