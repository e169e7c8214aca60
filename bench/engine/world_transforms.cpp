// World transforms of one tick in a scene of 5,000 objects in a hierarchy: every object's
// world_transform(), as the render sync systems ask for it, walking up through its ancestors.
// Usage: bench_engine_world_transforms [ticks]   (default 50). Goal: under 2 ms a tick.
#include "engine/game_object.hpp"
#include "engine/logger.hpp"
#include "engine/scene.hpp"
#include "engine/translation_component.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    using namespace velmar::engine;
    const int ticks = argc > 1 ? std::max(3, std::atoi(argv[1])) : 50;
    logger()->set_level(spdlog::level::warn);

    // 10 roots; every further object hangs under the one created (index - 10) / 4 before it, so
    // each has four children and the tree is about six levels deep.
    constexpr std::size_t kObjects = 5000, kRoots = 10;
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

    std::vector<double> ms;
    double checksum = 0;
    for (int t = 0; t < ticks; ++t) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& translation : translations) {
            if (auto world = translation->world_transform()) checksum += world->translate.x;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    fmt::print("world transforms of {} objects: median {:.3f} ms a tick, best {:.3f} ms ({} ticks; goal < 2 ms) [{}]\n",
               kObjects, ms[ms.size() / 2], ms.front(), ticks, checksum != 0 ? "ok" : "?");
    return 0;
}
