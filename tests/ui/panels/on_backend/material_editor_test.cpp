// The material and sampler editors and the colour pickers.
#include "backend/wrappers/material.hpp"
#include "backend/passes/material_manager.hpp"
#include "backend/system/render_backend.hpp"
#include "backend/core/texture_handles.hpp"
#include "panel_fixture.hpp"
#include "support/capture_sink.hpp"
#include "ui/panels/color_pickers.hpp"
#include "ui/panels/material_editor.hpp"
#include "ui/panels/sampler_editor.hpp"
#include "utils/images/pixel_format.hpp"

#include <fmt/format.h>

#include <utility>

namespace velmar::test {
namespace {

using backend::Material;

// Drives the material editor, the sampler editor and the light colour picker by item id over a
// real back end, and checks the text they draw and the state they leave behind. A test makes its
// material, wraps the draw call in window "T" and draws one frame before working an item, because
// ids are seeded by that window's id. Clicks then go through popups, whose window names seed the
// ids of their own entries. The editor is made after the base set-up and dropped before the base
// tear-down, while the popups and the back end are still there.
class MaterialEditorTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        editor = std::make_unique<ui::MaterialEditor>(service);
    }
    void TearDown() override {
        editor.reset();
        PanelTest::TearDown();
    }

    std::shared_ptr<Material> make_material(const std::string& name) {
        return engine::require_render_backend().material_manager().create_material("phong", name).lock();
    }
    std::shared_ptr<backend::ITextureWrapper> make_texture(const std::string& name) {
        backend::TextureDesc desc;
        desc.meta = utils::ImageMetaData({4, 4}, utils::pixel::RGBA8);
        return app->assets_manager->texture_store().create_texture(name, desc);
    }
    // Holds the material weakly, so a stored frame function does not keep it alive. Inside the
    // class the name ui is this method, yet ui::MaterialEditor still finds the namespace, since
    // lookup before :: skips functions.
    std::function<void()> ui(const std::shared_ptr<Material>& material) {
        return in_window([this, weak = std::weak_ptr<Material>(material)] { editor->draw(weak); });
    }
    std::string text_of(const std::shared_ptr<Material>& material) {
        return drawn_text([&] { editor->draw(material); });
    }
    // Window "T" must have been drawn once, or window_id gives 0 and the id comes out wrong. The
    // label is hashed straight under the window, so entries below a pushed id need id_of with the
    // extra step.
    ImGuiID item(std::string_view label) { return id_of(window_id("T"), label); }

    std::unique_ptr<ui::MaterialEditor> editor;
};

TEST_F(MaterialEditorTest, ShowsOnlyTheColoursAndTexturesTheMaterialHas) {
    auto material = make_material("Plain");
    material->set_diffuse({1, 0, 0, 1});
    frame(ui(material));
    std::string text = text_of(material);
    EXPECT_NE(text.find("Material Name: "), std::string::npos);
    EXPECT_NE(text.find("Plain"), std::string::npos);
    EXPECT_NE(text.find("phong"), std::string::npos);
    EXPECT_EQ(text.find("Ambient Color:"), std::string::npos);
    EXPECT_NE(text.find("Diffuse Color:  "), std::string::npos);
    EXPECT_EQ(text.find("Specular Color:"), std::string::npos);
    EXPECT_NE(text.find("Diffuse Texture:  None"), std::string::npos) << text;
    EXPECT_NE(text.find("Change DTex"), std::string::npos);
    EXPECT_EQ(text.find("Edit Diff-Sampler"), std::string::npos);
    EXPECT_EQ(text.find("Delete DTex"), std::string::npos);
    EXPECT_EQ(text.find("Shiness"), std::string::npos);

    material->set_diffuse_tex(make_texture("Bricks"));
    material->set_shininess(32.0f);
    text = text_of(material);
    EXPECT_NE(text.find("Diffuse Texture:  Bricks"), std::string::npos) << text;
    EXPECT_NE(text.find("Edit Diff-Sampler"), std::string::npos);
    EXPECT_NE(text.find("Delete DTex"), std::string::npos);
    EXPECT_NE(text.find("Shiness"), std::string::npos);
    EXPECT_NE(text.find("Specular Texture:  None"), std::string::npos);

    // A material that is gone draws nothing.
    const std::weak_ptr<Material> gone;
    EXPECT_EQ(drawn_text([&] { editor->draw(gone); }), "");
}

