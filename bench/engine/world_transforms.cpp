// World transforms of one tick in a scene of 5,000 objects in a hierarchy: every object's
// world_transform(), as the render sync systems ask for it. World values are cached, so a tick
// costs what changed since the last one; each round runs one tick of each kind, interleaved:
//   still       nothing changed
//   one root    one root moved (a tenth of the scene recomputed)
//   every root  every root turned (the whole scene recomputed)
//   reparent    one object moved under another parent (every object finds its parent again)
// Usage: bench_engine_world_transforms [rounds]   (default 50). Goal: every kind under 2 ms a tick.
#include "engine/scene/game_object.hpp"
#include "engine/core/logger.hpp"
#include "engine/scene/scene.hpp"
#include "engine/components/translation_component.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

int main(int argc, char** argv) {
    using namespace velmar::engine;
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 50;
    logger()->set_level(spdlog::level::warn);

    // 10 roots; every further object hangs under the one created (index - 10) / 4 before it, so
    // each has four children and the tree is about six levels deep.
    constexpr std::size_t kObjects = 5000, kRoots = 10;
    constexpr double kGoalMs = 2.0;
    auto scene = create_scene({});
    std::vector<std::shared_ptr<IGameObject>> objects;
    std::vector<std::shared_ptr<TranslationComponent>> translations;
    for (std::size_t i = 0; i < kObjects; ++i) {
        auto object = scene->create_object();
        auto translation = std::make_shared<TranslationComponent>();
        translation->translate = {float(i % 7), float(i % 5), float(i % 3)};
        translation->rotate = {0.01f * float(i % 11), 0.0f, 0.02f};
        object->add_component(translation);
        if (i >= kRoots) object->set_parent(objects[(i - kRoots) / 4]);
        objects.push_back(object);
        translations.push_back(translation);
    }

    double checksum = 0;
    std::size_t empty = 0;
    const auto tick = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& translation : translations) {
            if (auto world = translation->world_transform()) {
                checksum += world->translate.x;
            } else {
                ++empty;
            }
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    const double first_ms = tick();

    struct Kind {
        const char* name;
        std::function<void(int)> edit;
        std::vector<double> ms;
    };
    // Object 100 (a third-level node with a subtree) moves between two parents of other roots.
    const std::array<std::shared_ptr<IGameObject>, 2> homes = {objects[3], objects[7]};
    std::array<Kind, 4> kinds = {{
        {"still", [](int) {}, {}},
        {"one root", [&](int r) { translations[std::size_t(r) % kRoots]->translate.x += 0.001f; }, {}},
        {"every root",
         [&](int) {
             for (std::size_t i = 0; i < kRoots; ++i) translations[i]->rotate.y += 0.001f;
         },
         {}},
        {"reparent", [&](int r) { objects[100]->set_parent(homes[std::size_t(r) % 2]); }, {}},
    }};
    for (int r = 0; r < rounds; ++r) {
        for (auto& kind : kinds) {
            kind.edit(r);
            kind.ms.push_back(tick());
        }
    }

    bool met = true;
    fmt::print("world transforms of {} objects, {} rounds (first tick, nothing cached: {:.3f} ms)\n", kObjects,
               rounds, first_ms);
    for (auto& kind : kinds) {
        std::sort(kind.ms.begin(), kind.ms.end());
        const double median = kind.ms[kind.ms.size() / 2];
        met = met && median < kGoalMs;
        fmt::print("  {:<10}  median {:.3f} ms a tick, best {:.3f} ms  {}\n", kind.name, median, kind.ms.front(),
                   median < kGoalMs ? "under 2 ms" : "OVER 2 ms");
    }
    if (empty != 0 || checksum == 0) fmt::print("  {} world transforms were empty; checksum {}\n", empty, checksum);
    fmt::print("goal (every kind's median under 2 ms a tick): {}\n", met ? "met" : "NOT met");
    return 0;
}
