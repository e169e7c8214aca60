// The template surface on a headless device: its player, the material binding with the queued
// clear-text requests, and its serializer.
#include "backend/wrappers/material.hpp"
#include "backend/core/texture_handles.hpp"
#include "engine/scene/game_scene.hpp"
#include "engine/components/material_component.hpp"
#include "backend/device/device.hpp"
#include "backend/wrappers/texture_wraps.hpp"
#include "media/core/task_scheduler.hpp"
#include "media/fake_media.hpp"
#include "media/players/media_player_impl.hpp"
#include "sub_modules/surface_2d_template/template_fakes.hpp"
#include "sub_modules/surface_2d_template/template_2d_manager.hpp"
#include "sub_modules/surface_2d_template/template_surface_component.hpp"
#include "support/capture_sink.hpp"
#include "utils/logging/app_logger.hpp"
#include "workspace/gpu/backend_fixture.hpp"
#include "workspace/objects/template_serializers.hpp"

#include <gtest/gtest.h>

namespace velmar::vosk {
namespace {

using nlohmann::json;
using velmar::test::ScopedCapture;

class TemplateSurface : public velmar::test::BackendTest {
protected:
    // The scene and the manager are made after the base has set up the backend and dropped before
    // it is torn down. That is why both are optionals filled here and not plain members.
    void SetUp() override {
        BackendTest::SetUp();
        scene.emplace(engine::create_scene({}));
        // The player maker is empty, so templates of this manager never get a media player and
        // "Logo" stays Stopped.
        manager.emplace(interf_2D::PlayerMaker{});
        logo = manager->create_template("Logo");
    }
    void TearDown() override {
        scene.reset();
        manager.reset();
        BackendTest::TearDown();
    }

    // Looks the player up by the component's id and dereferences both results unchecked, so the
    // component must be alive and have a player. Its player leaves the service with it, so the
    // reference must not be kept longer.
    backend::IVideoPlayer2& player_of(const TemplateSurfaceComponent& component) {
        return engine::render_backend()->render_system().player2_service().find(*component.player_id())->get();
    }
    // One render tick of the component's player.
    void tick(const TemplateSurfaceComponent& component) { backend::upload_next_image(player_of(component)); }

    // The material component holds weak pointers and keeps no material alive. An empty list gives
    // an object that has a material component but nothing to bind to, which is a case of its own
    // below.
    std::shared_ptr<engine::IGameObject> object_with_material(std::vector<std::weak_ptr<backend::Material>> list) {
        auto object = scene->create_object("surface", nullptr);
        auto materials = std::make_shared<engine::MaterialComponent>();
        materials->materials = std::move(list);
        object->add_component(materials);
        return object;
    }
    // create_material hands out a weak pointer, since the material manager is the owner. The
    // second argument is the name the material goes by.
    std::shared_ptr<backend::Material> new_material(const char* name) {
        return engine::render_backend()->material_manager().create_material("default", name).lock();
    }

