// "Object Properties" over the back end's selection.
#include "engine/components/graphics_component.hpp"
#include "engine/components/light_component.hpp"
#include "engine/components/translation_component.hpp"
#include "ui/panels/on_backend/panel_fixture.hpp"
#include "sub_modules/surface_2d_template/surface_component.hpp"
#include "sub_modules/surface_2d_template/template_3d_component.hpp"
#include "support/capture_sink.hpp"
#include "ui/windows/property_ui.hpp"

namespace velmar::test {
namespace {

// Draws the properties widget inside the test window and works it by item id instead of by mouse
// position. The fixture makes one object, "Box", but leaves it unselected, so each test that needs
// a selection calls select() first. text() serves checks on what is shown, while header() and
// under() build the ids through which component sections are opened and their items activated. An
// item has to be drawn in a frame before it can be used, hence the frame() calls after a selection
// or an opened header.
class PropertyUITest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        widget = std::make_shared<ui::PropertyUI>("Object Properties");
        widget->popups = popups.get();
        widget->app_service = service;
        object = scene().create_object("Box", nullptr);
    }
    // The object and the widget go before the base fixture takes down what they were made from.
    void TearDown() override {
        object.reset();
        widget.reset();
        PanelTest::TearDown();
    }
    // The body drawn in the test window, so its items sit under that window's id.
    std::function<void()> ui() {
        return in_window([this] { widget->run_widgets(); });
    }
    std::string text() {
        return drawn_text([this] { widget->run_widgets(); });
    }
    // The header of the index-th component (from 1) of a section, and items under it.
    ImGuiID header(std::string_view label, int index) { return id_of(window_id("T"), label, index, label); }
    ImGuiID under(std::string_view label, int index, std::string_view item) {
        return id_of(window_id("T"), label, index, item);
    }
    void open_header(std::string_view label, int index) { set_open("T", header(label, index), true); }
    // Positions of each label in the text, in order of first appearance; npos when missing.
    static std::vector<std::size_t> positions(const std::string& text, const std::vector<std::string>& labels) {
        std::vector<std::size_t> out;
        for (const auto& l : labels) out.push_back(text.find(l));
        return out;
    }

    std::shared_ptr<ui::PropertyUI> widget;
    std::shared_ptr<engine::IGameObject> object;
};

TEST_F(PropertyUITest, WithoutALiveSelectionOnlyTheLabelShows) {
    EXPECT_EQ(text(), "Selected Object: ");
    select(object);
    EXPECT_NE(text().find("Box"), std::string::npos);
    scene().remove_object(object);
    // The test's own reference would keep the object alive after its removal from the scene, so it
    // is dropped as well.
    object.reset();
    EXPECT_EQ(text(), "Selected Object: ");
}

TEST_F(PropertyUITest, SectionsFollowTheFixedOrderOfTypes) {
    // Added in the reverse of the order they are shown in.
    object->add_component(std::make_shared<vosk::Template3DComponent>());
    object->add_component(std::make_shared<vosk::SurfaceComponent>());
    object->add_component(std::make_shared<engine::LightComponent>());
    object->add_component(std::make_shared<engine::GraphicsComponent>());
    object->add_component(std::make_shared<engine::TranslationComponent>());
    select(object);
    const std::string shown = text();
    const auto at = positions(shown, {"Translation", "Graphics", "Light", "Surface", "Template 3D"});
    // Checked one by one because npos is the largest value: a missing last label would still pass
    // as sorted.
    for (std::size_t i = 0; i < at.size(); ++i) ASSERT_NE(at[i], std::string::npos) << i << "\n" << shown;
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << shown;
    EXPECT_EQ(shown.find("Camera"), std::string::npos);
}

TEST_F(PropertyUITest, EachComponentOfATypeHasItsOwnHeaderAndDelete) {
    auto first = std::make_shared<engine::LightComponent>();
    auto second = std::make_shared<engine::LightComponent>();
    auto third = std::make_shared<engine::LightComponent>();
    for (const auto& light : {first, second, third}) object->add_component(light);
    select(object);
    frame(ui());
    open_header("Light", 1);
    open_header("Light", 2);
    frame(ui());
    // Two open panels of one type keep their widgets apart.
    activate(under("Light", 2, "Light ON"), ui());
    EXPECT_TRUE(first->light_on());
    EXPECT_FALSE(second->light_on());

    ScopedCapture log("");
    activate(under("Light", 2, "Delete"), ui());
    EXPECT_TRUE(log.contains("Delete Component Click", spdlog::level::info));
    const auto lights = engine::get_components<engine::LightComponent>(*object);
    // The pointers are compared, so this proves that the second light went and that the other two
    // kept their order.
    EXPECT_EQ(lights, (std::vector<std::shared_ptr<engine::LightComponent>>{first, third}));
}

TEST_F(PropertyUITest, TheNameFieldRenamesOnEveryEditAndMayEmptyIt) {
    select(object);
    frame(ui());
    type(id_of(window_id("T"), "Name "), "Crate", ui());
    // Checked while the field is still active: the name follows each edit and does not wait for
    // release().
    EXPECT_EQ(object->name(), "Crate");
    backspace(ui());
    EXPECT_EQ(object->name(), "Crat");
    release(ui());

    // Selecting everything and erasing it leaves an empty name.
    ImGui::ActivateItem(id_of(window_id("T"), "Name "));
    // This must come after ActivateItem(), which resets the flags. Activated for text input, the
    // field has its whole text selected, so one backspace erases all of "Crat".
    GImGui->NavNextActivateFlags = ImGuiActivateFlags_PreferInput;
    frame(ui());
    backspace(ui());
    release(ui());
    EXPECT_EQ(object->name(), "");
}

TEST_F(PropertyUITest, ANameOfAHundredBytesIsShownCutAndEditedCut) {
    object->set_name(std::string(120, 'n'));
    select(object);
    frame(ui());
    type(id_of(window_id("T"), "Name "), "", ui());  // only activates: nothing changes yet
    EXPECT_EQ(object->name().size(), 120u);
    // End drops the selection made on activation and puts the cursor behind the last character.
    // Without it the backspace would erase the whole text, as in the test above.
    press_key(ImGuiKey_End, ui());
    backspace(ui());
    release(ui());
    EXPECT_EQ(object->name(), std::string(98, 'n'));  // the 99 shown, less one
}

TEST_F(PropertyUITest, AddPropertyAddsWhatTheBackEndMakes) {
    EXPECT_EQ(widget->component_choices(),
              (std::vector<std::string>{"Camera", "Translation", "Graphics", "Material", "Light", "Screen", "Pipe",
                                        "Surface", "Template 2D", "Template 3D"}));
    select(object);
    frame(ui());
    // The popup's name is read at run time and then used as the window in which the choice is
    // looked up. The popup has to be closed again after the choice.
    const auto choose = [&](const char* name) {
        activate(id_of(window_id("T"), "Add Property"), ui());
        const std::string popup = top_popup();
        ASSERT_FALSE(popup.empty());
        activate(id_of(window_id(popup), name), ui());
        EXPECT_TRUE(top_popup().empty());
    };
    choose("Template 3D");
    EXPECT_EQ(engine::get_components<vosk::Template3DComponent>(*object).size(), 1u);
    // Starts after the first choice, so the captured log belongs to "Camera" alone.
    ScopedCapture log("");
    choose("Camera");
    EXPECT_TRUE(log.contains("Component Camera not found"));
    // Still the one Template 3D component: a choice that cannot be made is logged and adds nothing
    // to the object.
    EXPECT_EQ(object->components().size(), 1u);
}

}  // namespace
}  // namespace velmar::test
