// A read of a world transform writes the component's cache: readers on two threads (the engine's
// sync systems and a filter drawing the selection) must neither tear it nor see torn values,
// whether they read in passes or one by one.
#include "engine/components/transform_pass.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/components/translation_component.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

using velmar::engine::TranslationComponent;

TEST(WorldTransformCacheThreads, TwoReadersOfAChainAgreeWithOneReader) {
    auto scene = velmar::engine::create_scene({});
    std::vector<std::shared_ptr<velmar::engine::IGameObject>> objects;
    std::vector<std::shared_ptr<TranslationComponent>> chain;
    for (int i = 0; i < 40; ++i) {
        auto object = scene->create_object();
        if (!objects.empty()) object->set_parent(objects.back());
        auto translation = std::make_shared<TranslationComponent>();
        translation->translate = {0.5f * float(i), 1.0f, -0.25f * float(i)};
        translation->rotate = {0.01f * float(i), 0.02f, 0.0f};
        object->add_component(translation);
        objects.push_back(object);
        chain.push_back(translation);
    }
    std::vector<glm::mat4> expected;
    for (const auto& link : chain) expected.push_back(link->world_matrix());

    // Every read starts from an empty cache (the hierarchy changes), so both threads recompute.
    const auto read_all = [&](int rounds, int& wrong, bool in_passes) {
        for (int round = 0; round < rounds; ++round) {
            std::optional<velmar::engine::TransformPass> pass;
            if (in_passes) pass.emplace();
            for (std::size_t i = chain.size(); i-- > 0;)
                if (chain[i]->world_matrix() != expected[i]) ++wrong;
        }
    };
    int wrong_a = 0, wrong_b = 0;
    for (int turn = 0; turn < 40; ++turn) {
        objects.front()->set_parent({});  // a change of the hierarchy that moves nothing
        // Half the turns, one thread reads in passes while the other reads one by one.
        const bool passes = turn % 2 == 1;
        std::thread other([&] { read_all(20, wrong_b, false); });
        read_all(20, wrong_a, passes);
        other.join();
    }
    EXPECT_EQ(wrong_a, 0);
    EXPECT_EQ(wrong_b, 0);
}
