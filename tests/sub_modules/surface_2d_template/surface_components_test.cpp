// The primary-window flag of surfaces, the 3D template's slot content and the template container.
#include "engine/scene/game_scene.hpp"
#include "media/manager/play_stream_mix.hpp"
#include "sub_modules/surface_2d_template/surf_template_cont.hpp"
#include "sub_modules/surface_2d_template/surface_component.hpp"
#include "sub_modules/surface_2d_template/template_3d_component.hpp"
#include "template_fakes.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace velmar::vosk::test {
namespace {

class SurfaceComponents : public ::testing::Test {
protected:
    // The object and the caller share the surface, so a test can go on asking it for its flag
    // after it was added.
    std::shared_ptr<SurfaceComponent> surface_on(const std::shared_ptr<engine::IGameObject>& object) {
        auto surface = std::make_shared<SurfaceComponent>();
        object->add_component(surface);
        return surface;
    }

    engine_system::GameScene scene{engine::create_scene({})};
};

// The three surfaces sit on a root, its child and its grandchild, and the flag is moved between
// all three levels. A search that covered just the direct children or the parents would leave two
// primaries.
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
    // The flag moves from the root to the grandchild, so the old primary is cleared two levels
    // away from the surface being set.
    b->set_primary(true);
    EXPECT_FALSE(a->is_primary());
    EXPECT_TRUE(b->is_primary());
    c->set_primary(true);
    EXPECT_FALSE(b->is_primary());
    EXPECT_TRUE(c->is_primary());
    // Clearing the flag does not hand it to another surface, so a scene may have no primary at
    // all.
    c->set_primary(false);
    EXPECT_FALSE(c->is_primary());

    // Without an owner only its own flag changes.
    a->set_primary(true);
    // This surface was never added to an object, so it has no scene in which to look for others.
    // That is why it and `a` can both be primary.
    SurfaceComponent loose;
    loose.set_primary(true);
    EXPECT_TRUE(loose.is_primary());
    EXPECT_TRUE(a->is_primary());

    // The clone takes over both the flag and the owner without clearing the original, so for a
    // while two surfaces of one object report themselves as primary.
    auto copy = std::static_pointer_cast<SurfaceComponent>(a->clone());
    EXPECT_TRUE(copy->is_primary());
    EXPECT_EQ(copy->owner().lock(), root);

    // Setting an unchanged value does nothing.
    c->set_primary(false);
    a->set_primary(true);
    EXPECT_TRUE(a->is_primary());
}

TEST_F(SurfaceComponents, SurfacesAreCollectedInComponentOrderAndHaveNoInputWithoutAPlayer) {
    auto object = scene.create_object("o", nullptr);
    EXPECT_TRUE(collect_surface_components(*object).empty());
    auto first = surface_on(object);
    EXPECT_EQ(collect_surface_components(*object), (std::vector<std::shared_ptr<SurfaceComponent>>{first}));
    EXPECT_FALSE(first->drag_input());
    // Setting a value without a player raises no error and is not remembered: reading it back
    // still gives nothing.
    first->set_drag_input(40);
    EXPECT_FALSE(first->drag_input());
    SurfaceComponent loose;
    EXPECT_FALSE(loose.drag_input());
}

TEST_F(SurfaceComponents, Template3DSlotShowsItsFirstChild) {
    auto slot = scene.create_object("slot", nullptr);
    auto marker = std::make_shared<Template3DComponent>();
    // The marker is asked in three stages: without an owner, with an owner that has no children,
    // and with two children. The first two must give null and not fail.
    EXPECT_FALSE(marker->sub_object());
    slot->add_component(marker);
    EXPECT_FALSE(marker->sub_object());
    auto first = scene.create_object("A", slot);
    scene.create_object("B", slot);
    EXPECT_EQ(marker->sub_object(), first);
    // Cloning gives null, so code that copies an object's components has to expect a missing copy
    // here.
    EXPECT_FALSE(marker->clone());
}

// Answers a fixed creator name, or throws like the back end's query for unknown sources.
class FixedQuery final : public SurfTemplateCont::IMCreatorQuery {
public:
    std::string creator_name(const MSourceType& source) override {
        // An empty source stands for one that no creator knows; the container test uses a default
        // MSourceType to reach this throw.
        if (!source.source) throw std::runtime_error("Cannot Find Src Creator for Obj");
        return "File Source";
    }
};

