/*
 * Ticks a RenderSystem over a small scene and compares what it left behind, either the last
 * frame's command list or the camera, light and screen records, with what the components say. The
 * system works from object lists made at construction and made again after a tick once their
 * interval has passed. An object added later therefore needs one tick to be listed and another to
 * be drawn or synced. Time comes from a counter the tests set by hand, so the rebuilds fall on
 * exact ticks.
 */
#include "backend/passes/material_manager.hpp"
#include "engine/components/camera_component.hpp"
#include "engine/render_sync/engine_render_system.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/components/light_component.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/components/screen_component.hpp"
#include "engine/components/translation_component.hpp"
#include "backend/system/screen_service.hpp"
#include "render_fixture.hpp"

#include <gtest/gtest.h>

namespace velmar::engine::test {
namespace {

// Only the kinds cover the whole list. Mesh ids and instances are gathered separately, so an index
// into one is not an index into the others.
struct Drawn {
    std::vector<std::int32_t> kinds;
    std::vector<std::int32_t> mesh_ids;
    std::vector<backend::Instance> instances;
};

// Everything the last frame listed: the command kinds and the mesh ids in order.
Drawn last_frame(backend::RenderSystem& rs) {
    Drawn drawn;
    auto list = rs.last_frame_commands();
    // A frame without a command list gives the same empty result as a list without commands, so an
    // empty result does not tell the two apart.
    if (!list) return drawn;
    auto cursor = list->cursor();
    while (cursor.remaining() != 0) {
        const auto kind = cursor.next_kind();
        drawn.kinds.push_back(kind);
        // Kinds 0 and 1 both carry a mesh. Each payload is taken by the call that fits the kind
        // just read, even the material nobody looks at, so that the cursor stands at the next
        // command.
        if (kind == 0 || kind == 1) drawn.mesh_ids.push_back(cursor.take_mesh().mesh->id);
        if (kind == 3) cursor.take_material();
        if (kind == 4) drawn.instances.push_back(cursor.take_instance());
    }
    return drawn;
}

class RenderSync : public RenderBackendFixture {
protected:
    // A drawable object with `materials` materials and `meshes` meshes.
    std::shared_ptr<IGameObject> drawable(const std::string& name, int materials, int meshes,
                                          const std::shared_ptr<IGameObject>& parent = nullptr) {
        auto object = scene->create_object(name, parent);
        object->add_component(std::make_shared<GraphicsComponent>());
        object->add_component(std::make_shared<TranslationComponent>());
        auto material = std::make_shared<MaterialComponent>();
        for (int i = 0; i < materials; ++i)
            material->materials.push_back(render_backend()->material_manager().create_material("default", name));
        object->add_component(material);
        auto mesh = std::make_shared<MeshComponent>();
        for (int i = 0; i < meshes; ++i) mesh->meshes->push_back(render_backend()->create_mesh());
        object->add_component(mesh);
        return object;
    }
    // Ids in the order of the component's mesh list, to compare with the order of drawing. The
    // object must have a MeshComponent, because the result of the lookup is dereferenced
    // unchecked.
    std::vector<std::int32_t> mesh_ids(const IGameObject& object) {
        std::vector<std::int32_t> ids;
        for (auto& mesh : *std::static_pointer_cast<MeshComponent>(
                 const_cast<IGameObject&>(object).get_component(typeid(MeshComponent)))->meshes)
            ids.push_back(mesh->id());
        return ids;
    }

