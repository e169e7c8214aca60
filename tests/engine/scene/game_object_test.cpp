#include "engine/scene/game_scene.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/components/translation_component.hpp"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <typeinfo>

using velmar::engine::CompServiceHandle;
using velmar::engine::GraphicsComponent;
using velmar::engine::IComponent;
using velmar::engine::IGameObject;
using velmar::engine::TranslationComponent;
using velmar::engine_system::GameScene;

namespace {

struct PlainComponent : IComponent {
    std::shared_ptr<IComponent> clone() override { return std::make_shared<PlainComponent>(); }
};
struct DerivedGraphics : IComponent, CompServiceHandle {
    std::shared_ptr<IComponent> clone() override { return std::make_shared<DerivedGraphics>(); }
};

bool is_uuid_v4(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash != (text[i] == '-')) return false;
        if (!dash && !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
        if (!dash && std::isupper(static_cast<unsigned char>(text[i]))) return false;
    }
    return text[14] == '4' && std::string("89ab").find(text[19]) != std::string::npos;
}

// Every notification, as "kind name" lines.
struct RecordingListener : velmar::engine::ISceneListener {
    std::vector<std::string> calls;
    void object_added(std::shared_ptr<IGameObject> o) override { calls.push_back("object_added " + o->name()); }
    void component_added(std::shared_ptr<IComponent>, std::shared_ptr<IGameObject> o) override {
        calls.push_back("component_added " + o->name());
    }
    void object_removed(std::shared_ptr<IGameObject> o) override { calls.push_back("object_removed " + o->name()); }
    void component_removed(std::shared_ptr<IComponent>, std::shared_ptr<IGameObject> o) override {
        calls.push_back("component_removed " + o->name());
    }
};

}  // namespace

