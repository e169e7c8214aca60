/*
 * Follows shader binders from creation through pooling to the constants and placeholder textures
 * they hold. The pool tests acquire and drop shared handles and watch binders move between a
 * pack's handed-out and idle lists, also with releases coming from other threads. The content
 * tests build binders directly on a context and read their constants back from the CPU staging
 * copies. Two pieces of state reach beyond one binder: the placeholder textures belong to the
 * device, and the spot sample counter is shared by whoever advances it, so tests measure it
 * relative to its current value.
 */
#include "backend/wrappers/descriptor_set.hpp"
#include "backend/binders/shader_binder_pool.hpp"
#include "device_fixture.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace velmar::backend::test {
namespace {

// Reads a constant from the staging bytes of a slot, without going to the GPU. A missing slot
// throws from at(), and a set of another implementation throws from the reference cast. T must be
// trivially copyable, since its bytes are filled by memcpy.
template <class T>
T constant(const IDescriptorSet& set, std::uint32_t slot) {
    const auto& entry = dynamic_cast<const DescriptorImpl&>(set).constants().entries.at(slot);
    T value;
    EXPECT_GE(entry.staging->size, sizeof(T));
    std::memcpy(&value, entry.staging->bytes.data(), sizeof(T));
    return value;
}

using BinderPoolTest = DeviceTest;

TEST_F(BinderPoolTest, BindersAreReusedInTheOrderTheyWereReleased) {
    ShaderBinderPool pool(*device);
    velmar::test::ScopedCapture cap("backend");
    auto first = create_binder_t<AmbientBinder>(pool);
    auto second = create_binder_t<AmbientBinder>(pool);
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(cap.contains("Create Binder velmar::backend::AmbientBinder", spdlog::level::info));
    // The raw pointers serve as identities after the handles are gone; they are compared and not
    // dereferenced.
    AmbientBinder* a = first.get();
    AmbientBinder* b = second.get();
    // The second binder goes back first, so a first-in, first-out idle list hands out b and then
    // a. A stack would give them the other way round.
    second.reset();
    first.reset();
    // Earlier creation lines are dropped here, so the missing "Create Binder" below speaks for the
    // two reacquisitions alone.
    cap.sink().clear();
    auto again_b = create_binder_t<AmbientBinder>(pool);
    auto again_a = create_binder_t<AmbientBinder>(pool);
    EXPECT_EQ(again_b.get(), b);
    EXPECT_EQ(again_a.get(), a);
    EXPECT_FALSE(cap.contains("Create Binder"));
    // Each kind has its own binders.
    auto env = create_binder_t<EnvMapBinder>(pool);
    EXPECT_TRUE(cap.contains("Create Binder velmar::backend::EnvMapBinder"));
    EXPECT_EQ(pool.pack<AmbientBinder>().handed_out.size(), 2u);
    EXPECT_EQ(pool.pack<EnvMapBinder>().handed_out.size(), 1u);
}

TEST_F(BinderPoolTest, HandlesReleasedOnOtherThreadsWhileTheRenderThreadAcquires) {
    ShaderBinderPool pool(*device);
    // A few binders made up front; the rest of the test only moves them between the lists.
    {
        std::vector<std::shared_ptr<AmbientBinder>> warm;
        // Eight is the most a round can hold at once: four handles being released plus four newly
        // acquired. Even if no releaser has run yet, the second batch finds four idle binders.
        // Leaving the scope returns the eight to the pool.
        for (int i = 0; i < 8; ++i) warm.push_back(create_binder_t<AmbientBinder>(pool));
    }
    for (int round = 0; round < 50; ++round) {
        std::vector<std::shared_ptr<AmbientBinder>> handles;
        for (int i = 0; i < 4; ++i) handles.push_back(create_binder_t<AmbientBinder>(pool));
        std::vector<std::thread> releasers;
        // Moving the handle into the thread makes that thread drop the last reference, so the
        // return to the pool happens there. The lambda is mutable because reset changes its
        // captured copy.
        for (auto& handle : handles) releasers.emplace_back([h = std::move(handle)]() mutable { h.reset(); });
        std::vector<std::shared_ptr<AmbientBinder>> more;
        for (int i = 0; i < 4; ++i) more.push_back(create_binder_t<AmbientBinder>(pool));
        // The threads must be joined before the vector goes out of scope, since destroying a
        // joinable std::thread ends the program.
        for (auto& t : releasers) t.join();
    }
    auto& pack = pool.pack<AmbientBinder>();
    EXPECT_TRUE(pack.handed_out.empty());
    // Still eight after fifty rounds: no binder was lost in the race and none had to be created in
    // addition.
    EXPECT_EQ(pack.idle.size(), 8u);
}

TEST_F(BinderPoolTest, FreshBindersHoldTheirStartingConstantsAndPlaceholders) {
    auto context = device->create_immediate_context();
    AmbientBinder ambient(*context);
    // The extra parentheses keep the commas of the template arguments and braces from being read
    // as separate macro arguments.
    EXPECT_EQ((constant<std::array<std::int32_t, 3>>(ambient.pixel_set(), 5)), (std::array<std::int32_t, 3>{0, 0, 0}));

    PhongDirLight dir(*context);
    PhongSpotLight spot(*context);
    PhongPointLight point(*context);
    using Flags = std::array<std::int32_t, 4>;
    EXPECT_EQ(constant<Flags>(dir.material_set(), 5), (Flags{0, 0, 0, 1}));
    EXPECT_EQ(constant<Flags>(spot.material_set(), 5), (Flags{0, 0, 0, 1}));
    EXPECT_EQ(constant<Flags>(point.material_set(), 5), (Flags{0, 1, 0, 0}));
    // Every buffer a light step writes exists from the start, at its size.
    const auto width = [](const IDescriptorSet& set, std::uint32_t slot) {
        return dynamic_cast<const DescriptorImpl&>(set).constants().entries.at(slot).staging->size;
    };
    EXPECT_EQ(width(dir.transform_set(), 0), 256u);
    EXPECT_EQ(width(dir.transform_set(), 1), 64u);
    EXPECT_EQ(width(dir.light_set(), 0), 52u);
    EXPECT_EQ(width(spot.light_set(), 0), 72u);
    EXPECT_EQ(width(point.light_set(), 0), 64u);
    EXPECT_EQ(width(dir.view_set(), 4), 16u);
    EXPECT_EQ(width(spot.view_set(), 2), 16u);
    EXPECT_EQ(width(point.view_set(), 2), 16u);
    EXPECT_EQ(width(spot.material_set(), 6), 4u);

    // Writes land in their registers; the spot flags also advance the sample counter.
    const std::int32_t before = spot_sample_counter();
    spot.set_texture_flags({1, 0, 1, 0});
    EXPECT_EQ(constant<Flags>(spot.material_set(), 5), (Flags{1, 0, 1, 0}));
    EXPECT_EQ(constant<std::int32_t>(spot.material_set(), 6), (before + 1) % 200);
    ambient.set_color({0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ((constant<std::array<float, 4>>(ambient.pixel_set(), 0)), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1}));
}

// Registers nothing else filled read zero from a placeholder: one 1 x 1 "Blank Texture" and one
// "Shadow Texture" serve every binder of the device, so a frame's binders zero-fill no megabytes.
TEST_F(BinderPoolTest, EveryBinderSharesTheDevicesTwoSmallPlaceholders) {
    auto& textures = dynamic_cast<DeviceDX11&>(*device).textures;
    ShaderBinderPool pool(*device);
    auto ambient = create_binder_t<AmbientBinder>(pool);
    auto dir = create_binder_t<PhongDirLight>(pool);
    // Counted once two binders exist, so the placeholders are already included. From here on, more
    // binders, another pool and another context must leave the number unchanged.
    const std::size_t made = textures.size();
    {
        ShaderBinderPool other(*device);
        auto spot = create_binder_t<PhongSpotLight>(other);
        auto point = create_binder_t<PhongPointLight>(other);
        auto second = create_binder_t<AmbientBinder>(pool);
        auto context = device->create_immediate_context();
        AmbientBinder outside(*context);  // made outside a pool, as the pickup pass's
        EXPECT_EQ(textures.size(), made);
    }
    auto context = device->create_immediate_context();
    const Placeholder blank = blank_placeholder(*context);
    const Placeholder shadow = shadow_placeholder(*context);
    // Two different contexts of one device must lead to the same texture object, which shows that
    // the sharing does not hang on the context.
    EXPECT_EQ(blank.texture, blank_placeholder(*device->create_immediate_context()).texture);
    EXPECT_NE(blank.texture, shadow.texture);
    for (const auto& texture : {blank.texture, shadow.texture})
        EXPECT_EQ(texture->views.at(0).meta.size, (utils::ImgSize{1, 1})) << texture->name;
    EXPECT_EQ(textures.size(), made);
}

TEST(SpotSampleCounter, WrapsAfterTwoHundredAdvances) {
    // The start depends on what ran before. Starting at 37, for instance, the 163rd advance gives
    // 0 and the 200th gives 37 again; the loop makes 199 of them and the checked call the last.
    const std::int32_t start = spot_sample_counter();
    for (int i = 0; i < 199; ++i) advance_spot_sample_counter();
    EXPECT_EQ(advance_spot_sample_counter(), start);
}

}  // namespace
}  // namespace velmar::backend::test
