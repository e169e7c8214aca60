// World transforms of one tick in scenes of 5,000 and 50,000 objects in a hierarchy, gathered by
// the WorldTransformList the object render system reads them with. World values are cached, so a
// tick costs what changed since the last one. Each round runs,
// interleaved, the anchor and one tick of each kind at each size:
//   anchor      every world matrix and its decomposition computed once from flat arrays
//   reparent    one object moved under another parent (every object finds its parent again)
//   still       nothing changed
//   one root    one root moved (a tenth of the scene recomputed)
//   every root  every root turned (the whole scene recomputed)
// The first tick of each kind is compared, to the bit, with a walk up the ancestors that caches
// nothing; a difference fails the bench.
// Usage: bench_engine_world_transforms [rounds]   (default 50)
// Goals: a still tick under 1 ms at 50,000; every kind under 2 ms at 5,000; every root turned
// linear in the objects (per object at 50,000 at most 1.5 x per object at 5,000).
#include "engine/components/translation_component.hpp"
#include "engine/components/world_transform_list.hpp"
#include "engine/core/logger.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace velmar::engine;
using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What the world matrix is by definition, walked up anew on every call.
glm::mat4 uncached_world(const TranslationComponent& component) {
    if (auto owner = component.owner().lock())
        if (auto parent = owner->parent().lock())
            if (auto above = component_of<TranslationComponent>(*parent))
                return uncached_world(*above) * component.local_matrix();
    return component.local_matrix();
}

constexpr std::size_t kRoots = 10;

struct Kind {
    const char* name;
    std::function<void(int)> edit;
    std::vector<double> ms;
};

