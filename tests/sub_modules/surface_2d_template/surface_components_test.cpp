// The primary-window flag of surfaces, the 3D template's slot content and the template container.
#include "engine/game_scene.hpp"
#include "sub_modules/surface_2d_template/surf_template_cont.hpp"
#include "sub_modules/surface_2d_template/surface_component.hpp"
#include "sub_modules/surface_2d_template/template_3d_component.hpp"

#include <gtest/gtest.h>

namespace velmar::vosk::test {
namespace {

class SurfaceComponents : public ::testing::Test {
protected:
    std::shared_ptr<SurfaceComponent> surface_on(const std::shared_ptr<engine::IGameObject>& object) {
        auto surface = std::make_shared<SurfaceComponent>();
        object->add_component(surface);
        return surface;
    }

    engine_system::GameScene scene{engine::create_scene({})};
};

TEST_F(SurfaceComponents, OnePrimarySurfacePerSceneDownToGrandchildren) {
    auto root = scene.create_object("root", nullptr);
    auto child = scene.create_object("child", root);
    auto grandchild = scene.create_object("grandchild", child);
    auto a = surface_on(root);
    auto b = surface_on(grandchild);
    auto c = surface_on(child);
    EXPECT_FALSE(a->is_primary());

    a->set_primary(true);
    EXPECT_TRUE(a->is_primary());
    b->set_primary(true);
    EXPECT_FALSE(a->is_primary());
    EXPECT_TRUE(b->is_primary());
    c->set_primary(true);
    EXPECT_FALSE(b->is_primary());
    EXPECT_TRUE(c->is_primary());
    c->set_primary(false);
    EXPECT_FALSE(c->is_primary());

    // Without an owner only its own flag changes.
    a->set_primary(true);
    SurfaceComponent loose;
    loose.set_primary(true);
    EXPECT_TRUE(loose.is_primary());
    EXPECT_TRUE(a->is_primary());

    auto copy = std::static_pointer_cast<SurfaceComponent>(a->clone());
    EXPECT_TRUE(copy->is_primary());
    EXPECT_EQ(copy->owner().lock(), root);
}

TEST_F(SurfaceComponents, Template3DSlotShowsItsFirstChild) {
    auto slot = scene.create_object("slot", nullptr);
    auto marker = std::make_shared<Template3DComponent>();
    EXPECT_FALSE(marker->sub_object());
    slot->add_component(marker);
    EXPECT_FALSE(marker->sub_object());
    auto first = scene.create_object("A", slot);
    scene.create_object("B", slot);
    EXPECT_EQ(marker->sub_object(), first);
    EXPECT_FALSE(marker->clone());
}

TEST_F(SurfaceComponents, TemplateSurfacesShowNewTemplatesEvenOfTheSameName) {
    SurfTemplateCont templates;
    auto first = templates.create_template_surface("Board");
    auto second = templates.create_template_surface("Board");
    ASSERT_EQ(templates.templates().size(), 2u);
    EXPECT_EQ(first->src_template(), templates.templates()[0]);
    EXPECT_EQ(second->src_template(), templates.templates()[1]);
    EXPECT_EQ(second->src_template()->name(), "Board");
    EXPECT_FALSE(first->is_primary());
    first->set_primary(true);
    EXPECT_FALSE(second->is_primary());
    EXPECT_FALSE(first->clone());
}

}  // namespace
}  // namespace velmar::vosk::test
