// The template surface's image source: fetch pacing after slow fetches, the row order, and binding
// retries.
#include "sub_modules/surface_2d_template/template_image_source.hpp"
#include "template_fakes.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace velmar::vosk {
namespace {

using namespace std::chrono_literals;

// A template whose every frame fetch takes `fetch_time` on the fake clock.
class TimedTemplate final : public I2DSourceTemplate {
public:
    std::string name() const override { return "timed"; }
    void set_source_wrap(std::unique_ptr<interf_2D::IMSourceWrap>) override {}
    interf_2D::IMSourceWrap* source_wrap() override { return nullptr; }
    const interf_2D::IMSourceWrap* source_wrap() const override { return nullptr; }
    void set_play_state(interf_2D::PlayState) override {}
    interf_2D::PlayState play_state() const override { return interf_2D::PlayState::Playing; }
    IFilterService& filter_service() override { std::abort(); }
    std::optional<media::VideoFrame> video_frame() override {
        ++fetches;
        now += fetch_time;
        auto image = std::make_unique<utils::Image>(utils::ImgSize{2, 3}, utils::pixel::RGBA8);
        for (std::size_t row = 0; row < 3; ++row) image->data[row * 8] = static_cast<std::uint8_t>(row + 1);
        return media::VideoFrame{{0, utils::pixel::RGBA8}, media::make_default_clone_resource(std::move(image))};
    }

    int fetches = 0;
    std::chrono::steady_clock::duration fetch_time{};
    std::chrono::steady_clock::time_point now{};
};

class ImageSource : public ::testing::Test {
protected:
    // Requests `n` pictures; the number of real fetches made.
    int request(int n) {
        const int before = source.fetches;
        for (int i = 0; i < n; ++i) images.get_v_frame();
        return source.fetches - before;
    }

    TimedTemplate source;
    I2DSourceTemplate* slot = &source;
    int binds = 0;
    bool bind_result = false;
    IImageSource images{&slot, [this] { ++binds; return bind_result; }, [this] { return source.now; }};
};

TEST_F(ImageSource, SlowFetchesMakeLaterRequestsSkipUntilAFastTimingRestoresThem) {
    // The first fetch is not timed; the fifth is.
    source.fetch_time = 35ms;
    EXPECT_EQ(request(4), 4);
    EXPECT_EQ(images.divisor(), 1);
    EXPECT_EQ(request(1), 1);
    EXPECT_EQ(images.divisor(), 4);
    // Every fourth request fetches until the next timed fetch, five fetches later.
    EXPECT_EQ(request(16), 4);
    source.fetch_time = 3ms;
    EXPECT_EQ(request(4), 1);  // the fifth fetch since the last timing: timed fast
    EXPECT_EQ(images.divisor(), 1);
    EXPECT_EQ(request(10), 10);

    struct Case {
        std::chrono::milliseconds took;
        int divisor;
    };
    for (const auto& c : {Case{6ms, 2}, Case{21ms, 3}, Case{31ms, 4}, Case{5ms, 1}}) {
        source.fetch_time = c.took;
        while (request(1) == 0 || source.fetches % 5 != 0) {
        }
        EXPECT_EQ(images.divisor(), c.divisor) << c.took.count();
    }
}

// A surface samples the texture's row 0 at its top: the picture keeps the frame's top row first.
TEST_F(ImageSource, PicturesKeepTheirTopRowFirstAndBindingIsRetriedUntilItSucceeds) {
    EXPECT_EQ(images.size().width, 800u);
    EXPECT_EQ(images.size().height, 600u);
    auto picture = images.next_image();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->data[0], 1);
    EXPECT_EQ(picture->data[8], 2);
    EXPECT_EQ(picture->data[16], 3);
    EXPECT_EQ(images.size().width, 2u);
    EXPECT_EQ(images.size().height, 3u);
    EXPECT_EQ(binds, 1);
    images.next_image();
    EXPECT_EQ(binds, 2);
    bind_result = true;
    picture = images.next_image();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->data[0], 1);
    images.next_image();
    EXPECT_EQ(binds, 3);
    EXPECT_TRUE(images.is_bound());

    // No template: no picture, and no binding attempt.
    slot = nullptr;
    EXPECT_FALSE(images.next_image());
}

}  // namespace
}  // namespace velmar::vosk
