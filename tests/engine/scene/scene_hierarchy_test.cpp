#include "engine/scene/game_scene.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

using velmar::engine::IGameObject;
using velmar::engine_system::GameScene;

namespace {

// One step on the objects A, B, C, D (made in that order, all roots): parent `child` to
// `parent` ("" for none), or remove `child` from the scene.
struct Step {
    enum Kind { Parent, Remove } kind;
    std::string child;
    std::string parent;
};

struct HierarchyCase {
    const char* title;
    std::vector<Step> steps;
    std::string roots;    // IScene::root_objects
    std::string objects;  // IScene::objects: roots, each followed by its direct children
    std::string parents;  // "child:parent" of every listed-or-not object still in the scene
};

std::string names(const std::vector<std::shared_ptr<IGameObject>>& objects) {
    std::string joined;
    for (const auto& object : objects) {
        if (!joined.empty()) joined += ' ';
        joined += object->name();
    }
    return joined;
}

const std::vector<HierarchyCase> cases = {
    {"new objects are roots", {}, "A B C D", "A B C D", ""},
    {"children and a grandchild",
     {{Step::Parent, "B", "A"}, {Step::Parent, "C", "B"}, {Step::Parent, "D", "A"}},
     "A", "A B D", "B:A C:B D:A"},
    {"re-parenting moves the subtree",
     {{Step::Parent, "B", "A"}, {Step::Parent, "C", "B"}, {Step::Parent, "B", "D"}},
     "A D", "A D B", "B:D C:B"},
    {"back to a root", {{Step::Parent, "B", "A"}, {Step::Parent, "B", ""}}, "A B C D", "A B C D", ""},
    {"the object itself is refused", {{Step::Parent, "A", "A"}}, "A B C D", "A B C D", ""},
    {"a two-object cycle is refused",
     {{Step::Parent, "A", "B"}, {Step::Parent, "B", "A"}},
     "B C D", "B A C D", "A:B"},
    {"a cycle through a grandchild is refused",
     {{Step::Parent, "B", "A"}, {Step::Parent, "C", "B"}, {Step::Parent, "A", "C"}},
     "A D", "A B D", "B:A C:B"},
    {"a sibling is no cycle",
     {{Step::Parent, "B", "A"}, {Step::Parent, "C", "A"}, {Step::Parent, "C", "B"}},
     "A D", "A B D", "B:A C:B"},
    {"removing a leaf", {{Step::Parent, "B", "A"}, {Step::Remove, "B", ""}}, "A C D", "A C D", ""},
    {"removing the middle of a subtree frees its children as roots",
     {{Step::Parent, "B", "A"}, {Step::Parent, "C", "B"}, {Step::Parent, "D", "C"}, {Step::Remove, "B", ""}},
     "A C", "A C D", "D:C"},
    {"removing a root with its subtree below",
     {{Step::Parent, "B", "A"}, {Step::Parent, "C", "B"}, {Step::Remove, "A", ""}},
     "B D", "B C D", "C:B"},
};

}  // namespace

TEST(SceneHierarchy, Table) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        GameScene scene(velmar::engine::create_scene({}));
        // Only the scene holds the objects, so a removed one is destroyed at once.
        std::map<std::string, std::weak_ptr<IGameObject>> by_name;
        for (const char* name : {"A", "B", "C", "D"}) by_name[name] = scene.create_object(name, nullptr);

        for (const auto& step : c.steps) {
            auto child = by_name.at(step.child).lock();
            ASSERT_TRUE(child);
            if (step.kind == Step::Remove) {
                EXPECT_TRUE(scene.remove_object(child));
            } else {
                child->set_parent(step.parent.empty() ? std::weak_ptr<IGameObject>() : by_name.at(step.parent));
            }
        }

        EXPECT_EQ(names(scene.scene().root_objects()), c.roots);
        EXPECT_EQ(names(scene.scene().objects()), c.objects);
        std::string parents;
        for (const auto& [name, weak] : by_name) {
            auto object = weak.lock();
            if (!object) continue;
            if (auto parent = object->parent().lock()) parents += (parents.empty() ? "" : " ") + name + ":" + parent->name();
            // Every object still in the scene is reachable by search, and a removed one is not.
            EXPECT_EQ(scene.find_object(name), object) << name;
        }
        EXPECT_EQ(parents, c.parents);
        for (const auto& [name, weak] : by_name) {
            if (weak.expired()) {
                EXPECT_EQ(scene.find_object(name), nullptr) << name;
            }
        }
        // Children agree with the parents.
        for (const auto& [name, weak] : by_name) {
            auto object = weak.lock();
            if (!object) continue;
            for (const auto& child : scene.children(*object)) EXPECT_EQ(child->parent().lock(), object);
        }
    }
}

