// Cached world transforms against a walk up the ancestors that caches nothing: after every edit
// of a primed hierarchy, every component must give what the walk gives, to the bit, whether the
// reads are single or grouped in a TransformPass (where each component is checked once).
#include "engine/components/transform_pass.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/scene/scene.hpp"
#include "engine/components/translation_component.hpp"
#include "engine/components/world_transform_list.hpp"
#include "engine/core/hierarchy_revision.hpp"

#include <gtest/gtest.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using velmar::engine::component_of;
using velmar::engine::EulerTransform;
using velmar::engine::IGameObject;
using velmar::engine::TransformPass;
using velmar::engine::TranslationComponent;
using velmar::engine::WorldTransformList;

namespace {

// The world matrix as defined: the owner's parent's translation times the local matrix, up to
// the first ancestor without a parent or without a translation component.
glm::mat4 reference_world(const TranslationComponent& component) {
    if (auto owner = component.owner().lock())
        if (auto parent = owner->parent().lock())
            if (auto above = component_of<TranslationComponent>(*parent))
                return reference_world(*above) * component.local_matrix();
    return component.local_matrix();
}

bool same_bits(const glm::vec3& a, const glm::vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// R -> M -> {L, K}; S -> T; a plain root P (no translation) -> Q. All but P carry a translation
// of their own values.
struct Hierarchy {
    std::unique_ptr<velmar::engine::IScene> scene = velmar::engine::create_scene({});
    std::map<std::string, std::shared_ptr<IGameObject>> objects;
    std::map<std::string, std::shared_ptr<TranslationComponent>> translations;

    Hierarchy() {
        const std::vector<std::pair<std::string, std::string>> tree = {
            {"R", ""}, {"M", "R"}, {"L", "M"}, {"K", "M"}, {"S", ""}, {"T", "S"}, {"P", ""}, {"Q", "P"}};
        float n = 1.0f;
        for (const auto& [name, parent] : tree) {
            auto object = scene->create_object();
            object->set_name(name);
            if (!parent.empty()) object->set_parent(objects.at(parent));
            objects[name] = object;
            if (name == "P") {
                object->add_component(std::make_shared<velmar::engine::GraphicsComponent>());
                continue;
            }
            auto translation = std::make_shared<TranslationComponent>();
            translation->translate = {n, 2.0f - n, 0.5f * n};
            translation->rotate = {0.1f * n, -0.05f * n, 0.2f};
            translation->scale = {1.0f + 0.1f * n, 1.0f, 1.0f - 0.05f * n};
            object->add_component(translation);
            translations[name] = translation;
            n += 1.0f;
        }
    }

    // Every translation component, leaves first, so a child is read before its moved parent.
    void expect_all_match(const std::string& when, bool in_pass) {
        std::optional<TransformPass> pass;
        if (in_pass) pass.emplace();
        for (auto it = translations.rbegin(); it != translations.rend(); ++it) {
            const auto& [name, component] = *it;
            const glm::mat4 expected = reference_world(*component);
            EXPECT_EQ(component->world_matrix(), expected) << name << " after " << when;
            const auto world = component->world_transform();
            const auto wanted = velmar::engine::decompose(expected);
            ASSERT_EQ(world.has_value(), wanted.has_value()) << name << " after " << when;
            if (!world) continue;
            EXPECT_TRUE(same_bits(world->translate, wanted->translate) && same_bits(world->rotate, wanted->rotate) &&
                        same_bits(world->scale, wanted->scale))
                << name << " after " << when;
        }
    }
};

struct Edit {
    const char* title;
    std::function<void(Hierarchy&)> apply;
};

struct EditCase {
    const char* title;
    std::vector<Edit> edits;  // each followed by a read of every component
};

const std::vector<EditCase> edit_cases = {
    {"move a root", {{"R translated", [](Hierarchy& h) { h.translations["R"]->translate = {3.0f, -1.0f, 2.0f}; }}}},
    {"rotate a middle node",
     {{"M rotated", [](Hierarchy& h) { h.translations["M"]->rotate = {0.4f, -0.2f, 1.1f}; }}}},
    {"scale a root unevenly", {{"S scaled", [](Hierarchy& h) { h.translations["S"]->scale = {2.0f, 0.5f, 3.0f}; }}}},
    {"a setter on a middle node",
     {{"M placed in the world",
       [](Hierarchy& h) {
           h.translations["M"]->set_world_transform(EulerTransform{{5, 5, 5}, {0.3f, 0, 0}, {1, 2, 1}});
       }}}},
    {"reparent a subtree", {{"M under S", [](Hierarchy& h) { h.objects["M"]->set_parent(h.objects["S"]); }}}},
    {"make a leaf a root", {{"L a root", [](Hierarchy& h) { h.objects["L"]->set_parent({}); }}}},
    {"remove a parent that is still held",
     {{"M removed", [](Hierarchy& h) { h.scene->remove_object(h.objects["M"]); }}}},
    {"remove a parent and let it go",
     {{"M removed and released",
       [](Hierarchy& h) {
           h.scene->remove_object(h.objects["M"]);
           h.objects.erase("M");
       }}}},
    {"remove a parent, read, then let it go",
     {{"M removed", [](Hierarchy& h) { h.scene->remove_object(h.objects["M"]); }},
      {"M released", [](Hierarchy& h) { h.objects.erase("M"); }}}},
    {"take the translation off a parent",
     {{"M's translation removed",
       [](Hierarchy& h) { h.objects["M"]->remove_component(h.translations["M"]); }}}},
    {"give a parent a new translation",
     {{"M's translation replaced",
       [](Hierarchy& h) {
           h.objects["M"]->remove_components(typeid(TranslationComponent));
           h.translations.erase("M");
           auto replacement = std::make_shared<TranslationComponent>();
           replacement->translate = {-4.0f, 0.0f, 1.0f};
           h.objects["M"]->add_component(replacement);
           h.translations["M"] = replacement;
       }}}},
    {"give a plain parent a translation",
     {{"P given a translation",
       [](Hierarchy& h) {
           auto added = std::make_shared<TranslationComponent>();
           added->rotate = {0.0f, 0.0f, 1.5f};
           h.objects["P"]->add_component(added);
           h.translations["P"] = added;
       }}}},
    {"add a component to another object",
     {{"L's translation added to T", [](Hierarchy& h) { h.objects["T"]->add_component(h.translations["L"]); }}}},
    {"edits between reads",
     {{"R translated", [](Hierarchy& h) { h.translations["R"]->translate += glm::vec3(1.0f, 0.0f, 0.0f); }},
      {"L rotated", [](Hierarchy& h) { h.translations["L"]->rotate.set(1, 0.7f); }},
      {"R translated back", [](Hierarchy& h) { h.translations["R"]->translate -= glm::vec3(1.0f, 0.0f, 0.0f); }},
      {"K under T", [](Hierarchy& h) { h.objects["K"]->set_parent(h.objects["T"]); }},
      {"T scaled", [](Hierarchy& h) { h.translations["T"]->scale.set(2, 4.0f); }},
      {"K back under M", [](Hierarchy& h) { h.objects["K"]->set_parent(h.objects["M"]); }}}},
    {"every way of writing a value",
     {{"R assigned", [](Hierarchy& h) { h.translations["R"]->translate = {0.25f, 0.5f, 0.75f}; }},
      {"M added to", [](Hierarchy& h) { h.translations["M"]->rotate += glm::vec3(0.1f, 0.0f, 0.0f); }},
      {"L taken from", [](Hierarchy& h) { h.translations["L"]->scale -= glm::vec3(0.0f, 0.5f, 0.0f); }},
      {"S one axis set", [](Hierarchy& h) { h.translations["S"]->translate.set(2, -3.0f); }},
      {"T copied from R", [](Hierarchy& h) { h.translations["T"]->rotate = h.translations["R"]->translate; }},
      {"M's zero made negative", [](Hierarchy& h) { h.translations["M"]->translate = {-0.0f, 0.0f, 0.0f}; }},
      {"M set by a local matrix",
       [](Hierarchy& h) { h.translations["M"]->set_local_matrix(glm::mat4(2.0f)); }}}},
};

}  // namespace

TEST(WorldTransformCache, EveryEditOfAPrimedHierarchyShowsInTheNextRead) {
    for (const bool in_pass : {false, true}) {
        for (const auto& edit_case : edit_cases) {
            SCOPED_TRACE(std::string(edit_case.title) + (in_pass ? ", read in passes" : ", read one by one"));
            Hierarchy hierarchy;
            hierarchy.expect_all_match("priming", in_pass);
            for (const auto& edit : edit_case.edits) {
                edit.apply(hierarchy);
                hierarchy.expect_all_match(edit.title, in_pass);
            }
        }
    }
}

// Many passes where nothing changed answer from the caches without looking at ancestors; the
// first edit after them, of any kind, must still show in the next read, and the passes after it
// keep giving the same values.
TEST(WorldTransformCache, AnEditAfterManyStillPassesShowsInTheNextRead) {
    for (const auto& edit_case : edit_cases) {
        SCOPED_TRACE(edit_case.title);
        Hierarchy hierarchy;
        for (int still = 0; still < 20; ++still) hierarchy.expect_all_match("still passes", still % 2 == 0);
        for (const auto& edit : edit_case.edits) {
            edit.apply(hierarchy);
            hierarchy.expect_all_match(edit.title, true);
            for (int still = 0; still < 5; ++still) hierarchy.expect_all_match(edit.title, still % 2 == 1);
        }
    }
}

// Every way of writing a component's values counts as a change of world transforms, so caches
// confirmed before it are checked again; writing the same bits is no change.
TEST(WorldTransformCache, EveryWriteOfAValueCountsAsAChange) {
    using velmar::engine::world_revision;
    TranslationComponent component;
    component.translate = {1.0f, 2.0f, 3.0f};
    TranslationComponent other;
    other.rotate = {0.5f, 0.0f, 0.0f};
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"assigned", [&] { component.translate = {4.0f, 5.0f, 6.0f}; }},
        {"added to", [&] { component.rotate += glm::vec3(0.0f, 0.1f, 0.0f); }},
        {"taken from", [&] { component.scale -= glm::vec3(0.5f, 0.0f, 0.0f); }},
        {"one axis set", [&] { component.translate.set(1, -1.0f); }},
        {"copied from another component", [&] { component.rotate = other.rotate; }},
        {"zero made negative zero", [&] { component.scale = {-0.0f, 1.0f, 1.0f}; }},
        {"set by a local matrix", [&] { component.set_local_matrix(glm::mat4(3.0f)); }},
        {"set by a world transform", [&] { component.set_world_transform(EulerTransform{{1, 1, 1}, {}, {1, 1, 1}}); }},
    };
    for (const auto& [title, write] : writes) {
        const auto before = world_revision();
        write();
        EXPECT_GT(world_revision(), before) << title;
    }
    const std::vector<std::pair<const char*, std::function<void()>>> unchanged = {
        {"the same vector again", [&] { component.translate = component.translate.get(); }},
        {"one axis to its own value", [&] { component.rotate.set(0, component.rotate[0]); }},
        {"nothing added", [&] { component.translate += glm::vec3(0.0f); }},
    };
    component.translate = {1.0f, 2.0f, 3.0f};  // no negative zero, which adding zero would change
    for (const auto& [title, write] : unchanged) {
        const auto before = world_revision();
        write();
        EXPECT_EQ(world_revision(), before) << title;
    }
}

