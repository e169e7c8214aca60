// Sampling node keys: blending, going on past the end, and the cases without a pair of keys.
#include "model_io/import/node_action_task.hpp"
#include "model_io/import/animation_importer.hpp"
#include "engine/components/action_component.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace velmar::modelIO::test {
namespace {

// Holds the keys in vectors and lends them to an aiNodeAnim. Fill the vectors first and call get()
// afterwards, because a vector that grows later may move its storage and leave the channel with
// old pointers and counts.
struct Channel {
    std::vector<aiVectorKey> positions;
    std::vector<aiQuatKey> rotations;
    std::vector<aiVectorKey> scales;
    aiNodeAnim anim;

    // The channel only borrows the arrays.
    const aiNodeAnim* get() {
        // The counts and pointers are set again on each call, and an empty vector gives count 0
        // with a null pointer, which is how a channel without keys of that kind looks.
        anim.mNumPositionKeys = static_cast<unsigned>(positions.size());
        anim.mPositionKeys = positions.empty() ? nullptr : positions.data();
        anim.mNumRotationKeys = static_cast<unsigned>(rotations.size());
        anim.mRotationKeys = rotations.empty() ? nullptr : rotations.data();
        anim.mNumScalingKeys = static_cast<unsigned>(scales.size());
        anim.mScalingKeys = scales.empty() ? nullptr : scales.data();
        return &anim;
    }
    // aiNodeAnim's destructor calls delete[] on its three key arrays. They belong to the vectors
    // here, so the pointers are cleared first; otherwise the same memory would be freed twice.
    ~Channel() {
        anim.mPositionKeys = nullptr;
        anim.mRotationKeys = nullptr;
        anim.mScalingKeys = nullptr;
    }
};

TEST(NodeActionTask, PositionTable) {
    struct Case {
        const char* what;
        std::vector<aiVectorKey> keys;
        double duration;
        double t;
        float x;
    };
    // The time passed to update() is a fraction of the duration: 0.5 of 10 ticks is tick 5,
    // halfway from x 0 to x 10, so 5. At 1.5 the same line is carried on to tick 15, so 15. Tick 1
    // lies before the first key at 5 and takes that key's 4. With duration 0 both keys share time
    // 0 and the last one's 7 is expected.
    const std::vector<Case> cases = {
        {"midpoint", {{0, {0, 0, 0}}, {10, {10, 0, 0}}}, 10, 0.5, 5},
        {"past the end", {{0, {0, 0, 0}}, {10, {10, 0, 0}}}, 10, 1.5, 15},
        {"at the start", {{0, {0, 0, 0}}, {10, {10, 0, 0}}}, 10, 0.0, 0},
        {"before the first key", {{5, {4, 0, 0}}, {10, {10, 0, 0}}}, 10, 0.1, 4},
        {"one key", {{5, {4, 0, 0}}}, 10, 0.9, 4},
        {"duration 0", {{0, {3, 0, 0}}, {0, {7, 0, 0}}}, 0, 0.5, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Channel channel;
        channel.positions = c.keys;
        auto target = std::make_shared<engine::TranslationComponent>();
        NodeActionTask task(target, channel.get(), c.duration);
        task.update(c.t);
        EXPECT_NEAR(target->translate.get().x, c.x, 1e-5f);
        // A blend between two keys at the same time would divide by zero; a NaN from that would
        // show in y as well as in x.
        EXPECT_TRUE(std::isfinite(target->translate.get().y));
        // No rotation or scale keys: those stay as they were.
        EXPECT_EQ(target->rotate, glm::vec3(0.0f));
        EXPECT_EQ(target->scale, glm::vec3(1.0f));
    }
}

// aiQuaternion takes w first, so (s, s, 0, 0) with s = cos 45° = sin 45° is a turn of 90° about x.
// Halfway from no turn that makes 45°, or pi / 4.
TEST(NodeActionTask, RotationBlendAndResetWithoutKeyAtZero) {
    const float s = std::sqrt(0.5f);
    Channel channel;
    channel.rotations = {{0, aiQuaternion(1, 0, 0, 0)}, {10, aiQuaternion(s, s, 0, 0)}};
    // The first scale key is at tick 5, so there is no scale for tick 0. on_reset() must then
    // leave the 9 set below alone instead of taking the 2 of the first key.
    channel.scales = {{5, {2, 2, 2}}, {10, {3, 3, 3}}};
    auto target = std::make_shared<engine::TranslationComponent>();
    target->scale = glm::vec3(9.0f);
    NodeActionTask task(target, channel.get(), 10);
    task.on_reset();
    EXPECT_EQ(target->scale, glm::vec3(9.0f));
    task.update(0.5);
    EXPECT_NEAR(target->rotate.get().x, std::numbers::pi_v<float> / 4.0f, 1e-5f);
}

// A rate of 0 ticks per second cannot be divided by, so 25 stands in for it: 50 ticks / 25 = 2
// seconds, which the action reports as 2000 milliseconds.
TEST(AnimationImporter, TicksPerSecondZeroUsesTwentyFive) {
    // One node "N" animated by one channel of 50 ticks.
    aiScene model;
    model.mRootNode = new aiNode("N");
    model.mNumAnimations = 1;
    // aiScene deletes its nodes, animations and channels itself, so everything hung on the model
    // is made with new and never deleted here.
    model.mAnimations = new aiAnimation*[1];
    auto* animation = model.mAnimations[0] = new aiAnimation;
    animation->mName = "Walk";
    animation->mDuration = 50;
    animation->mTicksPerSecond = 0;
    animation->mNumChannels = 1;
    animation->mChannels = new aiNodeAnim*[1];
    animation->mChannels[0] = new aiNodeAnim;
    animation->mChannels[0]->mNodeName = "N";

    auto scene = engine::create_scene({});
    NodeTreeBuilder nodes(&model, scene.get());
    AnimationImporter step(&model, &nodes);
    step.make_tasks("Walk");
    // The component is looked up by its own type id, which makes the static cast valid. A missing
    // component stays null through the cast and is caught by the assertion that follows.
    auto action = std::static_pointer_cast<engine::ActionComponent>(
        nodes.object_by_name("N")->get_component(typeid(engine::ActionComponent)));
    ASSERT_TRUE(action);
    EXPECT_DOUBLE_EQ(action->duration(), 2000.0);
    ASSERT_EQ(action->scheduled().size(), 1u);
    // A channel without keys changes nothing.
    auto target = std::static_pointer_cast<engine::TranslationComponent>(
        nodes.object_by_name("N")->get_component(typeid(engine::TranslationComponent)));
    action->scheduled()[0].task->step(1000.0);
    EXPECT_EQ(target->translate, glm::vec3(0.0f));
}

}  // namespace
}  // namespace velmar::modelIO::test
