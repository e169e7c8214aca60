// A media source given to an object: on its template surface's template, or on a new template
// and surface of the object's name.
#include "engine/scene/game_scene.hpp"
#include "sub_modules/surface_2d_template/template_media_source.hpp"
#include "sub_modules/surface_2d_template/template_objects.hpp"
#include "support/capture_sink.hpp"
#include "template_fakes.hpp"
#include "utils/logging/app_logger.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace velmar::vosk::test {
namespace {

using velmar::test::ScopedCapture;

// Knows the creators of sources named "cam…" only.
class CameraQuery final : public SurfTemplateCont::IMCreatorQuery {
public:
    std::string creator_name(const MSourceType& source) override {
        // Takes "cam 1" and refuses "clip", so the name alone decides whether a source can be
        // applied to an object.
        if (!source.name.starts_with("cam")) throw std::runtime_error("Cannot Find Src Creator for Obj");
        return "Camera Source";
    }
};

class MediaSourceOnObject : public ::testing::Test {
protected:
    // The mark becomes the first byte of every picture, so shown_mark() can tell two sources
    // apart.
    static MSourceType source(std::string name, std::uint8_t mark) {
        return {std::make_shared<interf_2D::test::SolidSource>(utils::ImgSize{4, 4}, mark), std::move(name), "cfg", false, {}};
    }
    // The first byte of the template's next picture.
    static int shown_mark(I2DSourceTemplate& shown) {
        auto frame = shown.video_frame();
        // No byte can be -1, so a missing frame is not mistaken for a picture marked 0.
        return frame ? frame->payload->data[0] : -1;
    }
    // What the workspace would save of the template's source.
    static nlohmann::json saved(I2DSourceTemplate& shown) {
        testing::internal::CaptureStdout();
        // Needs a template that already has a wrapper, as the pointer is used without a check.
        // Output printed by save() is caught so that it stays out of the test log.
        const auto text = shown.source_wrap()->save();
        testing::internal::GetCapturedStdout();
        return nlohmann::json::parse(text)["data"];
    }

    // The order of these members matters on the way down: the scene goes first, with the surfaces
    // that point to templates, then the container, and last the creators and the log it was built
    // on.
    interf_2D::test::PlayerLog players;
    SourceCreatorList creators;
    SurfTemplateCont templates{players.maker(), &creators, std::make_shared<CameraQuery>()};
    engine_system::GameScene scene{engine::create_scene({})};
};

TEST_F(MediaSourceOnObject, AnObjectWithoutSurfaceGetsANewTemplateOfItsNameShowingTheSource) {
    ScopedCapture log(utils::app_logger()->name());
    auto object = scene.create_object("Board", nullptr);
    apply_media_source(templates, *object, source("cam 1", 7));
    EXPECT_TRUE(log.contains("Surface Component Has to be Added", spdlog::level::debug));

    auto surface = template_surface_of(*object);
    ASSERT_TRUE(surface);
    ASSERT_EQ(templates.templates().size(), 1u);
    auto* made = templates.templates()[0];
    // The surface must point to the very template in the container's list, so the object and the
    // saved workspace speak of the same one.
    EXPECT_EQ(surface->src_template(), made);
    EXPECT_EQ(made->name(), "Board");
    EXPECT_EQ(shown_mark(*made), 7);
    EXPECT_EQ(saved(*made)["src_creator"], "Camera Source");
    // The scene-wide search finds the object through its new surface, so the surface was really
    // added to it and not just created.
    EXPECT_EQ(collect_scene_template_objects(scene.scene()), (std::vector<std::shared_ptr<engine::IGameObject>>{object}));
}

TEST_F(MediaSourceOnObject, AnObjectWithASurfaceKeepsItsTemplateAndShowsTheNewSource) {
    auto object = scene.create_object("Board", nullptr);
    auto surface = templates.create_template_surface("Slot");
    object->add_component(surface);
    // Kept to compare addresses later: the template has to be the same object after both sources,
    // not a new one named alike.
    auto* slot = surface->src_template();
    apply_media_source(templates, *object, source("cam 1", 7));

    ScopedCapture log(utils::app_logger()->name());
    apply_media_source(templates, *object, source("cam 2", 9));
    EXPECT_TRUE(log.contains("M Source cam 2 Change in Template Slot Add 3D Surface Component", spdlog::level::debug));
    // The list still holds one template, named Slot and not Board, so the object's name is not
    // used when a surface is already there.
    EXPECT_EQ(templates.templates(), (std::vector<I2DSourceTemplate*>{slot}));
    EXPECT_EQ(collect_template_surface_components(*object), (std::vector<std::shared_ptr<TemplateSurfaceComponent>>{surface}));
    // The first source was marked 7 and the second 9, so this is the replacement's picture.
    EXPECT_EQ(shown_mark(*slot), 9);
    EXPECT_EQ(saved(*slot)["m_source"]["name"], "cam 2");
}

TEST_F(MediaSourceOnObject, ASourceOfNoKnownCreatorChangesNothing) {
    auto plain = scene.create_object("Plain", nullptr);
    // The creator's name is looked up before anything is changed, so when that throws the object
    // has no surface and no empty template is left behind.
    EXPECT_THROW(apply_media_source(templates, *plain, source("clip", 3)), std::runtime_error);
    EXPECT_FALSE(template_surface_of(*plain));
    EXPECT_TRUE(templates.templates().empty());

    auto shown = scene.create_object("Shown", nullptr);
    apply_media_source(templates, *shown, source("cam 1", 7));
    // The same refusal on an object that already shows something: the wrapper for the new source
    // cannot be made, so the old one stays in place.
    EXPECT_THROW(apply_media_source(templates, *shown, source("clip", 3)), std::runtime_error);
    auto* kept = template_surface_of(*shown)->src_template();
    // Both the picture and the saved name are checked, as the player and the wrapper could
    // otherwise end up with different sources.
    EXPECT_EQ(shown_mark(*kept), 7);
    EXPECT_EQ(saved(*kept)["m_source"]["name"], "cam 1");
}

}  // namespace
}  // namespace velmar::vosk::test