TEST_F(MaterialEditorTest, AChosenTextureWithoutSamplerGetsOneInTheSameFrame) {
    auto material = make_material("Chooser");
    auto texture = make_texture("Grass");
    // Cleared by hand so that a sampler found later can only come from the choice in the list.
    texture->set_sampler(nullptr);
    ASSERT_FALSE(texture->get_sampler());
    frame(ui(material));
    activate(item("Change DTex"), ui(material));
    const std::string popup = top_popup();
    ASSERT_FALSE(popup.empty());
    activate(id_of(window_id(popup), static_cast<int>(texture->id()), "Grass"), ui(material));
    ASSERT_TRUE(material->get_diffuse_tex());
    EXPECT_EQ(*material->get_diffuse_tex(), texture);
    // Made by the store in the frame of the choice, for the sampler button beside it.
    EXPECT_TRUE(texture->get_sampler());
    EXPECT_TRUE(top_popup().empty()) << top_popup();
    const std::string text = text_of(material);
    EXPECT_NE(text.find("Diffuse Texture:  Grass"), std::string::npos) << text;
    EXPECT_NE(text.find("Edit Diff-Sampler"), std::string::npos) << text;
}

TEST_F(MaterialEditorTest, ASamplerChoiceIsAppliedAtOnceAndDoneOnlyCloses) {
    auto material = make_material("Sampled");
    auto texture = make_texture("Stone");
    material->set_specular_tex(texture);
    // Taken before the edit and read again after it: the change shows here only if the editor
    // updates this sampler in place and does not swap in another.
    auto sampler = texture->get_sampler();
    ASSERT_TRUE(sampler);
    ScopedCapture log("");
    frame(ui(material));
    activate(item("Edit Spec-Sampler"), ui(material));
    ASSERT_EQ(top_popup(), "S_Sampler");
    activate(id_of(window_id("S_Sampler"), "Change AddrV"), ui(material));
    const std::string list = top_popup();
    // Dear ImGui names a plain popup's window after its id in eight hex digits, and that id is
    // hashed under the window that opened it, here S_Sampler.
    EXPECT_EQ(list, fmt::format("##Popup_{:08x}", id_of(window_id("S_Sampler"), "AddrModeV")));
    activate(id_of(window_id(list), "Clamp to Border"), ui(material));
    EXPECT_EQ(sampler->desc().address_mode_v, 3u);
    EXPECT_EQ(sampler->desc().address_mode_u, 0u);
    EXPECT_TRUE(log.sink().contains("Sampler Update"));
    EXPECT_EQ(top_popup(), "S_Sampler");

    const auto before = sampler->desc();
    activate(id_of(window_id("S_Sampler"), "Done"), ui(material));
    frame(ui(material));
    EXPECT_TRUE(top_popup().empty());
    EXPECT_EQ(sampler->desc(), before);
}

TEST_F(MaterialEditorTest, SamplerNamesAndTheirLookUps) {
    // 2 and 4 are unknown as filters but known as address modes, 5 is unknown as both, and the
    // largest 32-bit value must print unsigned rather than as -1.
    const struct {
        std::uint32_t value;
        const char* filter;
        const char* address;
    } names[] = {{0, "Nearest", "Repeat"},
                 {1, "Linear", "Mirrored Repeat"},
                 {2, "Unknown (2)", "Clamp to Edge"},
                 {4, "Unknown (4)", "Mirror Clamp to Edge"},
                 {5, "Unknown (5)", "Unknown (5)"},
                 {4294967295u, "Unknown (4294967295)", "Unknown (4294967295)"}};
    for (const auto& c : names) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ui::filter_name(c.value), c.filter);
        EXPECT_EQ(ui::address_mode_name(c.value), c.address);
    }
    EXPECT_EQ(ui::filter_from_name("Nearest"), 0u);
    // The match is case-sensitive, so "nearest" is an unknown name and falls back to 1, Linear. An
    // unknown address mode falls back to 0, Repeat, as "Clamp" does below.
    EXPECT_EQ(ui::filter_from_name("nearest"), 1u);
    EXPECT_EQ(ui::address_mode_from_name("Mirrored Repeat"), 1u);
    EXPECT_EQ(ui::address_mode_from_name("Clamp"), 0u);
}

// A sampler description the lists do not name (the device refuses such values, so a stand-in
// holds them, as a sampler read from a forged file would): the popup still draws, and choosing a
// known value mends that field alone.
class ForgedSampler final : public backend::ISamplerWrap {
public:
    explicit ForgedSampler(const backend::SamplerDesc& desc) : desc_(desc) {}
    std::uint32_t id() const override { return 99; }
    // Stores whatever it is given, so a bad value in one field survives an update meant for
    // another.
    void update(const backend::SamplerDesc& desc) override { desc_ = desc; }
    backend::SamplerDesc desc() const override { return desc_; }

private:
    backend::SamplerDesc desc_;
};