TEST(GameObject, NewObjectDefaultsAndIdentifiers) {
    GameScene scene(velmar::engine::create_scene({}));
    auto a = scene.scene().create_object();
    auto b = scene.scene().create_object();
    EXPECT_EQ(a->name(), "");
    EXPECT_EQ(a->value(), 0);
    EXPECT_TRUE(a->components().empty());
    EXPECT_TRUE(a->parent().expired());
    EXPECT_EQ(&a->scene(), &scene.scene());
    EXPECT_TRUE(is_uuid_v4(a->uuid())) << a->uuid();
    EXPECT_EQ(a->uuid(), a->uuid());
    EXPECT_NE(a->uuid(), b->uuid());
    a->set_value(-7);
    EXPECT_EQ(a->value(), -7);
    EXPECT_THROW(
        {
            try {
                a->clone();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Shallow Clone Not Implemented");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(scene.duplicate_object(a), a);
}

TEST(GameObject, ComponentsByTypeAndIdentity) {
    GameScene scene(velmar::engine::create_scene({}));
    auto object = scene.create_object("O", nullptr);
    auto first = std::make_shared<TranslationComponent>();
    auto second = std::make_shared<TranslationComponent>();
    auto graphics = std::make_shared<GraphicsComponent>();
    object->add_component(first);
    object->add_component(graphics);
    object->add_component(second);

    EXPECT_EQ(object->get_component(typeid(TranslationComponent)), first);
    EXPECT_EQ(object->get_component(typeid(PlainComponent)), nullptr);
    EXPECT_EQ(velmar::engine::get_components<TranslationComponent>(*object),
              (std::vector<std::shared_ptr<TranslationComponent>>{first, second}));
    // A base-class query collects every type that derives from it.
    EXPECT_EQ(velmar::engine::get_components<CompServiceHandle>(*object).size(), 3u);

    // Identity, not type: a component of the same class that is not attached is not removed.
    EXPECT_FALSE(object->remove_component(std::make_shared<TranslationComponent>()));
    EXPECT_TRUE(object->remove_component(first));
    EXPECT_EQ(object->get_component(typeid(TranslationComponent)), second);
    object->add_component(first);
    EXPECT_EQ(object->remove_components(typeid(TranslationComponent)), 2u);
    EXPECT_EQ(object->get_component(typeid(TranslationComponent)), nullptr);
    EXPECT_EQ(object->remove_components(typeid(TranslationComponent)), 0u);
    EXPECT_EQ(object->components().size(), 1u);
}

TEST(GameObject, EmptyComponentIsRejected) {
    GameScene scene(velmar::engine::create_scene({}));
    auto object = scene.create_object("O", nullptr);
    EXPECT_THROW(object->add_component(nullptr), std::bad_typeid);
    EXPECT_TRUE(object->components().empty());
}

TEST(GameObject, OwnerFollowsTheLastObjectAddedTo) {
    GameScene scene(velmar::engine::create_scene({}));
    auto first = scene.create_object("First", nullptr);
    auto second = scene.create_object("Second", nullptr);
    auto component = std::make_shared<DerivedGraphics>();
    EXPECT_TRUE(component->owner().expired());
    first->add_component(component);
    EXPECT_EQ(component->owner().lock(), first);
    second->add_component(component);
    EXPECT_EQ(component->owner().lock(), second);
    // Removal leaves the lookup as it was.
    EXPECT_TRUE(second->remove_component(component));
    EXPECT_EQ(component->owner().lock(), second);
}

TEST(GameObject, ComponentOutlivesItsObject) {
    auto component = std::make_shared<TranslationComponent>();
    {
        GameScene scene(velmar::engine::create_scene({}));
        scene.create_object("O", nullptr)->add_component(component);
    }
    EXPECT_TRUE(component->owner().expired());
    EXPECT_EQ(component->parent_object(), nullptr);
    EXPECT_EQ(component->world_matrix(), component->local_matrix());
}

TEST(Scene, RemoveObjectReportsWhetherAnythingWasRemoved) {
    auto listener = std::make_shared<RecordingListener>();
    GameScene scene(velmar::engine::create_scene(listener));
    GameScene other(velmar::engine::create_scene({}));
    auto mine = scene.create_object("Mine", nullptr);
    auto foreign = other.create_object("Foreign", nullptr);

    EXPECT_FALSE(scene.remove_object(nullptr));
    EXPECT_FALSE(scene.remove_object(foreign));
    EXPECT_EQ(other.scene().root_objects(), std::vector<std::shared_ptr<IGameObject>>{foreign});
    EXPECT_TRUE(scene.remove_object(mine));
    EXPECT_FALSE(scene.remove_object(mine));
    EXPECT_TRUE(scene.scene().root_objects().empty());
    // A removed object keeps nothing of the scene: no parent, and re-parenting it is ignored.
    mine->set_parent(foreign);
    EXPECT_TRUE(mine->parent().expired());
    // The listener hears of every removal request, also of those that removed nothing.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"object_added ", "object_removed Foreign",
                                                         "object_removed Mine", "object_removed Mine"}));
}

TEST(Scene, ListenerHearsOfObjectsAndComponents) {
    auto listener = std::make_shared<RecordingListener>();
    GameScene scene(velmar::engine::create_scene(listener));
    auto object = scene.create_object("O", nullptr);
    auto component = std::make_shared<GraphicsComponent>();
    object->add_component(component);
    object->remove_component(component);
    object->remove_component(component);  // not attached any more: still announced
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"object_added ", "component_added O",
                                                         "component_removed O", "component_removed O"}));
}

TEST(Scene, QueryListsRootsWithTheirChildren) {
    GameScene scene(velmar::engine::create_scene({}));
    auto root = scene.create_object("R", nullptr);
    auto child = scene.create_object("C", root);
    scene.create_object("G", child);
    auto second_root = scene.create_object("S", nullptr);
    const std::vector<std::shared_ptr<IGameObject>> expected{root, child, second_root};
    EXPECT_EQ(scene.scene().objects(), expected);
    EXPECT_EQ(scene.scene().controller().systems().object_query()->objects(), expected);
}