// Reads in passes and single reads mixed: neither leaves the other a stale cache.
TEST(WorldTransformCache, PassesAndSingleReadsAgree) {
    Hierarchy hierarchy;
    auto& leaf = *hierarchy.translations["L"];
    auto& root = *hierarchy.translations["R"];
    for (int step = 0; step < 4; ++step) {
        root.translate += glm::vec3(0.0f, 0.0f, 0.5f);
        if (step % 2 == 0) {
            const TransformPass pass;
            EXPECT_EQ(leaf.world_matrix(), reference_world(leaf)) << "step " << step;
        } else {
            EXPECT_EQ(leaf.world_matrix(), reference_world(leaf)) << "step " << step;
        }
    }
}

TEST(WorldTransformCache, ANestedPassJoinsTheOuterOne) {
    EXPECT_EQ(velmar::engine::current_transform_pass(), 0u);
    {
        const TransformPass outer;
        const auto id = velmar::engine::current_transform_pass();
        EXPECT_NE(id, 0u);
        TranslationComponent moved;
        moved.translate = {9.0f, 0.0f, 0.0f};  // a change made inside the outer pass
        { const TransformPass inner; EXPECT_EQ(velmar::engine::current_transform_pass(), id); }
        EXPECT_EQ(velmar::engine::current_transform_pass(), id);
    }
    EXPECT_EQ(velmar::engine::current_transform_pass(), 0u);
    const TransformPass next;
    EXPECT_NE(velmar::engine::current_transform_pass(), 0u);
}