TEST_F(MaterialEditorTest, ASamplerWithUnknownValuesStillDrawsAndCanBeMended) {
    backend::SamplerDesc forged;
    forged.mag_filter = 7;
    forged.address_mode_w = 9;
    auto sampler = std::make_shared<ForgedSampler>(forged);
    bool open = true;
    const auto ui = in_window([&] {
        // True in the first frame alone; opening the popup anew in later frames could close the
        // list opened on top of it.
        if (std::exchange(open, false)) ImGui::OpenPopup("D_Sampler");
        ui::SamplerEditor(sampler, service).draw("D_Sampler");
    });
    const auto drawn = [&] {
        // Returns the driver's result, which the fixture's own frame drops; it is false when
        // drawing threw.
        return driver.frame([&] {
            ui();
            popups->run_popups();
        });
    };
    ASSERT_TRUE(drawn());
    ASSERT_EQ(top_popup(), "D_Sampler");
    ASSERT_TRUE(drawn()) << "the sampler popup threw while drawing";
    activate(id_of(window_id("D_Sampler"), "Change MagF"), ui);
    const std::string list = top_popup();
    ASSERT_EQ(list, fmt::format("##Popup_{:08x}", id_of(window_id("D_Sampler"), "MagFilterList")));
    activate(id_of(window_id(list), "Linear"), ui);
    EXPECT_EQ(sampler->desc().mag_filter, 1u);
    EXPECT_EQ(sampler->desc().address_mode_w, 9u);
    EXPECT_TRUE(drawn());
}

TEST_F(MaterialEditorTest, RenameKeepsTheTypedTextAndCancelEmptiesIt) {
    auto material = make_material("Old");
    frame(ui(material));
    activate(item("Edit"), ui(material));
    ASSERT_TRUE(editor->is_editing());
    type(item("New Name"), "Brick", ui(material));
    // type leaves the field active, so it is released for the text to be settled before the button
    // is pressed.
    release(ui(material));
    activate(item("Change"), ui(material));
    EXPECT_EQ(material->name(), "Brick");
    EXPECT_FALSE(editor->is_editing());
    EXPECT_EQ(editor->typed_name(), "Brick");

    activate(item("Edit"), ui(material));
    activate(item("Cancel"), ui(material));
    EXPECT_FALSE(editor->is_editing());
    // Cancel drops the text left by the earlier rename, although nothing was typed this time.
    EXPECT_EQ(editor->typed_name(), "");
    EXPECT_EQ(material->name(), "Brick");
}

TEST_F(MaterialEditorTest, ShininessStaysWithinItsRangeEvenWhenTyped) {
    auto material = make_material("Shiny");
    material->set_shininess(32.0f);
    frame(ui(material));
    // A Dear ImGui slider limits dragging by itself, but typed numbers can pass its ends unless
    // clamped: 500 must end at 100 and -3 at 0, while 64 passes unchanged.
    const struct {
        const char* typed;
        float expected;
    } cases[] = {{"500", 100.0f}, {"-3", 0.0f}, {"64", 64.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type(item("Shiness"), c.typed, ui(material));
        release(ui(material));
        EXPECT_FLOAT_EQ(*material->get_shininess(), c.expected);
    }
}

TEST_F(MaterialEditorTest, DeleteClearsOnlyItsOwnSlot) {
    auto material = make_material("Shared");
    auto texture = make_texture("Diffuse");  // the name the button's word would also match
    // Both slots hold the same texture, so clearing by texture instead of by slot would empty the
    // specular one too.
    material->set_diffuse_tex(texture);
    material->set_specular_tex(texture);
    frame(ui(material));
    activate(item("Delete DTex"), ui(material));
    EXPECT_FALSE(material->get_diffuse_tex());
    ASSERT_TRUE(material->get_specular_tex());
    EXPECT_EQ(*material->get_specular_tex(), texture);
}

TEST_F(MaterialEditorTest, LightPickerRestoresTheColourItHadWhenOpened) {
    ui::Color4 color{0.2f, 0.4f, 0.6f, 0.0f};
    ui::Color4 previous{0, 0, 0, 0};
    // The picker hands back the colour for the caller to store, and writes previous through the
    // reference when its popup opens.
    const auto picker = in_window([&] { color = ui::light_color_picker("LL", color, previous, "light color", 0); });
    frame(picker);
    activate(id_of(window_id("T"), "LLBut0"), picker);
    const std::string popup = top_popup();
    EXPECT_EQ(popup, fmt::format("##Popup_{:08x}", id_of(window_id("T"), "LLmypicker0")));
    EXPECT_EQ(previous, (ui::Color4{0.2f, 0.4f, 0.6f, 0.0f}));

    color = {1.0f, 1.0f, 0.0f, 0.0f};  // edited meanwhile
    // Lets the picker see the new colour with its popup open; previous must keep the colour from
    // the opening.
    frame(picker);
    activate(id_of(window_id(popup), "##LLprevious0"), picker);
    EXPECT_EQ(color, (ui::Color4{0.2f, 0.4f, 0.6f, 0.0f}));
}

}  // namespace
}  // namespace velmar::test
