// A read of a world transform writes the component's cache: readers on two threads (the engine's
// sync systems and a filter drawing the selection) must neither tear it nor see torn values,
// whether they read in passes or one by one.
#include "engine/components/transform_pass.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/components/translation_component.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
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

namespace {

// The world matrix as defined, walked up anew.
glm::mat4 walked_world(const TranslationComponent& component) {
    if (auto owner = component.owner().lock())
        if (auto parent = owner->parent().lock())
            if (auto above = velmar::engine::component_of<TranslationComponent>(*parent))
                return walked_world(*above) * component.local_matrix();
    return component.local_matrix();
}

}  // namespace

// The render thread reads in passes, still ones mostly; the main thread edits between them
// (values, parents, a removal). Each pass after an edit must show it.
TEST(WorldTransformCacheThreads, EditsFromAnotherThreadBetweenPassesShowInTheNextPass) {
    auto scene = velmar::engine::create_scene({});
    std::vector<std::shared_ptr<velmar::engine::IGameObject>> objects;
    std::vector<std::shared_ptr<TranslationComponent>> translations;
    for (int i = 0; i < 30; ++i) {
        auto object = scene->create_object();
        if (i >= 3) object->set_parent(objects[std::size_t(i - 3) / 2]);
        auto translation = std::make_shared<TranslationComponent>();
        translation->translate = {float(i % 4), 0.5f * float(i % 3), 1.0f};
        translation->rotate = {0.0f, 0.03f * float(i), 0.01f};
        object->add_component(translation);
        objects.push_back(object);
        translations.push_back(translation);
    }

    std::mutex mutex;
    std::condition_variable turned;
    int edits_made = 0, edits_read = 0;
    bool done = false;
    int wrong = 0;
    std::thread reader([&] {
        std::unique_lock lock(mutex);
        while (true) {
            turned.wait(lock, [&] { return done || edits_read < edits_made; });
            if (done && edits_read == edits_made) return;
            // The edited pass, then still ones.
            for (int pass_number = 0; pass_number < 4; ++pass_number) {
                const velmar::engine::TransformPass pass;
                for (const auto& translation : translations)
                    if (translation->world_matrix() != walked_world(*translation)) ++wrong;
            }
            ++edits_read;
            turned.notify_all();
        }
    });
    for (int edit = 0; edit < 60; ++edit) {
        {
            std::unique_lock lock(mutex);
            turned.wait(lock, [&] { return edits_read == edits_made; });
            switch (edit % 5) {
            case 0: translations[std::size_t(edit) % 3]->translate += glm::vec3(0.25f, 0.0f, 0.0f); break;
            case 1: translations[7]->rotate.set(2, 0.01f * float(edit)); break;
            case 2: objects[10]->set_parent(objects[edit % 2 == 0 ? 1 : 2]); break;
            case 3: objects[5]->set_parent({}); break;
            case 4: objects[5]->set_parent(objects[1]); break;
            }
            ++edits_made;
        }
        turned.notify_all();
    }
    {
        std::unique_lock lock(mutex);
        turned.wait(lock, [&] { return edits_read == edits_made; });
        // A removal last: the removed parent's children become roots once it is released.
        scene->remove_object(objects[1]);
        objects[1].reset();
        ++edits_made;
        done = true;
    }
    turned.notify_all();
    reader.join();
    EXPECT_EQ(wrong, 0);
    for (const auto& translation : translations) EXPECT_EQ(translation->world_matrix(), walked_world(*translation));
}
