/*
 * Checks a video player's texture handling and uploads without a GPU or a real video: a counting
 * source supplies numbered frames, and a fake texture records what reaches it. The fixture gives
 * the player a factory that also keeps each texture it makes, so a test can compare the player's
 * target with them. A picture goes from the source through upload_next_image into the current
 * target. The tests pin down when that step does nothing: without a target, while inactive, or
 * when the source has no new picture.
 */
#include "backend/core/texture_handles.hpp"
#include "backend/system/video_player.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmar::backend {
namespace {

// A texture handle that records its uploads.
class FakeTexture final : public ITexture2DWrap {
public:
    FakeTexture(std::string name, utils::ImageMetaData meta, bool cube = false)
        : name_(std::move(name)), meta_(meta), cube_(cube) {}
    void rename(std::string_view name) override { name_ = name; }
    std::string name() const override { return name_; }
    std::uint32_t id() const override { return 4; }
    utils::ImageMetaData metadata() const override { return meta_; }
    bool is_cube_map() const override { return cube_; }
    SamplerDesc sampler_desc() const override { return {}; }
    std::shared_ptr<ISamplerWrap> get_sampler() const override { return {}; }
    void set_sampler(const std::shared_ptr<ISamplerWrap>&) override {}
    std::vector<std::unique_ptr<utils::Image>> read() override { return {}; }
    // The first byte is enough to tell frames apart, because CountingSource writes its frame
    // number there. An empty image counts as an upload with byte 0 instead of reading past the
    // end.
    void update(const utils::Image& image) override {
        ++uploads;
        last_first_byte = image.data.empty() ? 0 : image.data[0];
    }

    int uploads = 0;
    std::uint8_t last_first_byte = 0;

private:
    std::string name_;
    utils::ImageMetaData meta_;
    bool cube_;
};

// A moving picture: every call gives the next frame, its first byte the frame number.
class CountingSource final : public IImageSource {
public:
    utils::ImgSize size() override { return {4, 2}; }
    const utils::Image* next_image() override {
        // Null means no new picture is due; the frame number stays where it was, so a pause skips
        // nothing.
        if (paused) return nullptr;
        image = utils::Image({4, 2}, utils::pixel::RGBA8);
        image.data[0] = static_cast<std::uint8_t>(++frame);
        // Points at the member, so the next call overwrites the picture the caller was given.
        return &image;
    }
    utils::Image image;
    int frame = 0;
    bool paused = false;
};

struct PlayerFixture : ::testing::Test {
    // Declared before the player, whose factory pushes into it: members are destroyed in reverse
    // order, so the list outlives the player.
    std::vector<std::shared_ptr<FakeTexture>> made;
    VideoPlayer2Impl player{[this](std::string_view name, const utils::ImageMetaData& meta) {
        made.push_back(std::make_shared<FakeTexture>(std::string(name), meta));
        return made.back();
    }};
    std::shared_ptr<CountingSource> source = std::make_shared<CountingSource>();
};

TEST_F(PlayerFixture, WithoutASourceNothingIsAllocated) {
    test::ScopedCapture cap("backend");
    EXPECT_FALSE(player.allocate_texture());
    EXPECT_TRUE(cap.contains("No Texture Allocated in Video Player", spdlog::level::warn));
    EXPECT_TRUE(made.empty());
}

TEST_F(PlayerFixture, AllocationReplacesTheTargetAtTheSourceSize) {
    test::ScopedCapture cap("backend");
    player.set_image_source(source);
    auto first = player.allocate_texture();
    auto second = player.allocate_texture();
    EXPECT_TRUE(cap.contains("Texture Allocated for Video Player", spdlog::level::info));
    EXPECT_EQ(player.target(), second);
    EXPECT_NE(first, second);
    // Both textures are still here, the replaced one too, since the list shares ownership.
    for (const auto& texture : made) {
        EXPECT_EQ(texture->name(), "Video Player Tex");
        EXPECT_EQ(texture->metadata().size, (utils::ImgSize{4, 2}));
        EXPECT_EQ(texture->metadata().format, utils::pixel::RGBA8);
    }
}

TEST_F(PlayerFixture, CubeTargetIsRefusedAndEmptyClears) {
    player.set_image_source(source);
    auto kept = player.allocate_texture();
    auto cube = std::make_shared<FakeTexture>("cube", utils::ImageMetaData({4, 4}, utils::pixel::RGBA8), true);
    test::ScopedCapture cap("backend");
    EXPECT_THROW(player.set_target_texture(cube), std::invalid_argument);
    EXPECT_TRUE(cap.contains("Video Player Texture Target Not 2D", spdlog::level::err));
    EXPECT_EQ(player.target(), kept);
    player.set_target_texture(nullptr);
    EXPECT_FALSE(player.target());
    player.set_active(true);
    EXPECT_FALSE(upload_next_image(player));
    // Still 0: without a target the source is not even asked, so no frame is lost.
    EXPECT_EQ(source->frame, 0);
}

TEST_F(PlayerFixture, ActivePlayerKeepsItsTextureFilledWithTheNewestPicture) {
    player.set_image_source(source);
    player.allocate_texture();
    auto& texture = *made.back();
    EXPECT_FALSE(upload_next_image(player));  // inactive
    EXPECT_EQ(texture.uploads, 0);
    player.set_active(true);
    for (int tick = 1; tick <= 3; ++tick) EXPECT_TRUE(upload_next_image(player));
    EXPECT_EQ(texture.uploads, 3);
    // Three ticks bring frames 1, 2 and 3. A 4 here would mean the inactive call above had
    // consumed a frame.
    EXPECT_EQ(texture.last_first_byte, 3);
    source->paused = true;  // no new picture due
    EXPECT_FALSE(upload_next_image(player));
    EXPECT_EQ(texture.uploads, 3);
}

}  // namespace
}  // namespace velmar::backend