// 10 roots; every further object hangs under the one created (index - 10) / 4 before it, so each
// has four children (about six levels at 5,000, eight at 50,000).
struct Bench {
    explicit Bench(std::size_t count) : count(count) {
        parents.reserve(count);
        locals.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            auto object = scene->create_object();
            auto translation = std::make_shared<TranslationComponent>();
            translation->translate = {float(i % 7), float(i % 5), float(i % 3)};
            translation->rotate = {0.01f * float(i % 11), 0.0f, 0.02f};
            object->add_component(translation);
            const std::ptrdiff_t parent = i >= kRoots ? std::ptrdiff_t((i - kRoots) / 4) : -1;
            if (parent >= 0) object->set_parent(objects[std::size_t(parent)]);
            objects.push_back(object);
            translations.push_back(translation);
            parents.push_back(parent);
            locals.push_back({translation->translate, translation->rotate, translation->scale});
        }
        worlds.resize(count);
        anchor_out.resize(count);
        // Object 100 (a third-level node with a subtree) moves between two parents of other roots.
        // The still tick comes right after the reparenting one, so nothing changed since the last tick.
        kinds = {{
            {"reparent", [this](int r) { objects[100]->set_parent(objects[r % 2 == 0 ? 3 : 7]); }, {}},
            {"still", [](int) {}, {}},
            {"one root", [this](int r) { translations[std::size_t(r) % kRoots]->translate += glm::vec3(0.001f, 0.0f, 0.0f); }, {}},
            {"every root",
             [this](int) {
                 for (std::size_t i = 0; i < kRoots; ++i) translations[i]->rotate += glm::vec3(0.0f, 0.001f, 0.0f);
             },
             {}},
        }};
    }

    // The list is made once, so its generation stays.
    double tick() {
        const auto start = clock_type::now();
        list.gather(objects, 1);
        const auto& world = list.worlds()[count / 2];
        const double ms = ms_since(start);
        if (world) checksum += world->translate.x;
        return ms;
    }

    // Parents come before their children in the arrays, so one sweep does it.
    double anchor() {
        const auto start = clock_type::now();
        for (std::size_t i = 0; i < count; ++i) {
            const glm::mat4 local = compose(locals[i]);
            worlds[i] = parents[i] < 0 ? local : worlds[std::size_t(parents[i])] * local;
            anchor_out[i] = decompose(worlds[i]).value_or(EulerTransform{});
        }
        const double ms = ms_since(start);
        anchor_checksum += anchor_out[count / 2].translate.x;
        return ms;
    }

    // The number of objects whose gathered world transform or cached world matrix differs from
    // the uncached walk's; an empty one counts in `empty`.
    std::size_t wrong_values() {
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const auto& translation = translations[i];
            const glm::mat4 cached = translation->world_matrix(), walked = uncached_world(*translation);
            const auto& gathered = list.worlds()[i];
            const auto wanted = decompose(walked);
            if (!gathered || !wanted) {
                ++empty;
                continue;
            }
            if (std::memcmp(&cached, &walked, sizeof cached) != 0 ||
                std::memcmp(&gathered->translate, &wanted->translate, sizeof wanted->translate) != 0 ||
                std::memcmp(&gathered->rotate, &wanted->rotate, sizeof wanted->rotate) != 0 ||
                std::memcmp(&gathered->scale, &wanted->scale, sizeof wanted->scale) != 0)
                ++wrong;
        }
        return wrong;
    }

    std::size_t count;
    std::unique_ptr<IScene> scene = create_scene({});
    std::vector<std::shared_ptr<IGameObject>> objects;
    std::vector<std::shared_ptr<TranslationComponent>> translations;
    WorldTransformList list;
    std::vector<std::ptrdiff_t> parents;
    std::vector<EulerTransform> locals;
    std::vector<glm::mat4> worlds;
    std::vector<EulerTransform> anchor_out;
    std::array<Kind, 4> kinds;
    std::vector<double> anchor_ms;
    double first_ms = 0, checksum = 0, anchor_checksum = 0;
    std::size_t empty = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 50;
    logger()->set_level(spdlog::level::warn);

    std::array<Bench, 2> benches{Bench(5000), Bench(50000)};
    for (auto& bench : benches) bench.first_ms = bench.tick();

    for (int r = 0; r < rounds; ++r) {
        for (auto& bench : benches) {
            bench.anchor_ms.push_back(bench.anchor());
            for (auto& kind : bench.kinds) {
                kind.edit(r);
                kind.ms.push_back(bench.tick());
                if (r != 0) continue;
                if (const std::size_t wrong = bench.wrong_values()) {
                    fmt::print("WRONG: {} of {} world matrices differ from the uncached walk after \"{}\"\n",
                               wrong, bench.count, kind.name);
                    return 1;
                }
            }
        }
    }

    bool met = true;
    std::array<double, 2> every_root_per_object{};
    for (std::size_t b = 0; b < benches.size(); ++b) {
        auto& bench = benches[b];
        if (bench.empty != 0 || bench.checksum == 0 || bench.anchor_checksum == 0) {
            fmt::print("WRONG: {} world transforms of {} objects were empty\n", bench.empty, bench.count);
            return 1;
        }
        const double anchor = median(bench.anchor_ms);
        fmt::print("{} objects, {} rounds: first tick (nothing cached) {:.3f} ms; anchor (flat arrays, every "
                   "matrix once) median {:.3f} ms\n",
                   bench.count, rounds, bench.first_ms, anchor);
        for (auto& kind : bench.kinds) {
            const double subject = median(kind.ms);
            std::string goal = "-";
            bool kind_met = true;
            if (bench.count == 5000) {
                goal = "under 2 ms";
                kind_met = subject < 2.0;
            } else if (std::string_view(kind.name) == "still") {
                goal = "under 1 ms";
                kind_met = subject < 1.0;
            }
            if (std::string_view(kind.name) == "every root")
                every_root_per_object[b] = subject / double(bench.count);
            met = met && kind_met;
            fmt::print("  {:<10}  subject median {:.3f} ms (best {:.3f})  anchor {:.3f} ms  ratio {:.2f}  goal {}  "
                       "{}\n",
                       kind.name, subject, *std::min_element(kind.ms.begin(), kind.ms.end()), anchor,
                       subject / anchor, goal, goal == "-" ? "" : kind_met ? "met" : "NOT met");
        }
    }
    const double growth = every_root_per_object[1] / every_root_per_object[0];
    const bool linear = growth <= 1.5;
    met = met && linear;
    fmt::print("every root, per object at 50,000 / per object at 5,000: {:.2f} (goal at most 1.5) {}\n", growth,
               linear ? "met" : "NOT met");
    fmt::print("goals: {}\n", met ? "met" : "NOT met");
    return 0;
}
