// The workspace-assets window over the back end's stores, with media tables of the test's own.
#include "backend/wrappers/material.hpp"
#include "backend/passes/material_manager.hpp"
#include "backend/system/render_backend.hpp"
#include "backend/core/texture_handles.hpp"
#include "media/core/creator.hpp"
#include "media/fake_input_source.hpp"
#include "media/fake_media.hpp"
#include "ui/panels/on_backend/panel_fixture.hpp"
#include "sub_modules/surface_2d_template/template_sources.hpp"
#include "support/capture_sink.hpp"
#include "ui/windows/assets_ui.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/images/pixel_format.hpp"
#include "utils/images/png_file.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace velmar::test {
namespace {

using velmar::ui::AssetsUI;
using vosk::MSinkType;
using vosk::MSourceType;
using vosk::PropertyMap;
namespace property = vosk::property;

// A creator that only names a group of the tables.
template <class Base>
class GroupCreator final : public Base {
public:
    explicit GroupCreator(std::string name) : name_(std::move(name)) {}
    std::string name() override { return name_; }
    // Both creating methods fail, so the tables hold only what a test adds itself. The result type
    // comes from Base, which lets one template serve as source and as sink creator.
    typename Base::Result create(std::string_view, std::string_view, const PropertyMap&) override {
        return Base::Result::fail("not made here");
    }
    typename Base::Result query_create(const std::shared_ptr<vosk::source_creator::IQuery>&) override {
        return Base::Result::fail("not made here");
    }
    bool owns_config(std::string_view) override { return false; }

private:
    std::string name_;
};

// Holds an AssetsUI over creators and media tables owned by the fixture, and computes the Dear
// ImGui IDs of its buttons and tiles from window names, labels and numbers. A test picks a
// category with show(), activates an item by ID, then looks at the drawn text, the popup on top or
// the stores. An ID depends on every enclosing window and pushed value, so renaming a region or
// changing the nesting in AssetsUI means changing the helpers here as well.
class AssetsUITest : public PanelTest {
protected:
    void SetUp() override {
        // The base comes first, because make_widget() hands its popups and service to the widget.
        PanelTest::SetUp();
        // The order counts: sources are listed by creator in order of registration, and the tile
        // numbers used below rely on "Cams" coming before "Files".
        source_creators.push_back(std::make_unique<GroupCreator<vosk::SourceCreator>>("Cams"));
        source_creators.push_back(std::make_unique<GroupCreator<vosk::SourceCreator>>("Files"));
        sink_creators.push_back(std::make_unique<GroupCreator<vosk::SinkCreator>>("Recorders"));
        widget = make_widget(media());
    }
    void TearDown() override {
        // Released before the base tears down, since the widget holds a pointer taken from the
        // popup queue.
        widget.reset();
        PanelTest::TearDown();
    }

    // Carries the addresses of fixture members, so a widget made from it must not outlive the
    // fixture.
    velmar::ui::MediaCreationAccess media() { return {&wrap, &sink_creators, &sinks, &sources}; }
    // The constructor takes only the name and the media access; the popup queue and the service
    // for file requests are assigned afterwards, so a widget made in any other way would lack
    // them.
    std::shared_ptr<AssetsUI> make_widget(std::optional<velmar::ui::MediaCreationAccess> access) {
        auto made = std::make_shared<AssetsUI>("Workspace Assets", access);
        made->popups = popups.get();
        made->app_service = service;
        return made;
    }

    std::function<void()> ui() {
        return in_window([this] {
            // Opens the menu by ID in place of a right click, before the widget draws. The
            // exchange sets the pending ID back to 0, so the menu is opened on one frame only and
            // stays closed once an action has closed it.
            if (context_menu) ImGui::OpenPopupEx(std::exchange(context_menu, 0));
            widget->run_widgets();
        });
    }
    std::string text() {
        return drawn_text([this] { widget->run_widgets(); });
    }