TEST_F(SurfaceComponents, TheContainerMakesWrappersHoldingTheChosenSource) {
    interf_2D::test::PlayerLog players;
    // The container is given the address of this list, so the list is declared first and outlives
    // it.
    SourceCreatorList creators;
    SurfTemplateCont cont(players.maker(), &creators, std::make_shared<FixedQuery>());
    auto* board = cont.create_template("Board");
    EXPECT_EQ(players.names, (std::vector<std::string>{"Board Player"}));
    auto fill = board->video_frame();
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->payload->data[0], 255);

    MSourceType chosen{std::make_shared<interf_2D::test::SolidSource>(utils::ImgSize{2, 2}, 4), "clip", "File Media Source\n/a", false, {}};
    auto wrap = cont.create_source_wrap(chosen);
    // Whatever save() prints is caught and dropped, which keeps the test output readable. The
    // capture has to be ended before the results are checked.
    testing::internal::CaptureStdout();
    const auto saved = nlohmann::json::parse(wrap->save());
    testing::internal::GetCapturedStdout();
    // The creator's name comes from the query's fixed answer and the source's name from `chosen`,
    // so the saved text joins both.
    EXPECT_EQ(saved["data"]["src_creator"], "File Source");
    EXPECT_EQ(saved["data"]["m_source"]["name"], "clip");
    board->set_source_wrap(std::move(wrap));
    auto frame = board->video_frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload->data[0], 4);

    // The query's exception passes through create_source_wrap to the caller, so no half-made
    // wrapper is returned.
    EXPECT_THROW(cont.create_source_wrap(MSourceType{}), std::runtime_error);

    // A fresh manager drops the templates and their players.
    cont.reset_manager();
    // The templates were destroyed by the reset, so `board` now points to nothing and must not be
    // used from here on.
    EXPECT_TRUE(cont.templates().empty());
    EXPECT_EQ(players.alive(), 0u);
}

// The player names the engine last handed to its mix.
class NamesMix final : public IPlayStreamMix {
public:
    // Notes the name and returns the same player, so the engine goes on with the one it passed in.
    // The player itself is not kept, which leaves its lifetime to the engine and the templates.
    std::shared_ptr<media::IMediaPlayer> add_player(std::string_view name, std::shared_ptr<media::IMediaPlayer> p) override {
        players.emplace_back(name);
        return p;
    }
    std::shared_ptr<media::IMediaStreamer> add_streamer(std::string_view, std::shared_ptr<media::IMediaStreamer> s) override {
        return s;
    }
    // Removal does not touch the noted names; they go away in reset() alone. The lists expected
    // below therefore hold when the engine resets its mix and adds its current players again.
    void remove_player(const std::shared_ptr<media::IMediaPlayer>&) override {}
    void remove_streamer(const std::shared_ptr<media::IMediaStreamer>&) override {}
    void reset() override { players.clear(); }
    bool playback_enabled() const override { return true; }
    void set_playback_enabled(bool) override {}

    std::vector<std::string> players;
};

TEST_F(SurfaceComponents, TemplatesPlayInTheMediaEngineUntilTheContainerGoes) {
    NamesMix* mix = nullptr;
    // The factory stores a plain pointer to the mix before giving it away. The engine owns the
    // mix, so the pointer serves as long as the engine lives.
    MediaEngine engine{[&](media::MediaManager*) {
        auto made = std::make_unique<NamesMix>();
        mix = made.get();
        return made;
    }};
    SourceCreatorList creators;
    {
        // The inner scope ends the container before the engine, which is the order needed: the
        // container takes its players out of an engine that still exists.
        SurfTemplateCont cont(engine_players(engine), &creators, std::make_shared<FixedQuery>());
        auto* board = cont.create_template("Board");
        EXPECT_EQ(mix->players, (std::vector<std::string>{"Board Player"}));
        EXPECT_EQ(board->play_state(), interf_2D::PlayState::Playing);

        // A new source replaces the template's player in the engine; it does not add one.
        MSourceType chosen{std::make_shared<interf_2D::test::SolidSource>(utils::ImgSize{2, 2}, 4), "clip", "cfg", false, {}};
        board->set_source_wrap(cont.create_source_wrap(chosen));
        cont.create_template("Side");
        // Board's player was made twice but is listed once, and it keeps its place before Side's.
        EXPECT_EQ(mix->players, (std::vector<std::string>{"Board Player", "Side Player"}));
        EXPECT_EQ(board->play_state(), interf_2D::PlayState::Playing);
    }
    // The engine outlives the container, which took its players out.
    EXPECT_TRUE(mix->players.empty());
}

TEST_F(SurfaceComponents, TemplateSurfacesShowNewTemplatesEvenOfTheSameName) {
    // Built without a player maker, creators or a query: templates and surfaces can still be
    // created, which is enough to compare pointers.
    SurfTemplateCont templates;
    auto first = templates.create_template_surface("Board");
    auto second = templates.create_template_surface("Board");
    ASSERT_EQ(templates.templates().size(), 2u);
    // The two templates share a name, so the check goes by address. A surface that looked up its
    // template by name could end up with the wrong one.
    EXPECT_EQ(first->src_template(), templates.templates()[0]);
    EXPECT_EQ(second->src_template(), templates.templates()[1]);
    EXPECT_EQ(second->src_template()->name(), "Board");
    EXPECT_FALSE(first->is_primary());
    first->set_primary(true);
    EXPECT_FALSE(second->is_primary());
    // Unlike a plain surface, whose clone is a working copy, a template surface gives null.
    EXPECT_FALSE(first->clone());
}

}  // namespace
}  // namespace velmar::vosk::test
