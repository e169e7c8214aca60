#include "engine/scene/game_scene.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/components/translation_component.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>
#include <glm/gtc/constants.hpp>

using velmar::engine::EulerTransform;
using velmar::engine::IGameObject;
using velmar::engine::TranslationComponent;
using velmar::engine_system::GameScene;

namespace {

constexpr float tolerance = 1e-5f;

void expect_near(const glm::vec3& actual, const glm::vec3& expected, float tol = tolerance) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tol) << "component " << i;
}

void expect_near(const glm::mat4& actual, const glm::mat4& expected, float tol = tolerance) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(actual[c][r], expected[c][r], tol) << "[" << c << "][" << r << "]";
}

// A parent at (0, 2, 0) turned a quarter about z, and a child at (1, 0, 0) under it.
struct ParentAndChild : ::testing::Test {
    GameScene scene{velmar::engine::create_scene({})};
    std::shared_ptr<IGameObject> parent = scene.create_object("Parent", nullptr);
    std::shared_ptr<IGameObject> child = scene.create_object("Child", parent);
    std::shared_ptr<TranslationComponent> parent_tc = std::make_shared<TranslationComponent>();
    std::shared_ptr<TranslationComponent> child_tc = std::make_shared<TranslationComponent>();

    void SetUp() override {
        parent_tc->translate = {0.0f, 2.0f, 0.0f};
        parent_tc->rotate = {0.0f, 0.0f, glm::half_pi<float>()};
        child_tc->translate = {1.0f, 0.0f, 0.0f};
        parent->add_component(parent_tc);
        child->add_component(child_tc);
    }
};

}  // namespace

TEST(TranslationComponent, DefaultIsIdentity) {
    TranslationComponent component;
    EXPECT_EQ(component.local_matrix(), glm::mat4(1.0f));
    auto world = component.world_transform();
    ASSERT_TRUE(world);
    expect_near(world->translate, {0, 0, 0});
    expect_near(world->rotate, {0, 0, 0});
    expect_near(world->scale, {1, 1, 1});
}

TEST_F(ParentAndChild, ChildIsRotatedByItsParentThenOffset) {
    auto world = child_tc->world_transform();
    ASSERT_TRUE(world);
    expect_near(world->translate, {0.0f, 3.0f, 0.0f});
    expect_near(world->rotate, {0.0f, 0.0f, glm::half_pi<float>()});
    EXPECT_EQ(child_tc->parent_object(), parent);
}

TEST_F(ParentAndChild, SetWorldTransformMovesOnlyTheChild) {
    const glm::vec3 parent_before = parent_tc->translate;
    child_tc->set_world_transform(EulerTransform{{5.0f, 5.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}});
    expect_near(child_tc->world_transform()->translate, {5.0f, 5.0f, 5.0f});
    EXPECT_EQ(parent_tc->translate, parent_before);
    // Local values relative to the turned parent: (5, 3) from it, seen in its frame.
    expect_near(child_tc->translate, {3.0f, -5.0f, 5.0f});
    expect_near(child_tc->rotate, {0.0f, 0.0f, -glm::half_pi<float>()});
}

TEST_F(ParentAndChild, SetWorldTransformRoundTrips) {
    parent_tc->scale = glm::vec3(2.0f);  // uniform, so every child transform stays free of skew
    const std::vector<EulerTransform> table = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{5, 5, 5}, {0, 0, 0}, {1, 1, 1}},
        {{-3, 0.5f, 12}, {0.3f, -0.7f, 1.1f}, {1, 1, 1}},
        {{1, 2, 3}, {1.2f, 0.4f, -2.5f}, {0.5f, 2, 3}},
        {{0, -4, 0}, {-1.5f, 1.5f, 3.0f}, {4, 4, 0.25f}},
    };
    for (const auto& wanted : table) {
        child_tc->set_world_transform(wanted);
        auto got = child_tc->world_transform();
        ASSERT_TRUE(got);
        expect_near(got->translate, wanted.translate);
        expect_near(got->scale, wanted.scale);
        // Angles may come back in another equivalent form: compare what they do.
        expect_near(velmar::engine::compose(*got), velmar::engine::compose(wanted));
    }
}

TEST_F(ParentAndChild, ChainEndsAtAnAncestorWithoutTranslation) {
    auto plain = scene.create_object("Plain", nullptr);
    plain->add_component(std::make_shared<velmar::engine::GraphicsComponent>());
    child->set_parent(plain);
    EXPECT_EQ(child_tc->world_matrix(), child_tc->local_matrix());
    // And the setters work on the local values then.
    child_tc->set_world_transform(EulerTransform{{7, 0, 0}, {0, 0, 0}, {1, 1, 1}});
    expect_near(child_tc->translate, {7, 0, 0});
}

TEST(TranslationComponent, SingularMatrixChangesNothing) {
    TranslationComponent component;
    component.translate = {1, 2, 3};
    component.rotate = {0.1f, 0.2f, 0.3f};
    glm::mat4 singular(1.0f);
    singular[3][3] = 0.0f;
    component.set_local_matrix(singular);
    component.set_world_matrix(singular);
    EXPECT_EQ(component.translate, glm::vec3(1, 2, 3));
    EXPECT_EQ(component.rotate, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(component.scale, glm::vec3(1, 1, 1));
    EXPECT_FALSE(velmar::engine::decompose(singular));
}

TEST(TranslationComponent, CloneCopiesValuesButNotTheOwner) {
    GameScene scene(velmar::engine::create_scene({}));
    auto object = scene.create_object("O", nullptr);
    auto source = std::make_shared<TranslationComponent>();
    source->translate = {1, 2, 3};
    source->scale = {4, 5, 6};
    source->rotate = {0.5f, 0.25f, 0.125f};
    object->add_component(source);
    auto copy = std::dynamic_pointer_cast<TranslationComponent>(source->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->translate, source->translate);
    EXPECT_EQ(copy->scale, source->scale);
    EXPECT_EQ(copy->rotate, source->rotate);
    EXPECT_TRUE(copy->owner().expired());
}

TEST(TranslationComponent, DestructionIsLogged) {
    velmar::test::ScopedCapture cap("engine");
    { TranslationComponent component; }
    EXPECT_TRUE(cap.contains("Translation Component Delete", spdlog::level::debug));
}