    // Nanoseconds, moved only by the tests. The clock reads the member at each call, so a new
    // value counts from the next update, and a system using the clock must not outlive the
    // fixture.
    std::int64_t now = 0;
    SyncClock clock = [this] { return now; };
};

TEST_F(RenderSync, MaterialsMeshesAndInstancesGoInLockstep) {
    struct Case {
        int materials, meshes;
        std::vector<std::int32_t> kinds;
    };
    // Kind 3 is a material, 4 an instance and 0 a mesh. With two materials and three meshes the
    // first two meshes each get material, instance, mesh (3, 4, 0), while the third has no
    // material left and gets only 4, 0. A material without a mesh still lists 3, 4.
    const Case cases[] = {
        {2, 3, {3, 4, 0, 3, 4, 0, 4, 0}},
        {1, 0, {3, 4}},
        {0, 1, {}},  // meshes before any material of the frame are dropped
    };
    for (const auto& c : cases) {
        // A new scene for each case keeps the objects of earlier cases out of the frame. The query
        // below must be fetched after this, and the object made before the system, whose first
        // list is built in its constructor.
        scene.emplace(create_scene({}));
        auto object = drawable("Obj", c.materials, c.meshes);
        RenderSystem system(query(), clock);
        system.update();
        const Drawn drawn = last_frame(rs());
        EXPECT_EQ(drawn.kinds, c.kinds) << c.materials << " materials, " << c.meshes << " meshes";
        // Without materials the object still owns a mesh id that was never drawn, so the ids would
        // differ; the empty kinds above already cover that case.
        if (c.materials > 0) {
            EXPECT_EQ(drawn.mesh_ids, mesh_ids(*object));
        }
    }
}

TEST_F(RenderSync, DisabledGraphicsDrawsNothingButStaysListed) {
    auto object = drawable("Obj", 1, 1);
    std::static_pointer_cast<GraphicsComponent>(object->get_component(typeid(GraphicsComponent)))->set_enabled(false);
    RenderSystem system(query(), clock);
    system.update();
    EXPECT_TRUE(last_frame(rs()).kinds.empty());
    // The object was disabled before the list was built and is in it all the same, so the enabled
    // state is applied when drawing and not when listing.
    EXPECT_EQ(system.impl().object_render.list().size(), 1u);
}

TEST_F(RenderSync, ObjectsBelowARootAreDrawnOnce) {
    auto root = drawable("Root", 1, 1);
    auto child = drawable("Child", 1, 1, root);
    auto grandchild = drawable("Grandchild", 1, 1, child);
    RenderSystem system(query(), clock);
    EXPECT_EQ(system.impl().object_render.list().size(), 3u);
    for (int tick = 0; tick < 3; ++tick) {
        now += 250'000'000;  // past the interval: the list is rebuilt after each tick
        system.update();
        // Parents come before their children: root, child, grandchild. The first tick draws the
        // list of construction and the next two draw rebuilt ones, so a rebuild that added
        // descendants twice would show here.
        std::vector<std::int32_t> expected = mesh_ids(*root);
        for (const auto& object : {child, grandchild})
            for (auto id : mesh_ids(*object)) expected.push_back(id);
        EXPECT_EQ(last_frame(rs()).mesh_ids, expected) << tick;
        EXPECT_EQ(system.impl().object_render.list().size(), 3u);
    }
}

TEST_F(RenderSync, ListsAreRebuiltOnTheirIntervals) {
    // Built before any object exists, so both lists start empty and whatever appears later comes
    // from a rebuild.
    RenderSystem system(query(), clock);
    auto object = scene->create_object("Cam", nullptr);
    auto translation = std::make_shared<TranslationComponent>();
    translation->translate = {1, 2, 3};
    auto camera = std::make_shared<CameraComponent>(32, 32);
    object->add_component(camera);
    object->add_component(translation);
    auto drawn = drawable("Late", 1, 1);

    // Looks the record up anew at each call. It is already used before the first tick, so the
    // record has to exist as soon as the component does.
    auto position = [&] { return rs().camera_service().find(camera->id)->get().position; };
    const std::array<float, 3> unset = position();
    now = 499'999'999;
    system.update();  // the camera list is still the empty one of construction
    EXPECT_TRUE(last_frame(rs()).kinds.empty());  // the object list was built before "Late"
    EXPECT_EQ(system.impl().object_render.list().size(), 1u);  // rebuilt after the tick at 200 ms
    EXPECT_EQ(system.impl().cam_sync.list().size(), 0u);
    now = 500'000'000;  // exactly one interval after construction: rebuilt after this tick
    system.update();
    EXPECT_EQ(position(), unset);
    EXPECT_EQ(system.impl().cam_sync.list().size(), 1u);
    // The clock stands still here: this tick needs no rebuild, it just uses the camera list that
    // the tick before made after its own sync.
    system.update();
    EXPECT_EQ(position(), (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(last_frame(rs()).mesh_ids, mesh_ids(*drawn));
}

// Ticks where nothing moved reuse the world transforms; after each kind of change the next tick
// draws every listed object where its world matrix now puts it.
TEST_F(RenderSync, InstancesFollowEveryChangeAfterStillTicks) {
    auto a = drawable("A", 1, 1);
    auto b = drawable("B", 1, 1);
    auto c = drawable("C", 1, 1, a);
    // Fetched from the object each time, because one of the changes below replaces the component
    // and a kept pointer would go on reading the old one.
    auto translation = [](const std::shared_ptr<IGameObject>& object) {
        return component_of<TranslationComponent>(*object);
    };
    translation(a)->translate = {10, 0, 0};
    translation(b)->translate = {0, 20, 0};
    // Relative to its parent: with A at (10, 0, 0), C is drawn at (11, 2, 3).
    translation(c)->translate = {1, 2, 3};
    RenderSystem system(query(), clock);
    auto expect_drawn_in_place = [&](const std::string& when) {
        const auto& listed = system.impl().object_render.list();
        const Drawn drawn = last_frame(rs());
        // Each object has one mesh and one material, hence one instance, in list order. The
        // assertion guards the indexing below, but it leaves only this lambda and the test goes
        // on.
        ASSERT_EQ(drawn.instances.size(), listed.size()) << when;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            // The fourth column of the world matrix holds the translation.
            const glm::vec3 position = translation(listed[i])->world_matrix()[3];
            EXPECT_EQ(drawn.instances[i].position, (std::array<float, 3>{position.x, position.y, position.z}))
                << listed[i]->name() << " after " << when;
        }
    };
    struct Change {
        const char* title;
        std::function<void()> apply;
        bool list_rebuilt = false;
    };
    // The changes build on each other, so their order matters. After the first, C follows its
    // parent from (11, 2, 3) to (-4, 2, 4) though its own translation is untouched.
    const std::vector<Change> changes = {
        {"a parent moved", [&] { translation(a)->translate = {-5, 0, 1}; }},
        {"a child put under another parent", [&] { c->set_parent(b); }},
        {"a child's translation replaced",
         [&] {
             c->remove_components(typeid(TranslationComponent));
             auto replacement = std::make_shared<TranslationComponent>();
             replacement->translate = {0, 0, 7};
             c->add_component(replacement);
         }},
        {"a parent removed from the scene", [&] { scene->remove_object(b); }},
        {"an object added and the list made again",
         [&] {
             translation(drawable("D", 1, 1, a))->translate = {0, 3, 0};
             now += 250'000'000;
         },
         true},
    };
    system.update();
    expect_drawn_in_place("the first tick");
    for (const auto& change : changes) {
        // Still ticks before each change put the reused transforms in place, so the change has
        // something stale to replace.
        for (int still = 0; still < 2; ++still) system.update();
        expect_drawn_in_place(std::string("still ticks before ") + change.title);
        change.apply();
        system.update();
        // The first tick still draws the old list and rebuilds it afterwards, so the list is one
        // object longer than the frame until this second tick draws "D".
        if (change.list_rebuilt) system.update();
        expect_drawn_in_place(change.title);
    }
    // Makes sure the last change really reached the list; otherwise the comparisons would pass
    // without "D".
    const auto& listed = system.impl().object_render.list();
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](const auto& object) { return object->name() == "D"; }));
}