    std::optional<engine_system::GameScene> scene;
    std::optional<interf_2D::Template2DSourceManager> manager;
    I2DSourceTemplate* logo = nullptr;
};

// A template whose frames are small solid pictures, always due.
class SolidTemplate final : public I2DSourceTemplate {
public:
    std::string name() const override { return "solid"; }
    void set_source_wrap(std::unique_ptr<interf_2D::IMSourceWrap>) override {}
    interf_2D::IMSourceWrap* source_wrap() override { return nullptr; }
    const interf_2D::IMSourceWrap* source_wrap() const override { return nullptr; }
    // Only records the state, which lets a test see what the component asked of its template.
    void set_play_state(interf_2D::PlayState state) override { last_state = state; }
    interf_2D::PlayState play_state() const override { return last_state; }
    // A reference must be returned and there is no service to refer to, so a test that gets here
    // stops at once.
    IFilterService& filter_service() override { std::abort(); }
    // Builds a new 4 by 4 picture on each call and never returns nothing, so a tick is not left
    // without a frame.
    std::optional<media::VideoFrame> video_frame() override {
        auto image = std::make_unique<utils::Image>(utils::ImgSize{4, 4}, utils::pixel::RGBA8);
        return media::VideoFrame{{0, utils::pixel::RGBA8}, media::make_default_clone_resource(std::move(image))};
    }
    interf_2D::PlayState last_state = interf_2D::PlayState::Stopped;
};

TEST_F(TemplateSurface, ANewComponentHasAnActivePlayerAndQueuesClearTextOff) {
    SolidTemplate source;
    // Kept outside the scope so that the player can be looked up after its component is gone.
    std::optional<std::uint32_t> id;
    {
        TemplateSurfaceComponent component(&source);
        EXPECT_EQ(component.src_template(), &source);
        EXPECT_EQ(source.last_state, interf_2D::PlayState::Playing);
        ASSERT_TRUE(component.player_id());
        id = component.player_id();
        auto& player = player_of(component);
        EXPECT_TRUE(player.is_active());
        ASSERT_TRUE(player.target());
        EXPECT_EQ(player.target()->name(), "Video Player Tex");
        // The target exists before any frame has come, at a starting width of 800.
        EXPECT_EQ(player.target()->metadata().size.width, 800u);
        // This one request is the constructor's own, to switch clear text off. Later counts in
        // these tests include it.
        EXPECT_EQ(component.pending_task_count(), 1u);
        EXPECT_FALSE(component.is_text_cleared());
        EXPECT_FALSE(component.is_primary());
        EXPECT_FALSE(component.clone());
        // Loose components have nothing to bind to: the queue stays.
        tick(component);
        EXPECT_EQ(component.pending_task_count(), 1u);
    }
    // The component takes its player out of the service when it ends, but it does not stop the
    // template, which still says Playing.
    EXPECT_FALSE(engine::render_backend()->render_system().player2_service().find(*id));
    EXPECT_EQ(source.last_state, interf_2D::PlayState::Playing);
}

TEST_F(TemplateSurface, QueuedClearTextRunsInOrderAtTheBinding) {
    SolidTemplate source;
    auto component = std::make_shared<TemplateSurfaceComponent>(&source);
    // The component is on no object yet, so this request waits behind the constructor's: off
    // first, then on.
    component->clear_text(true);
    EXPECT_EQ(component->pending_task_count(), 2u);
    auto material = new_material("surface");
    auto object = object_with_material({material});
    object->add_component(component);

    ScopedCapture log(utils::app_logger()->name());
    tick(*component);
    // A single tick binds the texture and empties the whole queue.
    EXPECT_EQ(component->pending_task_count(), 0u);
    EXPECT_TRUE(log.contains("Pending Task Pop", spdlog::level::debug));
    auto texture = player_of(*component).target();
    EXPECT_EQ(*material->get_diffuse_tex(), texture);
    EXPECT_EQ(*material->get_specular_tex(), texture);
    // Shows the order: had "on" run before the constructor's "off", this would be false.
    EXPECT_TRUE(component->is_text_cleared());
    // With the material bound, the request takes effect at once and is not queued.
    component->clear_text(false);
    EXPECT_FALSE(component->is_text_cleared());
    EXPECT_EQ(texture->get_sampler()->desc().mag_filter, 1u);
}

TEST_F(TemplateSurface, ClearTextWithAMaterialAppliesNowAndTheBindingReplacesTheTexture) {
    SolidTemplate source;
    auto material = new_material("surface");
    // Gives the material a texture and sampler before the component comes, so that a clear-text
    // request has something to act on straight away.
    auto own = engine::render_backend()->create_texture_2d({"own", utils::ImageMetaData({2, 2}, utils::pixel::RGBA8)});
    own->set_sampler(engine::render_backend()->create_sampler({}));
    material->set_diffuse_tex(own);
    auto object = object_with_material({material});
    auto component = std::make_shared<TemplateSurfaceComponent>(&source);
    object->add_component(component);
    component->clear_text(true);
    EXPECT_EQ(component->pending_task_count(), 1u);  // only the constructor's request
    EXPECT_TRUE(component->is_text_cleared());
    // The "on" was applied while the material still had its own texture. This tick puts the
    // player's target in its place and then runs the constructor's queued "off", so the answer
    // turns from true to false.
    tick(*component);
    EXPECT_FALSE(component->is_text_cleared());
}

TEST_F(TemplateSurface, AnEmptyMaterialListFailsTheBindingOnEveryFrame) {
    SolidTemplate source;
    auto object = object_with_material({});
    auto component = std::make_shared<TemplateSurfaceComponent>(&source);
    object->add_component(component);
    component->clear_text(true);  // a material component exists: applied (to nothing) at once
    EXPECT_EQ(component->pending_task_count(), 1u);
    // The binding is tried again on each tick and fails each time, so the constructor's request
    // stays queued and is neither run nor lost.
    for (int i = 0; i < 3; ++i) tick(*component);
    EXPECT_EQ(component->pending_task_count(), 1u);
    EXPECT_FALSE(component->is_text_cleared());
}

// Primitives share the material "Default". A video belongs to its surface: each surface takes a
// white copy of its own, named after its object, and "Default" keeps no picture.
TEST_F(TemplateSurface, SurfacesSharingAMaterialEachShowTheirOwnPictureOnACopy) {
    auto shared = new_material("Default");
    // Red, so that a white copy can be told from one that took over the shared colour, and so that
    // a change to the shared material would show.
    shared->set_diffuse({1, 0, 0, 1});
    // Both objects ask for the name "Plane". The second becomes "Plane_1", and the copies' names
    // checked below follow from that.
    auto make_plane = [&] {
        auto object = scene->create_object("Plane", nullptr);
        auto materials = std::make_shared<engine::MaterialComponent>();
        materials->materials = {shared};
        object->add_component(materials);
        return object;
    };
    auto first = make_plane(), second = make_plane();
    SolidTemplate one, two;
    auto first_surface = std::make_shared<TemplateSurfaceComponent>(&one);
    auto second_surface = std::make_shared<TemplateSurfaceComponent>(&two);
    first->add_component(first_surface);
    second->add_component(second_surface);
    // The copies are made in these ticks, at the binding. Until then both objects still point at
    // the shared material.
    tick(*first_surface);
    tick(*second_surface);

    // Asks the object for its material again on each call, because the binding replaces the entry
    // in the list. The weak pointer is locked, so a material that no longer exists shows up as
    // null in the assertion below.
    const auto material_of = [](engine::IGameObject& object) {
        return engine::component_of<engine::MaterialComponent>(object)->materials.front().lock();
    };
    const auto a = material_of(*first), b = material_of(*second);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, shared);
    EXPECT_NE(b, shared);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "Plane");
    EXPECT_EQ(b->name(), "Plane_1");
    EXPECT_EQ(*a->get_diffuse_tex(), player_of(*first_surface).target());
    EXPECT_EQ(*b->get_diffuse_tex(), player_of(*second_surface).target());
    EXPECT_EQ(a->get_diffuse(), (backend::Material::Color{1, 1, 1, 1})) << "the picture in its own colours";
    EXPECT_FALSE(shared->get_diffuse_tex()) << "a plane made later shows no video";
    EXPECT_EQ(shared->get_diffuse(), (backend::Material::Color{1, 0, 0, 1}));