    // The window of child region `id` inside window `parent`, as Dear ImGui names it.
    static std::string child(const std::string& parent, const char* id) {
        // The ID is hashed with the parent window as its seed and written as eight upper-case hex
        // digits with leading zeros. A different spelling would name no window at all.
        return fmt::format("{}/{}_{:08X}", parent, id, id_of(window_id(parent), id));
    }
    // The nesting is "T", then "AssetsList", then side by side "Assets Category" with the buttons
    // and "Assets Value" with the pane of the chosen category.
    static std::string list_window() { return child("T", "AssetsList"); }
    static std::string values() { return child(list_window(), "Assets Value"); }
    // The frame before the click creates the child windows that the button's ID is built from; the
    // frame after it draws the pane just chosen.
    void show(const char* category) {
        frame(ui());
        activate(id_of(window_id(child(list_window(), "Assets Category")), category), ui());
        frame(ui());
    }
    ImGuiID in_values(const char* label) { return id_of(window_id(values()), label); }
    // A cell of a grid region: the table's own seed, the cell index, 1, the tile's label (or the
    // id part of it).
    ImGuiID grid_tile(const char* region, int index, const std::string& label) {
        return id_of(id_of(window_id(child(values(), region)), "MaterialList"), index, 1, label);
    }
    // Lists number their tiles from 1 and have no table seed, whereas grid_tile() counts from 0.
    // With "front" and "clip" listed, "clip" is number 2.
    ImGuiID list_tile(const char* region, int number, const std::string& label) {
        return id_of(window_id(child(values(), region)), number, label);
    }
    // Opens the right-click menu of a tile at the next frame; its window's name.
    std::string open_menu(ImGuiID tile) {
        context_menu = tile;
        frame(ui());
        // Dear ImGui writes a popup's ID in lower-case hex, unlike that of a child window.
        return fmt::format("##Popup_{:08x}", tile);
    }
    ImGuiID in(const std::string& window, const char* label) { return id_of(window_id(window), label); }
    // Frames until the queued popup shows.
    void settle() {
        for (int i = 0; i < 3; ++i) frame(ui());
    }

    // The store hands out weak references. A material that is gone is left out, so positions in
    // the result count only living materials, in store order.
    std::vector<std::string> material_names() {
        std::vector<std::string> names;
        for (const auto& ref : app->assets_manager->material_store().materials())
            if (auto m = ref.lock()) names.push_back(m->name());
        return names;
    }
    std::vector<std::string> texture_names() {
        std::vector<std::string> names;
        for (const auto& t : app->assets_manager->texture_store().textures()) names.push_back(t->name());
        return names;
    }
    // Writes a real 2 x 2 picture, since the import has to decode the file; the full path is
    // returned for use as the dialog's answer.
    std::string write_png(const std::string& name) {
        utils::Image image({2, 2}, utils::pixel::RGBA8);
        const auto path = tmp / name;
        utils::write_png_file(path, image);
        return path.string();
    }
    // Returns the source object, because the table finds and removes its records by object and not
    // by name.
    std::shared_ptr<media::IMediaSource> add_source(const std::string& group, const std::string& name,
                                                    PropertyMap properties = {}) {
        auto source = std::make_shared<interf_2D::impl::FillMSourceTemplate>();
        sources.add(group, MSourceType{source, name, "ok", true, std::move(properties)});
        return source;
    }