TEST_F(RenderSync, LightSyncWritesTheWorldTransform) {
    RenderSystem system(query(), clock);
    auto parent = scene->create_object("P", nullptr);
    auto parent_t = std::make_shared<TranslationComponent>();
    parent_t->translate = {10, 0, 0};
    parent->add_component(parent_t);
    auto object = scene->create_object("L", parent);
    auto light = std::make_shared<LightComponent>();
    auto translation = std::make_shared<TranslationComponent>();
    translation->translate = {0, 1, 0};
    translation->rotate = {0, 0.5f, 0};
    object->add_component(light);
    object->add_component(translation);
    now = 600'000'000;
    // The system was made before the light, so the first tick only lists it and the second writes
    // its record.
    system.update();
    system.update();
    const backend::Light& record = rs().light_service().find(light->id)->get();
    EXPECT_FLOAT_EQ(record.position[0], 10.0f);
    EXPECT_FLOAT_EQ(record.position[1], 1.0f);
    // The rotation is a quaternion in x, y, z, w order. Half a radian about y gives y = sin(0.25),
    // about 0.247, and w = cos(0.25), about 0.969.
    EXPECT_NEAR(record.rotation[1], std::sin(0.25f), 1e-4f);
    EXPECT_NEAR(record.rotation[3], std::cos(0.25f), 1e-4f);
    EXPECT_EQ(record.intensity, 1.0f);  // the sync touches only the transform
    EXPECT_EQ(system.impl().light_sync.list().size(), 1u);
}

TEST_F(RenderSync, ScreenSyncWritesTheWorldTransformOnly) {
    RenderSystem system(query(), clock);
    auto object = scene->create_object("S", nullptr);
    auto screen = std::make_shared<ScreenComponent>(16.0f, 8.0f);
    auto translation = std::make_shared<TranslationComponent>();
    translation->translate = {1, 2, 3};
    translation->scale = {2, 2, 2};
    object->add_component(screen);
    object->add_component(translation);
    now = 500'000'000;
    system.update();
    EXPECT_EQ(system.impl().screen_sync.list().size(), 1u);
    system.update();
    const backend::Screen& record = rs().screen_service().find(screen->id)->get();
    EXPECT_EQ(record.position, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(record.scale, (std::array<float, 3>{2, 2, 2}));
    // No rotation was set, which is the identity quaternion, with w last.
    EXPECT_EQ(record.rotation, (std::array<float, 4>{0, 0, 0, 1}));
    // Width and mode are not part of the transform and must come through the sync unchanged.
    EXPECT_EQ(record.width, 16.0f);
    EXPECT_EQ(record.mode, 0);
}

}  // namespace
}  // namespace velmar::engine::test
