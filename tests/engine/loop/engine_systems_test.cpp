#include "engine/loop/engine_systems.hpp"
#include "recording_systems.hpp"

#include <gtest/gtest.h>

using velmar::engine::EngineSystemsImpl;
using velmar::engine::InputPollSystem;
using velmar::test::FakeRenderSystem;
using velmar::test::Journal;
using velmar::test::RecordingSystem;

namespace {

struct OtherKind {};

}  // namespace

TEST(EngineSystems, LookupsByTypeAndName) {
    Journal journal;
    EngineSystemsImpl systems(nullptr);
    auto* render = systems.add(typeid(FakeRenderSystem), std::make_unique<FakeRenderSystem>(journal));
    auto* poll = systems.add(typeid(InputPollSystem), std::make_unique<InputPollSystem>(nullptr));
    auto* first = systems.add(typeid(OtherKind), std::make_unique<RecordingSystem>(journal, "A", "a"));
    auto* second = systems.add(typeid(OtherKind), std::make_unique<RecordingSystem>(journal, "B", "b"));

    EXPECT_EQ(systems.find_by_name("Input_Poll_System"), poll);
    EXPECT_EQ(systems.find_by_name("Render_System"), render);
    EXPECT_FALSE(systems.find_by_name("render_system").has_value());
    EXPECT_FALSE(systems.find_by_name("").has_value());

    // A repeated type keeps both; the type lookup gives the one added first.
    EXPECT_EQ(systems.find_by_type(typeid(OtherKind)), first);
    EXPECT_EQ(systems.find_by_name("B"), second);
    EXPECT_EQ(systems.find_by_type(typeid(InputPollSystem)), poll);
    EXPECT_FALSE(systems.find_by_type(typeid(int)).has_value());

    // Registry order: input polling first whatever was added before it; equal types in order added.
    std::vector<velmar::engine::ISystem*> order;
    for (auto& entry : systems.entries()) order.push_back(entry.second.get());
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order.front(), poll);
    const auto first_at = std::find(order.begin(), order.end(), first);
    EXPECT_EQ(*std::next(first_at), second);
}