    vosk::SourceCreators source_creators;
    vosk::SinkCreators sink_creators;
    vosk::SourceTable sources;
    vosk::SinkTable sinks;
    // Built from source_creators and sources, so it has to be declared after both.
    vosk::IMediaObjCreatorWrap wrap{source_creators, sources};
    std::shared_ptr<AssetsUI> widget;
    // The tile whose menu the next frame opens; 0 means that none is pending.
    ImGuiID context_menu = 0;
};

TEST_F(AssetsUITest, TextureConfirmWarnsForTheFirstMissingFieldOnly) {
    show("Textures");
    EXPECT_NE(text().find("No textures found in AssetStore"), std::string::npos);
    activate(in_values("Add New"), ui());
    ASSERT_EQ(top_popup(), "ChooseTextureImage");
    struct Case {
        const char* name;
        const char* warning;
    };
    // Both empty: only the name is asked for; a name without a path: the path.
    for (const Case& c : {Case{"", "Name Empty Warning"}, Case{"Bricks", "Path Empty Warning"}}) {
        SCOPED_TRACE(c.warning);
        if (*c.name) type(in("ChooseTextureImage", " Texture Name"), c.name, ui());
        release(ui());
        activate(in("ChooseTextureImage", "Confirm"), ui());
        ASSERT_EQ(top_popup(), c.warning);
        activate(in(c.warning, "OK"), ui());
        // OK closes only the warning. The dialog under it stays open and serves the next row.
        EXPECT_EQ(top_popup(), "ChooseTextureImage");
    }
    EXPECT_TRUE(texture_names().empty());
    activate(in("ChooseTextureImage", "Cancel"), ui());
    EXPECT_TRUE(top_popup().empty());
    EXPECT_EQ(widget->chosen_texture_name(), "Bricks");  // the buffers outlive the dialog
}

TEST_F(AssetsUITest, AChosenImageFillsPathAndStemAndConfirmImportsIt) {
    const std::string path = write_png("wall.tex.png");
    show("Textures");
    activate(in_values("Add New"), ui());

    // A cancelled dialog leaves both fields as they are.
    service->dialog_cancelled = true;
    activate(in("ChooseTextureImage", "Choose Image"), ui());
    frame(ui());
    EXPECT_EQ(widget->chosen_texture_path(), "");
    EXPECT_EQ(widget->chosen_texture_name(), "");
    const auto requests = service->file_requests();
    // The request is recorded even though the user then cancels, so its contents can be checked
    // here.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Choose Image");
    EXPECT_TRUE(requests[0].pick_file);
    EXPECT_FALSE(requests[0].initial_folder);
    EXPECT_EQ(requests[0].filters, (std::vector<std::string>{".jpg", ".jpeg", ".png", ".bmp"}));
    EXPECT_EQ(requests[0].kind, 7);

    service->chosen_path = path;
    activate(in("ChooseTextureImage", "Choose Image"), ui());
    // The choice reaches the fields with the next frame and not during the click.
    frame(ui());
    EXPECT_EQ(widget->chosen_texture_path(), path);
    EXPECT_EQ(widget->chosen_texture_name(), "wall.tex");  // only the last extension goes

    activate(in("ChooseTextureImage", "Confirm"), ui());
    EXPECT_TRUE(top_popup().empty());
    // The texture is named after the field, and the store holds nothing besides it.
    EXPECT_EQ(texture_names(), (std::vector<std::string>{"wall.tex"}));
    EXPECT_NE(text().find("wall.tex"), std::string::npos);
}

TEST_F(AssetsUITest, ChoosingFromAnotherThreadReachesTheFieldsAtTheNextFrame) {
    show("Textures");
    // Joined before the check, so the call has surely returned and the path is still empty only
    // because the choice waits for a frame. The fields are thus changed while drawing and not from
    // the calling thread.
    std::thread([this] { widget->on_texture_chosen("/pictures/floor.jpg"); }).join();
    EXPECT_EQ(widget->chosen_texture_path(), "");
    frame(ui());
    EXPECT_EQ(widget->chosen_texture_path(), "/pictures/floor.jpg");
    EXPECT_EQ(widget->chosen_texture_name(), "floor");
}

TEST_F(AssetsUITest, AnUnreadableImageIsReportedAndAddsNothing) {
    const auto broken = tmp / "broken.png";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is read.
    std::ofstream(broken) << "not an image";
    show("Textures");
    activate(in_values("Add New"), ui());
    service->chosen_path = broken.string();
    activate(in("ChooseTextureImage", "Choose Image"), ui());
    frame(ui());
    activate(in("ChooseTextureImage", "Confirm"), ui());
    // The message is queued like other popups and needs a few frames to show.
    settle();
    EXPECT_TRUE(driver.window_active("error"));
    EXPECT_TRUE(texture_names().empty());
}

TEST_F(AssetsUITest, TextureTilesEditThroughThePopupAndDelete) {
    backend::TextureDesc desc;
    desc.meta = utils::ImageMetaData({4, 4}, utils::pixel::RGBA8);
    auto& store = app->assets_manager->texture_store();
    auto stone = store.create_texture("Stone", desc);
    auto grass = store.create_texture("Grass", desc);
    store.add_texture(stone);
    store.add_texture(grass);
    show("Textures");
    const std::string listed = text();
    EXPECT_NE(listed.find("Current Textures:"), std::string::npos) << listed;

    // Tiles follow the order in the store: "Stone" was added first and has index 0, "Grass" has
    // index 1.
    const std::string menu = open_menu(grid_tile("Texture Grid", 1, "Grass"));
    ASSERT_EQ(top_popup(), menu);
    activate(in(menu, "Edit"), ui());
    settle();
    EXPECT_TRUE(driver.window_active("Edit Texture"));
    activate(in("Edit Texture", "Done"), ui());
    settle();

    const std::string again = open_menu(grid_tile("Texture Grid", 0, "Stone"));
    activate(in(again, "Delete"), ui());
    EXPECT_EQ(texture_names(), (std::vector<std::string>{"Grass"}));
    // The menu goes together with the texture it belonged to.
    EXPECT_TRUE(top_popup().empty());
}

TEST_F(AssetsUITest, ElevenMaterialsFillRowsOfFiveFiveAndOne) {
    auto& manager = engine::require_render_backend().material_manager();
    // Counts on from the materials already there, so that the total is 11 in either case; with one
    // present, "Mat01" to "Mat10" are added. Two digits keep one name from being part of another,
    // as "Mat1" would be of "Mat10" in the search below.
    for (int i = static_cast<int>(material_names().size()); i < 11; ++i)
        manager.create_material("phong", fmt::format("Mat{:02}", i));
    const auto names = material_names();
    ASSERT_EQ(names.size(), 11u);
    frame(ui());
    std::istringstream lines(text());
    std::vector<int> rows;
    for (std::string line; std::getline(lines, line);) {
        // Counts how many of the names occur in one drawn line. Lines without a name are dropped,
        // which leaves the rows of the grid: 5 + 5 + 1 = 11.
        const auto cells = std::count_if(names.begin(), names.end(), [&](const std::string& n) {
            return line.find(n) != std::string::npos;
        });
        if (cells > 0) rows.push_back(static_cast<int>(cells));
    }
    EXPECT_EQ(rows, (std::vector<int>{5, 5, 1}));
}

// "Workspace Assets" as narrow as the "Creator" layout makes it: the material grid keeps only the
// columns that fit, each wide enough for the longest name or, where even one is not, as wide as
// the region (the name then goes under the tile).
TEST_F(AssetsUITest, InANarrowWindowEveryMaterialTileHoldsItsWholeName) {
    auto& manager = engine::require_render_backend().material_manager();
    manager.create_material("phong", "default");
    manager.create_material("phong", "Polished Marble Floor");
    manager.create_material("phong", "Glass");
    // Replaces in_window(), because the width has to be forced before Begin() on each frame. The
    // window is still called "T", so the child names and IDs computed by the fixture stay valid.
    // The width is captured by value, as the inner lambda outlives the outer call.
    const auto narrow = [this](float width) {
        return [this, width] {
            ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
            ImGui::SetNextWindowSize(ImVec2(width, 600), ImGuiCond_Always);
            ImGui::Begin("T");
            widget->run_widgets();
            ImGui::End();
        };
    };
    float longest = 0.0f;
    const auto names = material_names();
    // Measured inside a frame, since CalcTextSize() needs the current font.
    frame([&] {
        for (const auto& name : names) longest = std::max(longest, ImGui::CalcTextSize(name.c_str()).x);
        // A tile is as wide as its name plus the padding on both sides: a name of 100 with a
        // padding of 4 needs 108.
        longest += 2.0f * ImGui::GetStyle().FramePadding.x;
    });
    for (const float width : {275.0f, 380.0f, 420.0f, 700.0f, 1200.0f}) {
        SCOPED_TRACE(width);
        // Child windows and table columns take more than one frame to settle after a change of
        // width.
        for (int i = 0; i < 3; ++i) frame(narrow(width));
        const std::string grid = child(values(), "Material Grid");
        ImGuiWindow* region = ImGui::FindWindowByName(grid.c_str());
        ASSERT_TRUE(region);
        ImGuiTable* table = ImGui::TableFindByID(id_of(window_id(grid), "MaterialList"));
        ASSERT_TRUE(table);
        ASSERT_GE(table->ColumnsCount, 1);
        EXPECT_LE(table->ColumnsCount, 5);
        // The room of a single column: the region less its scroll bar and the cell's padding.
        const float room = region->InnerClipRect.GetWidth() - ImGui::GetStyle().ScrollbarSize -
                           2.0f * ImGui::GetStyle().CellPadding.x - 2.0f * ImGui::GetStyle().WindowPadding.x;
        for (int c = 0; c < table->ColumnsCount; ++c) {
            SCOPED_TRACE(c);
            const ImGuiTableColumn& column = table->Columns[c];
            // Half a pixel is allowed for rounding. With a longest name of 180 and room for 250 a
            // column needs 180; with room for only 150 it needs 150.
            EXPECT_GE(column.WidthGiven + 0.5f, std::min(longest, room)) << "a column narrower than the names need";
            // MaxX is the outer edge of the column, so the cell's padding is taken off to get
            // where its content ends.
            EXPECT_LE(column.MaxX - ImGui::GetStyle().CellPadding.x, region->Rect().Max.x) << "a column past the region's edge";
        }
        // When even the longest name does not fit the room of one column, a second column would
        // only make it worse.
        if (longest > room) EXPECT_EQ(table->ColumnsCount, 1);
    }
}

TEST_F(AssetsUITest, TheTypeChoiceOnlyRelabelsAndConfirmCreatesByName) {
    frame(ui());
    activate(in_values("Add New"), ui());
    ASSERT_EQ(top_popup(), "AddNewMaterial");
    // The button carries the current type as its label, so it is found as "default" before the
    // choice and would not be after it.
    activate(in("AddNewMaterial", "default"), ui());
    // The type menu's name is read from the top of the popup stack; the check after it makes sure
    // that a menu did open over the dialog.
    const std::string types = top_popup();
    ASSERT_NE(types, "AddNewMaterial");
    activate(in(types, "emissive"), ui());
    EXPECT_EQ(widget->chosen_material_type(), "emissive");
    frame(ui());
    activate(in("AddNewMaterial", "Confirm"), ui());
    EXPECT_TRUE(top_popup().empty());
    const auto names = material_names();
    // The new material takes the name the dialog already held, not the type picked; choosing
    // "emissive" changes no name.
    EXPECT_EQ(std::count(names.begin(), names.end(), "SampleMat1"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "emissive"), 0);
    EXPECT_EQ(widget->chosen_material_type(), "emissive");
}

TEST_F(AssetsUITest, AMaterialTileOpensTheEditorAndDeletesFromTheWorkspace) {
    auto material = engine::require_render_backend().material_manager().create_material("phong", "Chalk").lock();
    const auto names = material_names();
    // The back end may already hold materials, so the position is looked up and not assumed.
    const int index = static_cast<int>(std::find(names.begin(), names.end(), "Chalk") - names.begin());
    frame(ui());
    // In a Dear ImGui label, "###" restarts the hash, so the tile's ID leaves out the visible
    // name. That is why the ID survives the renaming below and the editor, which depends on it,
    // stays open.
    const std::string menu = open_menu(grid_tile("Material Grid", index, "###material"));
    ASSERT_EQ(top_popup(), menu);
    activate(in(menu, "Edit"), ui());
    ASSERT_EQ(top_popup(), "MaterialEdit");
    // Renaming in the editor keeps the editor open on the renamed tile.
    activate(in("MaterialEdit", "Edit"), ui());
    type(in("MaterialEdit", "New Name"), "Slate", ui());
    release(ui());
    activate(in("MaterialEdit", "Change"), ui());
    frame(ui());
    EXPECT_EQ(material->name(), "Slate");
    EXPECT_EQ(top_popup(), "MaterialEdit");
    EXPECT_TRUE(driver.window_active("MaterialEdit"));
    activate(in("MaterialEdit", "OK"), ui());
    // The editor was opened from the menu, so closing it brings the menu back to the top, where
    // "Delete" can be activated.
    EXPECT_EQ(top_popup(), menu);

    ScopedCapture log(utils::app_logger()->name());
    activate(in(menu, "Delete"), ui());
    // The message uses the new name, so the deletion reads the material as it is now and not as it
    // was when the menu opened.
    EXPECT_TRUE(log.sink().contains("Remove Material Slate from Assets"));
    EXPECT_TRUE(top_popup().empty());
}

TEST_F(AssetsUITest, PanesWithoutListsAndWithoutMedia) {
    struct Case {
        const char* category;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"Meshes", {" Meshes", "No meshes found in AssetStore"}, {}},
        {"Media Players", {}, {"Add New", "Media", "No "}},
        {"Media Streamers", {}, {"Add New", "Media", "No "}},
        {"Media Sources", {"Media Sources", "No Sources found in AssetStore"}, {}},
        {"Media Sinks", {"Media Sinks", "No Sinks found in AssetStore"}, {}},
    };
    // A back end without a media engine hands out no tables; the real one here has no entries.
    for (auto access : {std::optional(velmar::ui::MediaCreationAccess{}), std::optional<velmar::ui::MediaCreationAccess>()}) {
        // An access without tables and no access at all have to give the same panes, so both run
        // through the same rows.
        widget = make_widget(access);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.category);
            show(c.category);
            // The category buttons stay; the pane beside them holds only this.
            std::string pane = text();
            for (const char* button : {"Material", "Textures", "Meshes", "Media Sources", "Media Sinks",
                                       "Media Players", "Media Streamers"}) {
                // Several button labels contain "Media", which some rows expect to be absent, so
                // the labels are cut out first. Only the first hit of each goes: the heading of
                // the pane may read the same as its button and has to remain for the search.
                const auto at = pane.find(button);
                if (at != std::string::npos) pane.erase(at, std::string_view(button).size());
            }
            for (const auto& text : c.present) EXPECT_NE(pane.find(text), std::string::npos) << pane;
            for (const auto& text : c.absent) EXPECT_EQ(pane.find(text), std::string::npos) << pane;
        }
    }
    // "Add New" under Meshes queues nothing.
    show("Meshes");
    activate(in_values("Add New"), ui());
    // popups counts the queue, while top_popup() looks at Dear ImGui's own stack; a dialog could
    // appear through either.
    EXPECT_EQ(popups->size(), 0u);
    EXPECT_TRUE(top_popup().empty());
}