TEST(WorldTransformCache, AnUnreadParentMovedManyTimesStillMovesItsChild) {
    Hierarchy hierarchy;
    auto& leaf = *hierarchy.translations["L"];
    auto& root = *hierarchy.translations["R"];
    for (int step = 0; step < 5; ++step) {
        const glm::vec3 before = leaf.world_transform()->translate;
        root.translate += glm::vec3(0.0f, 1.0f, 0.0f);
        EXPECT_NE(leaf.world_transform()->translate, before) << "step " << step;
        EXPECT_EQ(leaf.world_matrix(), reference_world(leaf)) << "step " << step;
    }
}

// The decomposition takes its own way for the matrices composed transforms make; it must agree
// with glm's to the bit, failures included.
TEST(WorldTransformCache, DecompositionAgreesWithGlmToTheBit) {
    using velmar::engine::compose;
    const float pi = glm::pi<float>();
    const std::vector<EulerTransform> transforms = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{1, -2, 3}, {0.3f, -0.7f, 1.1f}, {1, 1, 1}},
        {{0, 0, 0}, {pi, 0, 0}, {1, 1, 1}},  // trace below zero: each axis leads once
        {{0, 0, 0}, {0, pi, 0}, {1, 1, 1}},
        {{0, 0, 0}, {0, 0, pi}, {1, 1, 1}},
        {{0, 0, 0}, {pi, 0.5f, 0}, {2, 3, 0.5f}},
        {{4, 5, 6}, {0.2f, 0.1f, -0.3f}, {-1, 1, 1}},       // a reflection
        {{0, 0, 0}, {0, 0, 0}, {1e-4f, 1e-4f, 1e-4f}},      // too small to decompose
        {{0, 0, 0}, {0.5f, 0.5f, 0.5f}, {-0.0f, 2.0f, 1.0f}},  // singular
    };
    std::vector<glm::mat4> matrices;
    for (const auto& transform : transforms) matrices.push_back(compose(transform));
    // Skew: a turned child under an unevenly scaled parent.
    matrices.push_back(compose({{0, 0, 0}, {0, 0, 0}, {3, 1, 0.5f}}) * compose({{1, 1, 1}, {0.7f, 0.2f, 0.4f}, {1, 1, 1}}));
    glm::mat4 perspective = compose(transforms[1]);
    perspective[0][3] = 0.25f;
    matrices.push_back(perspective);
    glm::mat4 weighted = compose(transforms[1]);
    weighted[3][3] = 2.0f;
    matrices.push_back(weighted);

    for (std::size_t i = 0; i < matrices.size(); ++i) {
        glm::vec3 scale, translation, skew;
        glm::vec4 persp;
        glm::quat orientation;
        const bool glm_ok = glm::decompose(matrices[i], scale, orientation, translation, skew, persp);
        const auto ours = velmar::engine::decompose(matrices[i]);
        ASSERT_EQ(ours.has_value(), glm_ok) << "matrix " << i;
        if (!ours) continue;
        EXPECT_TRUE(same_bits(ours->translate, translation)) << "matrix " << i;
        EXPECT_TRUE(same_bits(ours->rotate, glm::eulerAngles(orientation))) << "matrix " << i;
        EXPECT_TRUE(same_bits(ours->scale, scale)) << "matrix " << i;
    }
}

