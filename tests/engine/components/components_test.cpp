#include "engine/scene/game_scene.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/components/skeleton_component.hpp"

#include <gtest/gtest.h>

using namespace velmar::engine;
using velmar::engine_system::GameScene;

TEST(GraphicsComponent, CloneKeepsTheSwitchAndReportsTheSourceOwner) {
    GameScene scene(create_scene({}));
    auto owner = scene.create_object("Owner", nullptr);
    auto graphics = std::make_shared<GraphicsComponent>();
    EXPECT_TRUE(graphics->enabled());
    graphics->set_enabled(false);
    owner->add_component(graphics);

    auto copy = std::dynamic_pointer_cast<GraphicsComponent>(graphics->clone());
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->enabled());
    EXPECT_EQ(copy->owner().lock(), owner);
    auto other = scene.create_object("Other", nullptr);
    other->add_component(copy);
    EXPECT_EQ(copy->owner().lock(), other);
    EXPECT_EQ(graphics->owner().lock(), owner);
}

TEST(MeshComponent, CloneSharesTheMeshList) {
    MeshComponent source;
    MeshComponent fresh;
    EXPECT_NE(source.meshes, fresh.meshes);  // each new component has a list of its own
    EXPECT_TRUE(source.meshes->empty());
    auto copy = std::dynamic_pointer_cast<MeshComponent>(source.clone());
    ASSERT_TRUE(copy);
    source.meshes->push_back(nullptr);
    EXPECT_EQ(copy->meshes->size(), 1u);
    EXPECT_TRUE(fresh.meshes->empty());
}

TEST(MaterialComponent, CloneCopiesTheReferenceList) {
    MaterialComponent source;
    source.materials.resize(2);
    auto copy = std::dynamic_pointer_cast<MaterialComponent>(source.clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->materials.size(), 2u);
    source.materials.clear();
    EXPECT_EQ(copy->materials.size(), 2u);
}

TEST(SkeletonComponent, CloneCopiesEveryRecordWithItsLists) {
    GameScene scene(create_scene({}));
    auto bone = scene.create_object("Bone", nullptr);
    SkeletonComponent source;
    SkeletonEntry entry;
    entry.bones = {bone};
    entry.root_bone = bone;
    entry.bone_poses.push_back(BonePose{});
    entry.bone_poses[0].offset.position = {1, 2, 3};
    source.bones.push_back(entry);

    auto copy = std::dynamic_pointer_cast<SkeletonComponent>(source.clone());
    ASSERT_TRUE(copy);
    source.bones[0].bone_poses[0].offset.position = {9, 9, 9};
    source.bones[0].bones.clear();
    ASSERT_EQ(copy->bones.size(), 1u);
    EXPECT_EQ(copy->bones[0].bone_poses[0].offset.position, (std::array<float, 3>{1, 2, 3}));
    ASSERT_EQ(copy->bones[0].bones.size(), 1u);
    EXPECT_EQ(copy->bones[0].bones[0], bone);  // the bone objects themselves are shared
}