    // Its own copy is kept: a surface made again on it (a reopened workspace) makes no other.
    first->remove_component(first_surface);
    // Removing the component from the object is not enough: this pointer also holds it, and its
    // player goes only with the last owner.
    first_surface.reset();
    auto again = std::make_shared<TemplateSurfaceComponent>(&one);
    first->add_component(again);
    tick(*again);
    EXPECT_EQ(material_of(*first), a);
}

// A surface's video ends: its player stops and hands the surface the picture it ends on. A fully
// transparent texel is a hole in a surface (a keyed pixel), so that picture is opaque: the surface
// stays in the scene instead of vanishing until the next video comes.
TEST_F(TemplateSurface, ASurfaceWhoseVideoEndedShowsAnOpaquePicture) {
    // Declared before the manager, so it is destroyed after it. The players made below keep a
    // plain pointer to this scheduler.
    media::TaskScheduler scheduler{2};
    // Set by the maker below and not an owner. The test needs it to drive the media tick itself,
    // as no engine does so here.
    media::MediaPlayerImpl* playing = nullptr;
    interf_2D::Template2DSourceManager players(
        [&](const std::string&, const std::shared_ptr<media::IMediaSource>& source) -> std::shared_ptr<media::IMediaPlayer> {
            auto player = std::make_shared<media::MediaPlayerImpl>(source, &scheduler);
            playing = player.get();
            return player;
        });
    auto* board = players.create_template("Board");
    auto clip = std::make_shared<velmar::test::ScriptedSource>(media::SourceKinds{0});
    // Two frames, at 0 and 1000, of 4 by 2 pixels. The size differs from the target's starting
    // size, so the check further down also proves that the target now has the video's size.
    clip->video.push_back(
        std::make_shared<velmar::test::ScriptedVideoStream>(std::vector<std::uint64_t>{0, 1000}, utils::ImgSize{4, 2}, true));
    auto wrap = std::make_unique<interf_2D::test::ScriptedWrap>();
    // The clip goes in before the wrapper is handed over, because the move gives the wrapper to
    // the template.
    wrap->current = clip;
    board->set_source_wrap(std::move(wrap));

    auto object = object_with_material({new_material("surface")});
    auto component = std::make_shared<TemplateSurfaceComponent>(board);
    object->add_component(component);
    // The media tick and the render tick, until the end of the file has stopped the player and the
    // surface has taken every picture it was handed.
    ASSERT_TRUE(velmar::test::eventually([&] {
        // The player is updated before the surface is ticked, so a picture handed over in this
        // round can be uploaded in the same round.
        playing->update();
        tick(*component);
        return playing->is_stopped();
    }));
    // The player may stop with pictures still waiting. Uploading until none is left makes sure the
    // texture holds the last one, which is the one under test.
    while (backend::upload_next_image(player_of(*component))) {
    }
    auto texture = backend::gpu_texture(player_of(*component).target());
    // Reads the texture back from the device, so the check covers what was really uploaded and not
    // just what the player handed over.
    auto shown = engine::render_backend()->device->create_immediate_context()->read_image_view(texture->views.at(0));
    ASSERT_FALSE(shown.empty());
    const utils::Image& picture = *shown.at(0);
    EXPECT_EQ(picture.meta.size, (utils::ImgSize{4, 2}));
    std::size_t transparent = 0;
    // With four bytes to a pixel, alpha sits at 3, 7, 11 and so on. A 4 by 2 picture has 32 bytes,
    // so eight values are tested, the last at 31. Any value below 255 counts, not only a full
    // hole.
    for (std::size_t i = 3; i < picture.data.size(); i += 4) transparent += picture.data[i] != 255;
    EXPECT_EQ(transparent, 0u) << "texels the surface would leave out";
    // The object was made by the scene, which lasts until TearDown, while the board's manager is a
    // local of this test. Taking the component off here keeps it from outliving the template it
    // points to.
    object->remove_component(component);
}