TEST(SceneHierarchy, RefusedCycleIsLogged) {
    velmar::test::ScopedCapture cap("engine");
    GameScene scene(velmar::engine::create_scene({}));
    auto a = scene.create_object("A", nullptr);
    auto b = scene.create_object("B", a);
    a->set_parent(b);
    EXPECT_TRUE(cap.contains("Parent of A not changed", spdlog::level::warn));
    EXPECT_TRUE(a->parent().expired());
}

TEST(SceneHierarchy, SearchIsBreadthFirst) {
    GameScene scene(velmar::engine::create_scene({}));
    auto r1 = scene.create_object("R1", nullptr);
    auto r2 = scene.create_object("R2", nullptr);
    auto deep = scene.create_object("X", scene.create_object("C1", r1));
    auto shallow = scene.create_object("X", r2);
    auto root_x = scene.create_object("Y", nullptr);
    scene.create_object("Y", r1);
    // A shallower object wins over an earlier deeper one; a root over any descendant.
    EXPECT_EQ(scene.find_object("X"), shallow);
    EXPECT_EQ(scene.find_object("Y"), root_x);
    EXPECT_EQ(scene.find_object("x"), nullptr);
    EXPECT_EQ(scene.find_object(""), nullptr);
    (void)deep;
}

TEST(SceneHierarchy, RemovedParentHeldElsewhereFreesChildrenOnlyWhenDestroyed) {
    GameScene scene(velmar::engine::create_scene({}));
    auto parent = scene.create_object("P", nullptr);
    auto child = scene.create_object("C", parent);
    EXPECT_TRUE(scene.remove_object(parent));
    EXPECT_EQ(names(scene.scene().root_objects()), "");
    parent.reset();
    EXPECT_EQ(names(scene.scene().root_objects()), "C");
}

