// The property panels, each drawn for one component in a window of its own.
#include "backend/wrappers/material.hpp"
#include "backend/passes/material_manager.hpp"
#include "backend/system/render_backend.hpp"
#include "engine/components/camera_component.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/components/light_component.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/screen_component.hpp"
#include "engine/components/translation_component.hpp"
#include "media/fake_input_source.hpp"
#include "panel_fixture.hpp"
#include "sub_modules/surface_2d_template/msource_wrap_impl.hpp"
#include "sub_modules/surface_2d_template/surface_component.hpp"
#include "sub_modules/surface_2d_template/template_2d_manager.hpp"
#include "sub_modules/surface_2d_template/template_3d_component.hpp"
#include "sub_modules/surface_2d_template/template_sources.hpp"
#include "sub_modules/surface_2d_template/template_surface_component.hpp"
#include "ui/panels/component_panels.hpp"

#include <cstring>

namespace velmar::test {
namespace {

// Draws one panel for one component inside the window "T" and works its widgets by ImGui id. The
// panels write straight into the component, so most tests edit a widget and then read the
// component back.
class ComponentPanelTest : public PanelTest {
protected:
    template <class Panel, class T>
    std::function<void()> ui(Panel& panel, const std::shared_ptr<T>& component) {
        // The panel is held by reference and must outlive the returned function. The component is
        // held by shared pointer, so the function keeps it alive for as long as it exists itself.
        return in_window([&panel, component] { panel.render(component); });
    }
    ImGuiID item(std::string_view label) { return id_of(window_id("T"), label); }
    template <class... Rest>
    ImGuiID item(std::string_view label, Rest... rest) {
        // The further arguments are the ids nested under the label, such as the index of one
        // number in a row of three.
        return id_of(window_id("T"), label, rest...);
    }
    // Opens the combo "Select Resolution" and picks a line.
    void choose_preset(const std::string& label, const std::function<void()>& ui) {
        activate(item("Select Resolution"), ui);
        // The name of the popup window is asked for once it is open, and the lines of the combo
        // are then looked up inside that window.
        const std::string combo = top_popup();
        // An ASSERT in a helper leaves only the helper. The calling test goes on, and its own
        // checks on the size then fail.
        ASSERT_FALSE(combo.empty());
        activate(id_of(window_id(combo), label), ui);
    }
    // Compares the stored bits, so even a change in the last place counts, as converting to
    // degrees and back could cause.
    static bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

TEST_F(ComponentPanelTest, RotationIsRewrittenOnlyWhenItsDegreesChange) {
    ui::Translation panel;
    auto t = std::make_shared<engine::TranslationComponent>();
    // A quarter turn in radians, which the panel shows as 90.000 degrees.
    const float quarter = 1.5707964f;
    t->rotate = {quarter, 0.0f, 0.0f};
    const auto draw = ui(panel, t);
    const std::string text = drawn_text([&] { panel.render(t); });
    EXPECT_NE(text.find("90.000"), std::string::npos) << text;
    // Drawing alone must not write the rotation back. Several frames would let a small rounding
    // error build up.
    for (int i = 0; i < 3; ++i) frame(draw);
    EXPECT_TRUE(same_bits(t->rotate.get().x, quarter));

    type(item("Position", 0), "5", draw);
    release(draw);
    EXPECT_FLOAT_EQ(t->translate.get().x, 5.0f);
    // Editing the position must leave the rotation untouched down to the last bit.
    EXPECT_TRUE(same_bits(t->rotate.get().x, quarter));

    type(item("Rotate(deg)", 1), "45", draw);
    release(draw);
    EXPECT_NEAR(t->rotate.get().y, 45.0f * 0.017453292f, 1e-6f);
    // Editing one angle rewrites all three from their degrees, so x is now only close to its old
    // value and is no longer compared bit for bit.
    EXPECT_NEAR(t->rotate.get().x, quarter, 1e-5f);

    type(item("Scale", 2), "2", draw);
    release(draw);
    EXPECT_FLOAT_EQ(t->scale.get().z, 2.0f);
}

TEST_F(ComponentPanelTest, GraphicsBoxSwitchesDrawing) {
    ui::Graphics panel;
    auto g = std::make_shared<engine::GraphicsComponent>();
    const auto draw = ui(panel, g);
    // The box has to be drawn once before it can be activated by id. The component starts out
    // enabled, so the first activation turns it off.
    frame(draw);
    activate(item("Graphics Enabled"), draw);
    EXPECT_FALSE(g->enabled());
    activate(item("Graphics Enabled"), draw);
    EXPECT_TRUE(g->enabled());
}

TEST_F(ComponentPanelTest, CameraKeepsItsPresetUntilCustomIsChosen) {
    ui::CameraProp panel;
    auto camera = std::make_shared<engine::CameraComponent>(1920u, 1080u);
    const auto draw = ui(panel, camera);
    frame(draw);
    // The camera was made with 1920x1080, but drawing the panel once already writes the panel's
    // starting preset into it.
    EXPECT_EQ(camera->dimension(), (std::pair<std::uint32_t, std::uint32_t>(2400, 1800)));
    camera->set_dimension(640, 480);  // changed elsewhere: the preset wins again
    frame(draw);
    EXPECT_EQ(camera->dimension(), (std::pair<std::uint32_t, std::uint32_t>(2400, 1800)));

    choose_preset("HD, 1280x720", draw);
    EXPECT_EQ(camera->dimension(), (std::pair<std::uint32_t, std::uint32_t>(1280, 720)));
    choose_preset("Custom", draw);
    EXPECT_EQ(panel.selected_preset(), "Custom");
    // Custom has a size of its own in the preset list, and choosing it applies that size before
    // anything is typed.
    EXPECT_EQ(camera->dimension(), (std::pair<std::uint32_t, std::uint32_t>(800, 600)));

    type(item("Dimension", 0), "1000", draw);
    release(draw);
    type(item("Dimension", 1), "500", draw);
    release(draw);
    // With Custom chosen the typed size must last through further frames, where a named preset
    // would write its own size again.
    for (int i = 0; i < 3; ++i) frame(draw);
    EXPECT_EQ(camera->dimension(), (std::pair<std::uint32_t, std::uint32_t>(1000, 500)));

    // Outside 2 to 9999 is not taken; a single key makes a single edit.
    type(item("Dimension", 0), "1", draw);
    release(draw);
    // The 1 lies below the lower limit, so the width stays at 1000 and the height is not touched
    // either.
    EXPECT_EQ(camera->dimension(), (std::pair<std::uint32_t, std::uint32_t>(1000, 500)));

    type(item("Near Plane"), "0.5", draw);
    release(draw);
    type(item("Far Plane"), "350", draw);
    release(draw);
    EXPECT_FLOAT_EQ(camera->near_plane(), 0.5f);
    EXPECT_FLOAT_EQ(camera->far_plane(), 350.0f);
}

TEST_F(ComponentPanelTest, ResolutionPresetsAreSortedWithCustomFirst) {
    const auto& presets = ui::resolution_presets();
    ASSERT_EQ(presets.size(), 12u);
    // The presets are sorted by name, so Custom is first because of its spelling. A new preset
    // that sorts before it would break this.
    EXPECT_EQ(presets.begin()->first, "Custom");
    EXPECT_EQ(presets.rbegin()->first, "XGA, 1024x768");
    EXPECT_EQ(presets.at("High Res, 2400x1800"), (ui::Resolution{2400, 1800}));
    // Both limits, 2 and 9999, are themselves allowed, and width and height are each checked. The
    // values are signed, so a negative size reaches the check as such and is refused.
    const struct {
        ui::Resolution size;
        bool valid;
    } cases[] = {{{2, 9999}, true}, {{1, 500}, false}, {{10000, 500}, false}, {{500, 1}, false}, {{-5, 5}, false}};
    for (const auto& c : cases) EXPECT_EQ(ui::valid_resolution(c.size), c.valid) << c.size.first << "x" << c.size.second;
}

TEST_F(ComponentPanelTest, OnlyTheFirstScreenEverShownTakesTheStartingPreset) {
    ui::ScreenProp panel;
    auto first = std::make_shared<engine::ScreenComponent>(800.0f, 600.0f);
    auto second = std::make_shared<engine::ScreenComponent>(640.0f, 480.0f);
    // The first screen drawn by this panel loses its 800x600 to the starting preset. The second,
    // drawn by the same panel, keeps its size, so the panel has to remember that the preset was
    // already given out.
    frame(ui(panel, first));
    EXPECT_EQ(first->size(), (std::pair<float, float>(1920.0f, 1080.0f)));
    frame(ui(panel, second));
    EXPECT_EQ(second->size(), (std::pair<float, float>(640.0f, 480.0f)));

    const auto draw = ui(panel, second);
    // A choice made by hand does apply to the second screen, unlike the starting preset.
    choose_preset("Custom", draw);
    EXPECT_EQ(second->size(), (std::pair<float, float>(800.0f, 600.0f)));
    type(item("Resolution", 1), "1", draw);  // too small
    release(draw);
    // The refused height leaves the old one in place, and the 90 typed next is taken as a fresh
    // edit.
    EXPECT_EQ(second->size(), (std::pair<float, float>(800.0f, 600.0f)));
    type(item("Resolution", 1), "90", draw);
    release(draw);
    EXPECT_EQ(second->size(), (std::pair<float, float>(800.0f, 90.0f)));
}

TEST_F(ComponentPanelTest, LightFieldsFollowTheTypeAndStayInRange) {
    vosk::Light panel;
    auto light = std::make_shared<engine::LightComponent>();
    // Type 0 has no falloff fields, type 1 adds Constant, Linear and Quadratic, and type 2 is the
    // one whose cutoffs are edited below.
    light->set_type(0);
    std::string text = drawn_text([&] { panel.render(light); });
    for (const char* shown : {"light color", "Intensity", "Light ON", "Shadow Enabled"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
    for (const char* hidden : {"Constant", "Linear", "Quadratic", "CutOff"})
        EXPECT_EQ(text.find(hidden), std::string::npos) << hidden;

    light->set_type(1);
    text = drawn_text([&] { panel.render(light); });
    for (const char* shown : {"Constant", "Linear", "Quadratic"}) EXPECT_NE(text.find(shown), std::string::npos) << shown;
    // Also rules out "outer CutOff", since the search would match the end of that label.
    EXPECT_EQ(text.find("CutOff"), std::string::npos);

    light->set_type(2);
    light->set_cutoff(30.0f);
    light->set_outer_cutoff(45.0f);
    const auto draw = ui(panel, light);
    frame(draw);
    type(item("outer CutOff"), "10", draw);
    release(draw);
    // The typed 10 is raised to the inner cutoff of 30 instead of being refused, so the outer
    // angle never falls below the inner one.
    EXPECT_FLOAT_EQ(light->outer_cutoff(), 30.0f);  // not below the cutoff
    type(item("Intensity"), "5", draw);
    release(draw);
    // A typed 5 is cut to the upper limit of 1, and the 400 typed below is cut to 180 in the same
    // way.
    EXPECT_FLOAT_EQ(light->intensity(), 1.0f);
    type(item("CutOff"), "400", draw);
    release(draw);
    EXPECT_FLOAT_EQ(light->cutoff(), 180.0f);

    activate(item("Light ON"), draw);
    EXPECT_FALSE(light->light_on());
    activate(item("Shadow Enabled"), draw);
    EXPECT_FALSE(light->shadow_enabled());
}

TEST_F(ComponentPanelTest, LightColourComesBackFromThePickersPrevious) {
    vosk::Light panel;
    auto light = std::make_shared<engine::LightComponent>();
    // These values are exact in binary floating point, so the comparison at the end can ask for
    // equality.
    light->set_color({0.5f, 0.25f, 0.125f});
    const auto draw = ui(panel, light);
    frame(draw);
    activate(item("LLBut0"), draw);
    const std::string popup = top_popup();
    ASSERT_FALSE(popup.empty());
    // Changes the colour behind the open picker. The button for the previous colour must still
    // hold the one from the moment the picker was opened.
    light->set_color({1.0f, 1.0f, 1.0f});
    frame(draw);
    activate(id_of(window_id(popup), "##LLprevious0"), draw);
    EXPECT_EQ(light->color(), (std::array<float, 3>{0.5f, 0.25f, 0.125f}));
}

TEST_F(ComponentPanelTest, AMaterialChosenForAnEmptyListBecomesItsOnlyEntry) {
    vosk::Material panel([this] { return std::shared_ptr<vosk::IAppService>(service); });
    auto component = std::make_shared<engine::MaterialComponent>();
    // The manager hands out a weak pointer. The locked copy keeps the material alive and gives the
    // test something to compare the entry with.
    auto chosen = engine::require_render_backend().material_manager().create_default_material("Chosen").lock();
    const auto draw = ui(panel, component);
    std::string text = drawn_text([&] { panel.render(component); });
    EXPECT_NE(text.find("None"), std::string::npos);
    EXPECT_EQ(text.find("Material Name: "), std::string::npos);

    // With an empty list the button reads "None", and activating it opens the list of materials.
    activate(item("None"), draw);
    const std::string popup = top_popup();
    ASSERT_FALSE(popup.empty());
    // Entries are found by material id first and then by name, so two materials of the same name
    // would still have different ids.
    activate(id_of(window_id(popup), chosen->id(), chosen->name().c_str()), draw);
    ASSERT_EQ(component->materials.size(), 1u);
    EXPECT_EQ(component->materials[0].lock(), chosen);
    text = drawn_text([&] { panel.render(component); });
    EXPECT_NE(text.find("Material Name: "), std::string::npos);

    // An expired first entry shows neither a button nor the editor.
    component->materials[0] = std::weak_ptr<backend::Material>();
    // The list still has one entry, so it does not fall back to the "None" button of an empty
    // list, and there is no material left to edit.
    text = drawn_text([&] { panel.render(component); });
    EXPECT_EQ(text.find("None"), std::string::npos);
    EXPECT_EQ(text.find("Material Name: "), std::string::npos);
}

TEST_F(ComponentPanelTest, SurfacePrimaryBoxAndTheTemplateSubObject) {
    auto surface_object = scene().create_object("Surf", nullptr);
    auto other_object = scene().create_object("Other", nullptr);
    auto surface = std::make_shared<vosk::SurfaceComponent>();
    auto other = std::make_shared<vosk::SurfaceComponent>();
    surface_object->add_component(surface);
    other_object->add_component(other);
    // The other surface starts as primary, so the test can see that ticking the box on one surface
    // takes the mark off the other.
    other->set_primary(true);
    ui::SurfaceCompUI panel;
    const auto draw = ui(panel, surface);
    frame(draw);
    activate(item("Primary Window"), draw);
    EXPECT_TRUE(surface->is_primary());
    EXPECT_FALSE(other->is_primary());
    // Nothing plays on the surface, so there is no input setting to show.
    EXPECT_EQ(drawn_text([&] { panel.render(surface); }).find("Drag Input"), std::string::npos);

    ui::Temp3DCompUI slot_panel;
    auto slot = std::make_shared<vosk::Template3DComponent>();
    surface_object->add_component(slot);
    // Without a child object under its owner the panel draws no text at all. Adding "Inner" below
    // the surface object is enough to make the line appear.
    EXPECT_EQ(drawn_text([&] { slot_panel.render(slot); }), "");
    scene().create_object("Inner", surface_object);
    EXPECT_NE(drawn_text([&] { slot_panel.render(slot); }).find("Sub Object Inner"), std::string::npos);
}

TEST_F(ComponentPanelTest, TemplateSourcePropertiesEditTheWrappersRecord) {
    interf_2D::Template2DSourceManager manager{interf_2D::PlayerMaker{}};
    // A plain pointer into the manager, which therefore has to outlive the component and the panel
    // that use the slot.
    auto* slot = manager.create_template("Board");
    auto component = std::make_shared<vosk::TemplateSurfaceComponent>(slot);
    // The panel does not open windows itself. It hands each popup to this function, which puts it
    // on the fixture's popup stack.
    ui::TemplateCompUI panel([this](std::unique_ptr<ui::IPopUp> p) { popups->push_popup(std::move(p)); });
    std::function<void()> draw = ui(panel, component);
    const auto has_button = [&] {
        return drawn_text([&] { panel.render(component); }).find("Source Properties") != std::string::npos;
    };
    // No wrapper, then a wrapper that has no source chosen: no button.
    EXPECT_FALSE(has_button());
    const vosk::SourceCreatorList creators;
    slot->set_source_wrap(std::make_unique<vosk::Interf_MSource_Wrap>(&creators));
    EXPECT_FALSE(has_button());

    vosk::MSourceType record{std::make_shared<interf_2D::impl::FillMSourceTemplate>(), "Slides", "ok", true,
                             {{"caption", vosk::property::Text{"One"}}}};
    slot->set_source_wrap(std::make_unique<vosk::Interf_MSource_Wrap>(&creators, "Cams", record));
    // The slot owns the wrapper, and this pointer only looks into it. Setting another wrapper on
    // the slot would leave it dangling.
    auto* wrap = dynamic_cast<vosk::Interf_MSource_Wrap*>(slot->source_wrap());
    ASSERT_TRUE(has_button());
    activate(item("Source Properties"), draw);
    ASSERT_EQ(popups->size(), 1u);
    // Gives the pushed popup some frames to open its window before the test looks for it.
    for (int i = 0; i < 3; ++i) frame(draw);
    const std::string editor = "Edit Source Slides";
    ASSERT_TRUE(driver.window_active(editor));
    type(id_of(window_id(editor), "caption", "caption"), "Two", draw);
    release(draw);
    // Read from the wrapper and not from record, which was only copied into it. The edit must
    // reach the copy that the wrapper uses.
    EXPECT_EQ(std::get<vosk::property::Text>(wrap->source_type()->properties.at("caption")).value, "Two");

    // The component going away ends the editor instead of leaving it on a dead wrapper.
    const std::weak_ptr<vosk::TemplateSurfaceComponent> held = component;
    // The draw function holds a shared pointer to the component, so it has to be emptied before
    // the reset below can destroy the component.
    draw = nullptr;
    component.reset();
    // Proves that the open editor does not keep the component alive by itself.
    ASSERT_TRUE(held.expired());
    // Nothing else is drawn in these frames, so the editor must notice the loss and leave the
    // popup stack on its own.
    for (int i = 0; i < 3; ++i) frame([] {});
    EXPECT_EQ(popups->size(), 0u);
}

TEST_F(ComponentPanelTest, TemplateDragInputIsTheResponseTimeOfASourceThatTakesInput) {
    interf_2D::Template2DSourceManager manager{interf_2D::PlayerMaker{}};
    auto* slot = manager.create_template("Board");
    auto component = std::make_shared<vosk::TemplateSurfaceComponent>(slot);
    ui::TemplateCompUI panel([this](std::unique_ptr<ui::IPopUp> p) { popups->push_popup(std::move(p)); });
    const auto draw = ui(panel, component);
    const auto shows_field = [&] {
        return drawn_text([&] { panel.render(component); }).find("Drag Input") != std::string::npos;
    };
    const vosk::SourceCreatorList creators;
    const auto show = [&](std::shared_ptr<media::IMediaSource> source) {
        // Replaces the slot's wrapper with a new one around the given source, so one component and
        // one panel can be tried with different sources.
        slot->set_source_wrap(std::make_unique<vosk::Interf_MSource_Wrap>(
            &creators, "Cams", vosk::MSourceType{std::move(source), "Slides", "ok", true, {}}));
    };

    show(std::make_shared<interf_2D::impl::FillMSourceTemplate>());
    // A source that takes no input gets no such field, even though it is ready and wrapped in the
    // same way.
    EXPECT_FALSE(shows_field());

    // The test keeps its own pointer to the source, so it can read the stored value after the
    // edit.
    auto input = std::make_shared<InputSource>();
    show(input);
    ASSERT_TRUE(shows_field());
    frame(draw);
    type(item("Drag Input"), "150", draw);
    release(draw);
    // The number typed is taken as milliseconds and lands in the source's own input settings, not
    // in the component.
    EXPECT_EQ(input->input_.response, std::chrono::milliseconds(150));
}

}  // namespace
}  // namespace velmar::test