TEST_F(TemplateSurface, TheSerializerMatchesTemplatesByName) {
    // The serializer is given a function that returns the manager, not the manager itself.
    workspace::TemplateCompSerializer serializer([this] { return &*manager; });
    EXPECT_EQ(serializer.name(), "Temp Comp Serializer");
    auto component = std::make_shared<TemplateSurfaceComponent>(logo);
    component->set_primary(true);
    const auto data = serializer.serialize(component);
    // The template is saved by name alone, so it is found again only if the manager has one of
    // that name. Clear text is false here because the component was never bound to a material.
    EXPECT_EQ(data.dump(), R"({"clear_text":false,"is_primary":true,"src_name":"Logo"})");

    // The serializer returns the component as its base type, so it is cast back to reach the
    // surface's own methods.
    auto read = std::static_pointer_cast<TemplateSurfaceComponent>(
        serializer.deserialize(json{{"clear_text", true}, {"is_primary", true}, {"src_name", "Logo"}}).component);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->src_template(), logo);
    EXPECT_TRUE(read->is_primary());
    EXPECT_EQ(read->pending_task_count(), 2u);  // off, then on: applied at the first frame
    EXPECT_EQ(logo->play_state(), interf_2D::PlayState::Stopped);  // no players without an engine

    struct Case {
        const char* what;
        json value;
    };
    // A name of the wrong type is handled like an unknown one: an error is logged and no component
    // comes back, without an exception.
    const Case empty[] = {{"unknown name", {{"src_name", "Other"}}}, {"name a number", {{"src_name", 5}}}};
    for (const auto& c : empty) {
        ScopedCapture log(utils::app_logger()->name());
        EXPECT_FALSE(serializer.deserialize(c.value).component) << c.what;
        EXPECT_TRUE(log.contains("Template Surf Component Open Empty Comp", spdlog::level::err)) << c.what;
    }
    {
        ScopedCapture log(utils::app_logger()->name());
        // A missing name differs from a wrong one: it is logged too, but the JSON library's
        // exception then reaches the caller.
        EXPECT_THROW(serializer.deserialize(json{{"is_primary", true}}), json::out_of_range);
        EXPECT_TRUE(log.contains("Template Component Serializer Doesn't contain Src Name", spdlog::level::err));
    }
    // Here the name is found, and it is the number given for clear_text that throws.
    EXPECT_THROW(serializer.deserialize(json{{"src_name", "Logo"}, {"clear_text", 1}}), json::type_error);
    // An array has no keys to look up. The base exception is expected, so the exact kind of error
    // is left open.
    EXPECT_THROW(serializer.deserialize(json::array()), json::exception);
}

TEST(Template3DSerializer, WritesNullAndReadsAnythingAsANewMarker) {
    workspace::Template3DCompSerializer serializer;
    EXPECT_EQ(serializer.name(), "Template_3D");
    EXPECT_TRUE(serializer.serialize(std::make_shared<Template3DComponent>()).is_null());
    // A null, an object and a number: the value is ignored, and each gives a new component.
    for (const auto& value : {json(nullptr), json{{"x", 1}}, json(3)}) {
        auto read = serializer.deserialize(value);
        // The type is returned next to the pointer, because the pointer itself is only of the base
        // type.
        EXPECT_EQ(read.type, std::type_index(typeid(Template3DComponent)));
        EXPECT_TRUE(std::dynamic_pointer_cast<Template3DComponent>(read.component));
    }
}

}  // namespace
}  // namespace velmar::vosk