TEST(SceneHierarchy, RemovalsInARowKeepEveryLookUpRight) {
    // A tree of 60 objects, removed in a scrambled order while objects are made, re-parented
    // and asked for their parents in between: every answer must match a plain model.
    GameScene scene(velmar::engine::create_scene({}));
    std::vector<std::shared_ptr<IGameObject>> held;  // removed objects stay alive here
    std::map<IGameObject*, IGameObject*> parent_of;  // model: listed object -> parent (or null)
    for (int i = 0; i < 60; ++i) {
        auto parent = i == 0 ? nullptr : held[static_cast<std::size_t>((i - 1) / 3)];
        held.push_back(scene.create_object("O" + std::to_string(i), parent));
        parent_of[held.back().get()] = parent.get();
    }
    std::vector<std::size_t> order(held.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = (i * 37 + 11) % order.size();

    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        std::map<IGameObject*, std::size_t> children;
        std::size_t roots = 0;
        for (const auto& [object, parent] : parent_of) {
            if (parent == nullptr) ++roots;
            else ++children[parent];
        }
        EXPECT_EQ(scene.scene().root_objects().size(), roots);
        for (const auto& object : held) {
            const auto found = parent_of.find(object.get());
            if (found == parent_of.end()) {
                EXPECT_TRUE(object->parent().expired()) << object->name();
                continue;
            }
            EXPECT_EQ(object->parent().lock().get(), found->second) << object->name();
            EXPECT_EQ(scene.children(*object).size(), children[object.get()]) << object->name();
        }
    };

    for (std::size_t step = 0; step < order.size(); ++step) {
        const auto& doomed = held[order[step]];
        EXPECT_TRUE(scene.remove_object(doomed));
        parent_of.erase(doomed.get());
        check("after a removal");
        if (step % 7 == 3 && !parent_of.empty()) {
            // Re-parent the last listed object under the first root: both look-ups go through
            // places the removals have shifted.
            auto* last = parent_of.rbegin()->first;
            auto* first = parent_of.begin()->first;
            const auto last_handle = *std::find_if(held.begin(), held.end(), [&](const auto& o) { return o.get() == last; });
            const auto first_handle = *std::find_if(held.begin(), held.end(), [&](const auto& o) { return o.get() == first; });
            if (last != first && !first_handle->parent().lock()) {
                last_handle->set_parent(first_handle);
                if (last_handle->parent().lock() == first_handle) parent_of[last] = first;
            }
            check("after a re-parent");
        }
        if (step % 11 == 5) {
            auto made = scene.create_object("New" + std::to_string(step), held[order[step]]);
            held.push_back(made);
            // Its parent was removed but is alive: the new object keeps it as its parent.
            parent_of[made.get()] = held[order[step]].get();
            check("after a new object");
        }
    }
}

TEST(SceneHierarchy, RemovingEveryObjectLeavesNothingListed) {
    // A tree of 40 (each object under the one made (i - 1) / 3 before it), emptied in each order;
    // removed objects are released at once, and the scene then works as a new one.
    struct Order {
        const char* title;
        std::function<std::size_t(std::size_t, std::size_t)> pick;  // step, count -> object
    };
    const std::vector<Order> orders = {
        {"first made first", [](std::size_t step, std::size_t) { return step; }},
        {"last made first", [](std::size_t step, std::size_t count) { return count - 1 - step; }},
        {"scrambled", [](std::size_t step, std::size_t count) { return (step * 17 + 5) % count; }},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.title);
        GameScene scene(velmar::engine::create_scene({}));
        std::vector<std::shared_ptr<IGameObject>> made;
        for (std::size_t i = 0; i < 40; ++i)
            made.push_back(scene.create_object("O" + std::to_string(i), i == 0 ? nullptr : made[(i - 1) / 3]));
        std::vector<std::weak_ptr<IGameObject>> watched(made.begin(), made.end());
        for (std::size_t step = 0; step < made.size(); ++step) {
            const std::size_t at = order.pick(step, made.size());
            EXPECT_TRUE(scene.remove_object(made[at]));
            EXPECT_FALSE(scene.remove_object(made[at])) << "removed twice";
            made[at].reset();
            EXPECT_TRUE(watched[at].expired()) << "O" << at << " still held";
            // What is left stays whole: every remaining object is listed once, under its parent.
            std::size_t left = 0;
            for (const auto& object : made) {
                if (!object) continue;
                ++left;
                EXPECT_EQ(scene.find_object(object->name()), object);
            }
            std::size_t listed_below_roots = 0;
            for (const auto& root : scene.scene().root_objects()) {
                ASSERT_TRUE(root);
                listed_below_roots += 1 + scene.children(*root).size();
            }
            EXPECT_EQ(scene.scene().objects().size(), listed_below_roots);
            EXPECT_LE(listed_below_roots, left);
        }
        EXPECT_EQ(names(scene.scene().root_objects()), "");
        EXPECT_EQ(names(scene.scene().objects()), "");
        EXPECT_FALSE(scene.find_object("O0"));
        auto fresh = scene.create_object("Fresh", nullptr);
        auto below = scene.create_object("Below", fresh);
        EXPECT_EQ(names(scene.scene().objects()), "Fresh Below");
        EXPECT_EQ(below->parent().lock(), fresh);
    }
}
