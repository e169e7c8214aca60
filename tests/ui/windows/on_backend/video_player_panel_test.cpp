// "Video Player" over a back end: the clear-text switch of the template surface chosen in the list.
#include "backend/wrappers/material.hpp"
#include "backend/core/texture_handles.hpp"
#include "engine/components/material_component.hpp"
#include "engine/core/render_backend_holder.hpp"
#include "ui/panels/on_backend/panel_fixture.hpp"
#include "sub_modules/surface_2d_template/template_objects.hpp"
#include "ui/windows/template_player_ui.hpp"

namespace velmar::test {
namespace {

// Checks that the switch drawn for the chosen template surface acts on that same surface while
// objects come and go. Each test builds its objects, draws ten frames so that the list fills,
// changes the scene, and compares the listed names, the switch text and the surfaces' own flags.
// The widget reaches the scene through a callback and is looked at after further frames. Teardown
// lets go of the widget, then the objects, then the materials, and only then runs the base
// fixture's own.
class VideoPlayerPanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        widget = std::make_shared<ui::TemplatePlayerUI>("Video Player", nullptr);
        widget->popups = popups.get();
        widget->app_service = service;
        widget->set_scene_source([this]() -> engine::IScene* { return &scene().scene(); });
        widget->set_presets_access([] { return nullptr; });
    }
    void TearDown() override {
        widget.reset();
        objects.clear();
        materials.clear();
        PanelTest::TearDown();
    }
    std::function<void()> ui() {
        return in_window([this] { widget->run_widgets(); });
    }
    // An object whose first material has a texture of its own, so the switch applies at once.
    std::shared_ptr<engine::IGameObject> surface_object(const char* name, bool cleared) {
        auto& render = engine::require_render_backend();
        // The manager returns a handle that has to be locked; the strong pointer is kept in
        // `materials` until teardown.
        auto material = render.material_manager().create_material("default", name).lock();
        auto texture = render.create_texture_2d({name, utils::ImageMetaData({2, 2}, utils::pixel::RGBA8)});
        texture->set_sampler(render.create_sampler({}));
        material->set_diffuse_tex(texture);
        auto object = scene().create_object(name, nullptr);
        auto list = std::make_shared<engine::MaterialComponent>();
        list->materials = {material};
        // The material list goes on before the surface component, and clear_text comes last, when
        // the texture is already in place.
        object->add_component(list);
        auto surface = app->surf_templates.create_template_surface(name);
        object->add_component(surface);
        surface->clear_text(cleared);
        materials.push_back(material);
        return object;
    }
    // Draws the widget and returns what stands before the label on its line: "[x] " when on, "[ ]
    // " when off, "none" when the switch is not drawn. With no line break before the label, the
    // line starts at 0.
    std::string switch_line() {
        const auto text = drawn_text([this] { widget->run_widgets(); });
        const auto at = text.find("Clear Text on Transparent");
        if (at == std::string::npos) return "none";
        const auto start = text.rfind('\n', at);
        return text.substr(start == std::string::npos ? 0 : start + 1, at - (start == std::string::npos ? 0 : start + 1));
    }

    std::shared_ptr<ui::TemplatePlayerUI> widget;
    std::vector<std::shared_ptr<engine::IGameObject>> objects;
    std::vector<std::shared_ptr<backend::Material>> materials;
};

TEST_F(VideoPlayerPanel, AfterTheMiddleOfThreeIsDeletedTheThirdShowsItsOwnSwitch) {
    // B and C both start switched on, so the box alone cannot tell them apart; the click at the
    // end shows which one is acted on.
    objects = {surface_object("A", false), surface_object("B", true), surface_object("C", true)};
    for (int i = 0; i < 10; ++i) frame(ui());
    EXPECT_EQ(widget->video_names(), (std::vector<std::string>{"A", "B", "C"}));

    scene().remove_object(objects[1]);
    objects.erase(objects.begin() + 1);
    frame(ui());
    EXPECT_EQ(widget->video_names(), (std::vector<std::string>{"A", "C"}));
    // Nothing has been picked in the list yet, and the switch shown is that of A, the only one
    // that is off.
    EXPECT_EQ(switch_line(), "[ ] ");

    activate(id_of(window_id("T"), "Videos"), ui());
    // The click opens the combo, and its items can be activated only once its popup has been
    // drawn.
    frame(ui());
    // The combo pushes each item's index.
    activate(id_of(window_id("##Combo_00"), 1, "C"), ui());
    EXPECT_EQ(switch_line(), "[x] ");
    activate(id_of(window_id("T"), "Clear Text on Transparent"), ui());
    // Since the erase, objects[1] is C.
    EXPECT_FALSE(vosk::template_surface_of(*objects[1])->is_text_cleared());
    EXPECT_FALSE(vosk::template_surface_of(*objects[0])->is_text_cleared());
    EXPECT_EQ(switch_line(), "[ ] ");
}

// The list shrinks and grows around the chosen surface: the switch keeps acting on it.
TEST_F(VideoPlayerPanel, TheChosenSurfaceStaysChosenWhenTheListChangesAroundIt) {
    objects = {surface_object("A", false), surface_object("B", false), surface_object("C", true)};
    for (int i = 0; i < 10; ++i) frame(ui());
    activate(id_of(window_id("T"), "Videos"), ui());
    frame(ui());
    // C is the only surface switched on, so a slip to another entry would show as "[ ] ".
    activate(id_of(window_id("##Combo_00"), 2, "C"), ui());
    ASSERT_EQ(switch_line(), "[x] ");

    scene().remove_object(objects[0]);
    objects.erase(objects.begin());
    for (int i = 0; i < 10; ++i) frame(ui());
    EXPECT_EQ(widget->video_names(), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(switch_line(), "[x] ") << "C is still the one chosen";

    // D lands at index 2, where C was when it was picked. A choice kept as a bare index would now
    // show D, which is off.
    objects.push_back(surface_object("D", false));
    for (int i = 0; i < 10; ++i) frame(ui());
    EXPECT_EQ(switch_line(), "[x] ");
    activate(id_of(window_id("T"), "Clear Text on Transparent"), ui());
    EXPECT_FALSE(vosk::template_surface_of(*objects[1])->is_text_cleared());
    EXPECT_FALSE(vosk::template_surface_of(*objects[0])->is_text_cleared());
}

}  // namespace
}  // namespace velmar::test