namespace {

// Every listed object's gathered world transform against the uncached walk, to the bit; empty
// for an object without a translation component.
void expect_gathered(const WorldTransformList& list, const WorldTransformList::Objects& objects,
                     const std::string& when) {
    ASSERT_EQ(list.worlds().size(), objects.size()) << when;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const auto translation = component_of<TranslationComponent>(*objects[i]);
        const auto wanted = translation ? velmar::engine::decompose(reference_world(*translation)) : std::nullopt;
        const auto& world = list.worlds()[i];
        ASSERT_EQ(world.has_value(), wanted.has_value()) << objects[i]->name() << " after " << when;
        if (!world) continue;
        EXPECT_TRUE(same_bits(world->translate, wanted->translate) && same_bits(world->rotate, wanted->rotate) &&
                    same_bits(world->scale, wanted->scale))
            << objects[i]->name() << " after " << when;
    }
}

WorldTransformList::Objects listed(const Hierarchy& hierarchy) {
    WorldTransformList::Objects objects;
    for (const auto& [name, object] : hierarchy.objects) objects.push_back(object);
    return objects;
}

}  // namespace

// A list's gathering reuses its transforms while nothing moved; after each kind of edit it gives
// what the walk gives.
TEST(WorldTransformList, StillGatheringsReuseAndEveryEditShows) {
    for (const auto& edit_case : edit_cases) {
        SCOPED_TRACE(edit_case.title);
        Hierarchy hierarchy;
        const auto objects = listed(hierarchy);  // holds objects the edits let go, as a sync list does
        WorldTransformList list;
        EXPECT_TRUE(list.gather(objects, 1));
        expect_gathered(list, objects, "priming");
        for (int still = 0; still < 3; ++still) EXPECT_FALSE(list.gather(objects, 1)) << "still " << still;
        for (const auto& edit : edit_case.edits) {
            edit.apply(hierarchy);
            list.gather(objects, 1);
            expect_gathered(list, objects, edit.title);
            EXPECT_FALSE(list.gather(objects, 1)) << "still after " << edit.title;
        }
    }
}

