#include "backend/core/device_context.hpp"
#include "backend/passes/pickup_system.hpp"
#include "level_fixture.hpp"
#include "support/capture_sink.hpp"
#include "support/test_output.hpp"

#include <gtest/gtest.h>

namespace velmar::backend::test {
namespace {

constexpr utils::ImgSize image{1000, 500};

// Looks along +z from the origin, so world +x lies on the image's left. With the scene passes'
// projection a unit box at (±2, 0, 5) covers about columns 634–724 (x = −2) and 276–366 (x = +2)
// of a 1000 × 500 image, whatever the record's field of view, near and far say.
Camera camera() {
    Camera c;
    c.width = image.width;
    c.height = image.height;
    c.fov = 2.5;
    c.near_plane = 1.0;
    c.far_plane = 200.0;
    return c;
}

Instance at(float x, float y, float z) { return Instance{{x, y, z}, {1, 1, 1}, {0, 0, 0, 1}}; }

// The render system flips y: the pixel row counts from the top, the pickup's y from the bottom.
std::optional<std::uint32_t> pick(PickupSystem& pickup, double x, double row) {
    return pickup.read_id(x, static_cast<double>(image.height) - row, image);
}

class PickupSystemTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        pickup = std::make_unique<PickupSystem>(*device, nullptr);
    }
    void TearDown() override {
        pickup.reset();
        LevelTest::TearDown();
    }
    void save(const std::string& name) {
        auto images = device->create_immediate_context()->read_image_view(pickup->color_target()->views.at(0));
        velmar::test::write_test_png(name + (level10() ? "_level10" : "_level11"), *images.at(0));
    }

    std::unique_ptr<PickupSystem> pickup;
};

TEST(PickEncoding, ValuesRoundTripAndTheOpaqueFormKeepsAlphaFull) {
    struct Case {
        std::uint32_t value;
        bool opaque;
        std::array<std::uint8_t, 4> stored;
    };
    const Case cases[] = {
        {50, false, {0, 0, 0, 50}},     {100, false, {0, 0, 0, 100}},   {300, false, {0, 0, 1, 44}},
        {1800, false, {0, 0, 7, 8}},    {50, true, {0, 0, 50, 255}},    {1800, true, {0, 7, 8, 255}},
        {0x00ABCDEF, true, {0xAB, 0xCD, 0xEF, 255}},
    };
    for (const auto& c : cases) {
        const auto colour = encode_pick_value(c.value, c.opaque);
        std::array<std::uint8_t, 4> bytes{};
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(std::lround(colour[i] * 255.0f));
        EXPECT_EQ(bytes, c.stored) << c.value;
        EXPECT_EQ(decode_pick_value(bytes, c.opaque), c.value) << c.value;
        // The 4.0 pick program discards alpha below 0.05 (12/255 and less).
        if (c.opaque) EXPECT_GE(colour[3], 13.0f / 255.0f);
    }
}

TEST_P(PickupSystemTest, TheFirstPassPicksEachMeshOrNothing) {
    velmar::test::ScopedCapture cap("backend");
    // Rebuilt here to see the program choice in the log.
    pickup = std::make_unique<PickupSystem>(*device, nullptr);
    EXPECT_EQ(pickup->uses_fallback_programs(), level10());
    EXPECT_EQ(cap.contains("Choosing Pick Shader 4", spdlog::level::info), level10());
    EXPECT_EQ(cap.contains("Pick Shader 5 Can't Compile", spdlog::level::err), level10());

    auto mesh = box({0.5f, 0.5f, 0.5f});
    pickup->add_instance(at(2, 0, 5));
    pickup->add_mesh(*mesh);
    pickup->add_instance(at(-2, 0, 5));
    pickup->add_mesh(*mesh);
    pickup->selection_pass(camera());
    save("pick_two_boxes");
    EXPECT_EQ(pickup->pending_meshes(), 0u);

    EXPECT_EQ(pick(*pickup, 321, 250), 0u);
    EXPECT_EQ(pick(*pickup, 679, 250), 1u);
    EXPECT_EQ(pick(*pickup, 500, 250), std::nullopt);  // background
    // On or past the border: nothing, even where a box would be.
    EXPECT_EQ(pickup->read_id(0, 250, image), std::nullopt);
    EXPECT_EQ(pickup->read_id(679, 0, image), std::nullopt);
    EXPECT_EQ(pickup->read_id(1000, 250, image), std::nullopt);
    EXPECT_EQ(pickup->read_id(679, 500, image), std::nullopt);
}

TEST_P(PickupSystemTest, EveryMeshKeepsADistinctValuePastTheThirtySixth) {
    auto mesh = box({0.5f, 0.5f, 0.5f});
    // 35 meshes behind the camera, then the 36th (value 1800, low byte 8) in view, then more.
    for (int i = 0; i < 35; ++i) {
        pickup->add_instance(at(0, 0, -5));
        pickup->add_mesh(*mesh);
    }
    pickup->add_instance(at(-2, 0, 5));
    pickup->add_mesh(*mesh);
    for (int i = 0; i < 20; ++i) {
        pickup->add_instance(at(2, 0, 5.0f - 0.01f * static_cast<float>(i)));
        pickup->add_mesh(*mesh);
    }
    pickup->selection_pass(camera());
    EXPECT_EQ(pick(*pickup, 679, 250), 35u);
    EXPECT_EQ(pick(*pickup, 321, 250), 55u);  // the last and nearest box
}

TEST_P(PickupSystemTest, MeshesAnswerWithTheirOwnerAndOnlyWhileArmed) {
    auto mesh = box({0.5f, 0.5f, 0.5f});
    // Two meshes of owner 4, then one of owner 9.
    pickup->add_instance(at(2, 0, 5));
    pickup->add_mesh(*mesh, 4);
    pickup->add_instance(at(2, 0.6f, 5));
    pickup->add_mesh(*mesh, 4);
    pickup->set_armed(false);
    pickup->add_instance(at(-2, 0, 5));
    pickup->add_mesh(*mesh, 1);  // not collected
    pickup->set_armed(true);
    pickup->add_instance(at(-2, 0, 5));
    pickup->add_mesh(*mesh, 9);
    EXPECT_EQ(pickup->pending_meshes(), 3u);
    pickup->selection_pass(camera());
    EXPECT_EQ(pick(*pickup, 321, 250), 4u);
    EXPECT_EQ(pick(*pickup, 321, 170), 4u);
    EXPECT_EQ(pick(*pickup, 679, 250), 9u);

    // A pass over nothing clears the target.
    pickup->selection_pass(camera());
    EXPECT_EQ(pick(*pickup, 679, 250), std::nullopt);
}

VELMAR_BOTH_LEVELS(PickupSystemTest);

}  // namespace
}  // namespace velmar::backend::test