TEST_F(AssetsUITest, MeshesOfTheWorkspaceListByNameInStoreOrder) {
    auto& render = engine::require_render_backend();
    // Added against the alphabet, so a list sorted by name would fail the comparison at the end.
    for (const char* name : {"Floor", "Cube"}) {
        auto mesh = render.create_mesh();
        mesh->mesh()->name = name;
        app->workspace_holder.dev_obj_stores().meshes->add(mesh);
    }
    show("Meshes");
    const std::string listed = text();
    EXPECT_NE(listed.find("Current Meshes:"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("No meshes found"), std::string::npos) << listed;
    const auto floor = listed.find("Floor"), cube = listed.find("Cube");
    ASSERT_NE(floor, std::string::npos) << listed;
    ASSERT_NE(cube, std::string::npos) << listed;
    EXPECT_LT(floor, cube);
}

TEST_F(AssetsUITest, SourcesListByCreatorAndEditWritesBackThroughTheTable) {
    // Added before "front" on purpose for the order check: "Files" was registered after "Cams", so
    // "clip" is still listed second.
    add_source("Files", "clip", {{"title", property::Text{"Intro"}}, {"url", property::URL{"http://x"}}});
    auto front = add_source("Cams", "front", {{"title", property::Text{"Front"}}, {"note", property::Text{}}});
    add_source("Nobody", "stray");  // no creator of that name
    show("Media Sources");
    const std::string listed = text();
    const auto front_at = listed.find("front"), clip_at = listed.find("clip");
    ASSERT_NE(front_at, std::string::npos) << listed;
    ASSERT_NE(clip_at, std::string::npos) << listed;
    EXPECT_LT(front_at, clip_at);  // creators in registration order
    EXPECT_EQ(listed.find("stray"), std::string::npos);

    const std::string menu = open_menu(list_tile("Media Source List", 1, "front"));
    activate(in(menu, "Edit"), ui());
    settle();
    const std::string editor = "Edit Source front";
    ASSERT_TRUE(driver.window_active(editor));
    // Each property is an ID scope named after its key, which keeps the equal "+" and "Del"
    // buttons of different properties apart.
    type(id_of(window_id(editor), "title", "title"), "Back", ui());
    release(ui());
    activate(id_of(window_id(editor), "note", "+"), ui());
    // record is a copy, so it has to be fetched again after an edit to show what the table now
    // holds.
    auto record = sources.find_by_object(front);
    EXPECT_EQ(std::get<property::Text>(record.properties["title"]).value, "Back");
    // "+" gives the property a value that is present but empty, which differs from having none.
    EXPECT_EQ(std::get<property::Text>(record.properties["note"]).value, "");
    // "Del" goes the other way: the text loses its value, while the record and its name stay.
    activate(id_of(window_id(editor), "title", "Del"), ui());
    record = sources.find_by_object(front);
    EXPECT_FALSE(std::get<property::Text>(record.properties["title"]).value);
    EXPECT_EQ(record.name, "front");
    activate(in(editor, "Close"), ui());
    settle();
    EXPECT_EQ(popups->size(), 0u);

    // Numbers run on across the creators: "front" under "Cams" is 1, so "clip" under "Files" is 2
    // and does not start again at 1.
    const std::string again = open_menu(list_tile("Media Source List", 2, "clip"));
    activate(in(again, "Delete"), ui());
    EXPECT_EQ(sources.entries("Files").size(), 0u);
    EXPECT_EQ(sources.entries("Cams").size(), 1u);
}

// Files of one folder: each tile names its file, not the folder they share.
TEST_F(AssetsUITest, FileSourcesShowTheirFileNames) {
    add_source("Files", "/media/talks/2026/intro.mp4");
    add_source("Files", "/media/talks/2026/outro.mp4");
    show("Media Sources");
    const std::string listed = text();
    EXPECT_NE(listed.find("intro.mp4"), std::string::npos) << listed;
    EXPECT_NE(listed.find("outro.mp4"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("/media/talks"), std::string::npos) << listed;
    // The tile's ID is built from the shortened label, so the file name alone finds it.
    const std::string menu = open_menu(list_tile("Media Source List", 2, "outro.mp4"));
    activate(in(menu, "Delete"), ui());
    ASSERT_EQ(sources.entries("Files").size(), 1u);
    // Only the label is shortened; the table keeps the full path as the name.
    EXPECT_EQ(sources.entries("Files")[0].name, "/media/talks/2026/intro.mp4");
}

// A captured window that closes leaves its surface on the last picture: its tile says so.
TEST_F(AssetsUITest, ACaptureWhoseWindowClosedSaysSoOnItsTile) {
    auto capture = std::make_shared<InputSource>();
    sources.add("Cams", MSourceType{capture, "Slides", "ok", true, {}});
    // A second source that is not a capture, to show that the note stays off other tiles.
    add_source("Files", "/media/intro.mp4");
    show("Media Sources");
    EXPECT_EQ(text().find("Window Closed"), std::string::npos) << text();
    capture->gone = true;
    settle();
    const std::string listed = text();
    const auto closed = listed.find("Window Closed");
    ASSERT_NE(closed, std::string::npos) << listed;
    // The note comes after the name of the capture it belongs to.
    EXPECT_LT(listed.find("Slides"), closed);
    EXPECT_EQ(listed.find("Window Closed", closed + 1), std::string::npos) << "only the closed capture says it";
}

TEST_F(AssetsUITest, ASourceDeletedWhileEditedClosesItsEditor) {
    auto front = add_source("Cams", "front", {{"title", property::Text{"Front"}}});
    show("Media Sources");
    activate(in(open_menu(list_tile("Media Source List", 1, "front")), "Edit"), ui());
    settle();
    ASSERT_EQ(popups->size(), 1u);
    // Removed straight from the table and not through the window, so the open editor has to close
    // by itself within the next frames.
    sources.remove(front);
    settle();
    EXPECT_EQ(popups->size(), 0u);
    // The closing editor must not write its record back and so bring the source to life again.
    EXPECT_FALSE(sources.holds(front));
}

TEST_F(AssetsUITest, ASinksDeleteRemovesOnlyThatSinkAtOnce) {
    for (const char* name : {"Disk", "Net", "Cam"})
        sinks.add("Recorders", MSinkType{std::make_shared<velmar::test::NullSink>(), name, "ok", {}});
    show("Media Sinks");
    // A sink has its "Delete" button in the row itself, with no menu in between. Number 2 is
    // "Net", counted from 1; taking the middle one shows that both neighbours stay and keep their
    // order.
    activate(id_of(window_id(child(values(), "Media Sinks List")), 2, "Delete"), ui());
    std::vector<std::string> left;
    for (const auto& e : sinks.entries("Recorders")) left.push_back(e.name);
    EXPECT_EQ(left, (std::vector<std::string>{"Disk", "Cam"}));
    const std::string listed = text();
    EXPECT_EQ(listed.find("Net"), std::string::npos) << listed;
    EXPECT_NE(listed.find("Cam"), std::string::npos) << listed;
}

TEST_F(AssetsUITest, AddNewUnderMediaOpensTheCreatorLists) {
    struct Case {
        const char* category;
        const char* popup;
    };
    for (const Case& c : {Case{"Media Sources", "Sources List"}, Case{"Media Sinks", "Sinks List"}}) {
        SCOPED_TRACE(c.category);
        show(c.category);
        // Makes sure the popup of the row before is gone, so the one found next was opened by this
        // click.
        ASSERT_TRUE(top_popup().empty());
        activate(in_values("Add New"), ui());
        ASSERT_EQ(popups->size(), 1u);
        settle();
        EXPECT_TRUE(driver.window_active(top_popup())) << c.popup;
        // Click outside: the plain popup closes and leaves the queue.
        mouse(1250.0f, 2950.0f, true, ui());
        mouse(1250.0f, 2950.0f, false, ui());
        settle();
        EXPECT_EQ(popups->size(), 0u);
    }
}

}  // namespace
}  // namespace velmar::test