// A list made again is read anew even when nothing moved: an object added to it, one taken out,
// or the same objects in another order.
TEST(WorldTransformList, AListMadeAgainIsReadAnew) {
    Hierarchy hierarchy;
    auto objects = listed(hierarchy);
    WorldTransformList list;
    ASSERT_TRUE(list.gather(objects, 1));
    std::uint64_t generation = 1;
    const std::vector<std::pair<const char*, std::function<void()>>> remakes = {
        {"an object added",
         [&] {
             auto added = hierarchy.scene->create_object();
             added->set_name("added");
             added->set_parent(hierarchy.objects.at("L"));
             auto translation = std::make_shared<TranslationComponent>();
             translation->translate = {0.0f, 7.0f, 0.0f};
             added->add_component(translation);
             objects.push_back(added);
         }},
        {"an object taken out", [&] { objects.erase(objects.begin()); }},
        {"the same objects reversed", [&] { std::reverse(objects.begin(), objects.end()); }},
        {"the same objects listed again", [] {}},
    };
    for (const auto& [title, remake] : remakes) {
        remake();
        ++generation;
        EXPECT_TRUE(list.gather(objects, generation)) << title;
        expect_gathered(list, objects, title);
        EXPECT_FALSE(list.gather(objects, generation)) << "still after " << title;
    }
}
